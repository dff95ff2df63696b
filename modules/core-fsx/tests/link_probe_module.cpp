// A module named by link files and package module slots in the script tests, built under
// two names (LINK_PROBE_NAME): an ordinary one and the scene module's name in other letter
// case. Its init and deinit are recorded with its name; function 0 records its argument (a
// text or 0) and the slot's flags and returns 7 + the flags.
#include <cstdint>

#include "fsx/module_header.h"
#include "outside_record.h"

extern "C" uint32_t LinkProbeHeader[10];

namespace {

int32_t __stdcall LinkProbeInit() {
  rgw::outside::Record("linkprobe init %s", LINK_PROBE_NAME);
  return 0;
}

int32_t __stdcall LinkProbeDeinit() {
  rgw::outside::Record("linkprobe deinit %s", LINK_PROBE_NAME);
  return 0;
}

int32_t __stdcall LinkProbeFunction0(uint32_t argument, uint32_t* flags) {
  rgw::outside::Record("linkprobe call %s flags %u",
                       argument ? reinterpret_cast<const char*>(argument) : "(none)",
                       static_cast<unsigned>(flags ? *flags : 0));
  return static_cast<int32_t>(7 + (flags ? *flags : 0));
}

}  // namespace

uint32_t LinkProbeHeader[10] = {
    0,
    0,
    nscx::kInterfaceVersionLowest,
    0x00010000,
    reinterpret_cast<uint32_t>(LINK_PROBE_NAME),
    1,
    reinterpret_cast<uint32_t>(&LinkProbeInit),
    reinterpret_cast<uint32_t>(&LinkProbeDeinit),
    0,
    reinterpret_cast<uint32_t>(&LinkProbeFunction0),
};
