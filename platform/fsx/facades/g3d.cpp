// g3d.dll of the stand-in FSX: every entry hands its argument words to the host in the
// loading program (facade_forward.h). Generated from entries.txt.
#include "facade_forward.h"
#include "fsx/fsx_entries.h"
#include "fsx/fsx_interface.h"

using rgw::fsx::Forward;

extern "C" uint32_t __stdcall G3d3(uint32_t a0, uint32_t a1, uint32_t a2) {
  const uint32_t a[] = {a0, a1, a2};
  return Forward(rgw::fsx::kG3d, 3, a, 3);
}
extern "C" uint32_t __stdcall G3d14(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kG3d, 14, a, 2);
}
