// A module in the Modules folder that, on the second simulator tick (after NeskCore's deferred
// set-up), hands one text to NeskCore's `ShowUiMessage`, so that the test can find it in the
// stand-in program's trace.
#include <windows.h>

#include "fs2004/module_records.h"
#include "core_services.h"
#include "fs2004/sim_interface.h"

using namespace rgw::fs9;

extern "C" ImportEntry ImportTable[];

namespace {

uint32_t ticks = 0;

uint32_t __stdcall OnTick(uint32_t, uint32_t) {
  if (++ticks == 2) {
    const Linkage* core = ::ImportTable[1].Target;
    if (core)
      neskcore::CoreServices(core).ShowUiMessage(nullptr, "Probe", "\n\nvalue %1!d!", 11, 22,
                                                 5);
  }
  return 0;
}

void __stdcall Init() {
  if (const Linkage* host = ::ImportTable[0].Target)
    LinkageEntry<host::RegisterCallbackFn>(host, host::kRegisterCallback)(kCallbackTick, &OnTick);
}

void __stdcall Deinit() {
  if (const Linkage* host = ::ImportTable[0].Target)
    LinkageEntry<host::RegisterCallbackFn>(host, host::kUnregisterCallback)(kCallbackTick,
                                                                            &OnTick);
}

}  // namespace

extern "C" {
extern const LinkageRecord<1> Linkage;
const LinkageRecord<1> Linkage = {{0x7E57, &Init, &Deinit, 0, 0, kLinkageVersion}, {nullptr}};
ImportEntry ImportTable[] = {
    {kHostServicesModule, nullptr}, {kNeskCoreModuleId, nullptr}, {kNoModuleId, nullptr}};
}
