// util.dll of the stand-in FSX: every entry hands its argument words to the host in the
// loading program (facade_forward.h). Generated from entries.txt.
#include "facade_forward.h"
#include "fsx/fsx_entries.h"
#include "fsx/fsx_interface.h"

using rgw::fsx::Forward;

extern "C" uint32_t __stdcall Util72(uint32_t a0, uint32_t a1, uint32_t a2) {
  const uint32_t a[] = {a0, a1, a2};
  return Forward(rgw::fsx::kUtil, 72, a, 3);
}
extern "C" uint32_t __stdcall Util77(uint32_t a0, uint32_t a1, uint32_t a2) {
  const uint32_t a[] = {a0, a1, a2};
  return Forward(rgw::fsx::kUtil, 77, a, 3);
}
extern "C" uint32_t __stdcall Util78(uint32_t a0, uint32_t a1, uint32_t a2) {
  const uint32_t a[] = {a0, a1, a2};
  return Forward(rgw::fsx::kUtil, 78, a, 3);
}
