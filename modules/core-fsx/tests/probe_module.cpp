// A module for the FSX core's loader, built once per header variant (interface version,
// build flag, init result, with or without init; see CMakeLists.txt). Its init and deinit are
// recorded (outside_record.h's file) with the header words the core wrote. Functions:
//   0 (argument, flags): records the call, sets *flags = argument, returns 100 + argument.
//   1 (argument, flags): *flags |= argument, returns the core version through the table.
#include <cstdint>

#include "outside_record.h"
#include "fsx/module_header.h"

extern "C" uint32_t ProbeHeaderWords[11];

namespace {

using namespace nscx;

ModuleHeader* Header() { return reinterpret_cast<ModuleHeader*>(ProbeHeaderWords); }

int32_t __stdcall ProbeInit() {
  rgw::outside::Record("probe init %08X handle %s services %s",
                       static_cast<unsigned>(Header()->InterfaceVersion),
                       Header()->ModuleHandle ? "set" : "0", Header()->Services ? "set" : "0");
  return PROBE_INIT_RESULT;
}

int32_t __stdcall ProbeDeinit() {
  rgw::outside::Record("probe deinit");
  return 0;
}

int32_t __stdcall ProbeFunction0(uint32_t argument, uint32_t* flags) {
  rgw::outside::Record("probe function 0 argument %u flags %08X", static_cast<unsigned>(argument),
                       static_cast<unsigned>(flags ? *flags : 0));
  if (flags) *flags = argument;
  return static_cast<int32_t>(100 + argument);
}

int32_t __stdcall ProbeFunction1(uint32_t argument, uint32_t* flags) {
  if (flags) *flags |= argument;
  return static_cast<int32_t>(ServiceAt<GetCoreVersionFn>(Header()->Services, kGetCoreVersion)());
}

}  // namespace

uint32_t ProbeHeaderWords[11] = {
    0,
    0,
    PROBE_INTERFACE,
    0x00030004,
    reinterpret_cast<uint32_t>("Probe"),
    PROBE_BUILD,
    PROBE_HAS_INIT ? reinterpret_cast<uint32_t>(&ProbeInit) : 0,
    reinterpret_cast<uint32_t>(&ProbeDeinit),
    0,
    reinterpret_cast<uint32_t>(&ProbeFunction0),
    reinterpret_cast<uint32_t>(&ProbeFunction1),
};
