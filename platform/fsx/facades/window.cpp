// window.dll of the stand-in FSX: every entry hands its argument words to the host in the
// loading program (facade_forward.h). Generated from entries.txt.
#include "facade_forward.h"
#include "fsx/fsx_entries.h"
#include "fsx/fsx_interface.h"

using rgw::fsx::Forward;

extern "C" uint32_t __stdcall Window28(uint32_t a0, uint32_t a1, uint32_t a2) {
  const uint32_t a[] = {a0, a1, a2};
  return Forward(rgw::fsx::kWindow, 28, a, 3);
}
extern "C" uint32_t __stdcall Window29(uint32_t a0) {
  const uint32_t a[] = {a0};
  return Forward(rgw::fsx::kWindow, 29, a, 1);
}
