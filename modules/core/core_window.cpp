// The hidden core window, the floating window and the network module's start and shutdown.
// For now there is no core window and NeskNET is never attached: the network start reports
// the module missing, and the floating window cannot be made.
#include "core_window.h"

namespace neskcore {

int32_t NetworkStart(int32_t) { return -3; }
int32_t __stdcall GetNetModule(const void** out) {
  if (out) *out = nullptr;
  return -1;
}
HWND __stdcall CreateFloatingWindow(uint32_t) { return nullptr; }
void ShowFloatingWindowAgain() {}
void PostToClients(uint32_t, WPARAM, LPARAM) {}
void NetworkShutdown() {}

}  // namespace neskcore
