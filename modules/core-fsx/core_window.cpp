// The FSX core window: the routine both cores share (core/core_window_common.h), fed with
// this core's parts. Clients are kept in `ClientWindows`, a host list of window handles; link
// messages go to NeskNET_AP's delivery routine (header word 15) once it is loaded.
#include "core_window.h"

#include "core/core_window_common.h"
#include "core_parts.h"
#include "core_state.h"
#include "net_module.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

namespace cw = rgw::corewindow;

constexpr uint32_t kNetDeliverWord = 15;
using NetDeliverFn = int32_t(__stdcall*)(HWND sender, const COPYDATASTRUCT* data);

HostList ClientWindows = {0, 0, 4, sizeof(HWND), 0, 0, nullptr};

HWND* ClientAt(uint32_t i) { return reinterpret_cast<HWND*>(ClientWindows.data) + i; }

bool HasClient(HWND client) {
  return sim::ListFind(&ClientWindows, 0, &client, sizeof client, 0) != nullptr;
}
bool AddClient(HWND client) { return sim::ListAppend(&ClientWindows, &client) != nullptr; }
void RemoveClient(HWND client) {
  if (void* at = sim::ListFind(&ClientWindows, 0, &client, sizeof client, 0))
    sim::ListRemove(&ClientWindows, at);
}
void ChooseLine(uint32_t index) { ChooseInterfaceLine(index, 0); }

LRESULT DeliverLinkMessage(HWND sender, const COPYDATASTRUCT* data) {
  if (!NetSlot.Header) return 0;
  auto deliver = reinterpret_cast<NetDeliverFn>(
      static_cast<uintptr_t>(*HeaderWord(NetSlot.Header, kNetDeliverWord)));
  return deliver ? deliver(sender, data) : 0;
}

const cw::CoreWindowParts kParts = {&HasClient,          &AddClient,         &RemoveClient,
                                    &GetInterfaceStatus, &ChooseLine,        &CycleInterfaceWindows,
                                    &DeliverLinkMessage};

}  // namespace

int32_t CreateCoreWindow() { return cw::CreateCoreWindow(Core.Instance, kParts) ? 0 : -1; }

HWND CoreWindowHandle() { return cw::CoreWindow(); }

void PostToClients(uint32_t index, WPARAM wParam) {
  const UINT message = cw::ClientMessageId(index);
  if (!message) return;
  for (uint32_t i = 0; i < ClientWindows.count; ++i)
    PostMessageA(*ClientAt(i), message, wParam, 0);
}

void DestroyCoreWindow() {
  const HWND gone = cw::DestroyCoreWindow(Core.Instance);
  if (!gone) return;
  PostToClients(cw::kBye, reinterpret_cast<WPARAM>(gone));
  sim::ListRelease(&ClientWindows);
}

}  // namespace nscx
