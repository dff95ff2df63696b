// sim1.dll of the stand-in FSX: every entry hands its argument words to the host in the
// loading program (facade_forward.h). Generated from entries.txt.
#include "facade_forward.h"
#include "fsx/fsx_entries.h"
#include "fsx/fsx_interface.h"

using rgw::fsx::Forward;

extern "C" uint32_t __stdcall Sim1_9(void) {
  return Forward(rgw::fsx::kSim1, 9, nullptr, 0);
}
