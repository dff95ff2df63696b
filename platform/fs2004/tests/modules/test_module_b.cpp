// Test module B (ID 0x1955): imports the host services and module 0x1954; at init it writes
// the shared settings that module A reads; its service 0 answers 0x1955 and marks the flags
// word it is given; it keeps a tick callback registered from init to deinit.
#include <windows.h>

#include "fs2004/sim_interface.h"
#include "test_module_state.h"

extern "C" {
extern rgw::fs9::LinkageRecord<2> Linkage;
extern rgw::fs9::ImportTable<2> ImportTable;
TestModuleState* TestState();
}

namespace {
using namespace rgw::fs9;

TestModuleState g_state;

template <class Fn>
Fn HostEntry(uint32_t offset) {
  return LinkageEntry<Fn>(::ImportTable.Entries[0].Target, offset);
}

uint32_t RGW_FS9_ENTRY OnTick(uint32_t, uint32_t) {
  ++g_state.ticks;
  return 0;
}

void RGW_FS9_ENTRY Init() {
  ++g_state.init_calls;
  for (int i = 0; i < 2; ++i) g_state.imports[i] = ::ImportTable.Entries[i].Target;
  const char* file = "Shared";
  HostEntry<host::WriteIntFn>(host::kWriteInt)(file, kProfileFileSelector, "Shared", "Answer", 42);
  HostEntry<host::WriteTextFn>(host::kWriteText)(file, kProfileFileSelector, "Shared", "Name",
                                                 "Gate 12");
  const int32_t codes[3] = {1, -2, 0x357};
  HostEntry<host::WriteIntArrayFn>(host::kWriteIntArray)(file, kProfileFileSelector, "Shared",
                                                         "Codes", codes, 3);
  const double offsets[2] = {1.5, -0.25};
  HostEntry<host::WriteDoubleArrayFn>(host::kWriteDoubleArray)(file, kProfileFileSelector,
                                                               "Shared", "Offsets", offsets, 2);
  HostEntry<host::RegisterCallbackFn>(host::kRegisterCallback)(kCallbackTick, &OnTick);
}

void RGW_FS9_ENTRY Deinit() {
  ++g_state.deinit_calls;
  HostEntry<host::RegisterCallbackFn>(host::kUnregisterCallback)(kCallbackTick, &OnTick);
}

uint32_t RGW_FS9_ENTRY Version(uint32_t, uint32_t* flags) {
  if (flags) *flags |= 5;
  return 0x1955;
}

}  // namespace

extern "C" {
rgw::fs9::LinkageRecord<2> Linkage = {{rgw::fs9::kNeskChorModuleId, &Init, &Deinit, 0, 0, rgw::fs9::kLinkageVersion},
                            {reinterpret_cast<const void*>(&Version), nullptr}};
rgw::fs9::ImportTable<2> ImportTable = {{{rgw::fs9::kHostServicesModule, nullptr}, {rgw::fs9::kNeskCoreModuleId, nullptr}, {0, nullptr}}};
TestModuleState* TestState() { return &g_state; }
}
