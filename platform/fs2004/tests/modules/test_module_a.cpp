// Test module A (ID 0x1954): binds to the host services, the simulation state, module 0x1955
// and an ID nothing provides; registers and removes callbacks from inside callbacks; reads at
// its first tick the settings module B wrote (with other key case); loads and unloads the
// module named by its plan through the load service at the ticks its plan names.
#include <windows.h>

#include <cstring>

#include "fs2004/sim_interface.h"
#include "test_module_state.h"

extern "C" {
// Declared ahead of the definitions at the end because the helpers below already read ImportTable;
// C linkage keeps the name TestState plain for lookup with GetProcAddress.
extern rgw::fs9::LinkageRecord<1> Linkage;
extern rgw::fs9::ImportTable<4> ImportTable;
TestModuleState* TestState();
}

namespace {
using namespace rgw::fs9;

TestModuleState g_state;
// Shared by the load and unload steps: a non-null Linkage in it means a module is still loaded
// through this slot.
ModuleSlot g_slot{nullptr, nullptr, 0};
char g_load_path[MAX_PATH];
// Zero means no such step, and it stays zero when the plan lacks the key.
int32_t g_load_tick = 0;
int32_t g_unload_tick = 0;

// The leading :: is required, since the using-directive also makes the ImportTable template of
// rgw::fs9 visible. Entry 0 must be bound before any call.
const rgw::fs9::Linkage* HostLinkage() { return ::ImportTable.Entries[0].Target; }

template <class Fn>
Fn HostEntry(uint32_t offset) {
  return LinkageEntry<Fn>(HostLinkage(), offset);
}

uint32_t RGW_FS9_ENTRY OnLate(uint32_t, uint32_t) {
  ++g_state.late_calls;
  return 0;
}

// Swaps itself for OnLate during its third call. Over 10 ticks that gives 3 frames and 7 late
// calls, as OnLate first runs at the next frame.
uint32_t RGW_FS9_ENTRY OnFrame(uint32_t, uint32_t) {
  if (++g_state.frames == 3) {
    HostEntry<host::RegisterCallbackFn>(host::kUnregisterCallback)(kCallbackFrame, &OnFrame);
    HostEntry<host::RegisterCallbackFn>(host::kRegisterCallback)(kCallbackFrame, &OnLate);
  }
  return 0;
}

// Registered during tick 1's dispatch, so it runs first at tick 2 and removes itself there,
// leaving once_calls at 1.
uint32_t RGW_FS9_ENTRY OnOnce(uint32_t, uint32_t) {
  ++g_state.once_calls;
  HostEntry<host::RegisterCallbackFn>(host::kUnregisterCallback)(kCallbackTick, &OnOnce);
  return 0;
}

uint32_t RGW_FS9_ENTRY OnPeriodic(uint32_t, uint32_t) {
  // The post-increment lets only the first call store the tick number.
  if (g_state.periodic_calls++ == 0) g_state.periodic_first_tick = g_state.ticks;
  return 0;
}

// Has to wait for the first tick: B initialises after A, so its values do not exist yet during A's
// Init. Each scalar gets a preset first, so an untouched value can be told from one that was read.
void ReadSharedSettings() {
  const char* file = "Shared";
  g_state.answer = -1;
  HostEntry<host::ReadIntFn>(host::kReadInt)(file, kProfileFileSelector, "sHaReD", "ANSWER",
                                             &g_state.answer);
  g_state.missing = 77;
  HostEntry<host::ReadIntFn>(host::kReadInt)(file, kProfileFileSelector, "Shared", "NoSuchKey",
                                             &g_state.missing);
  std::strcpy(g_state.name, "preset");
  HostEntry<host::ReadTextFn>(host::kReadText)(file, kProfileFileSelector, "SHARED", "name",
                                               g_state.name, sizeof g_state.name);
  // Room for 4 while B wrote 3, so the returned count shows what was found, not the capacity.
  g_state.codes_read = HostEntry<host::ReadIntArrayFn>(host::kReadIntArray)(
      file, kProfileFileSelector, "shared", "CODES", g_state.codes, 4);
  g_state.offsets_read = HostEntry<host::ReadDoubleArrayFn>(host::kReadDoubleArray)(
      file, kProfileFileSelector, "shared", "offsets", g_state.offsets, 3);
}

uint32_t RGW_FS9_ENTRY OnTick(uint32_t, uint32_t) {
  ++g_state.ticks;
  if (g_state.ticks == 1) {
    auto add = HostEntry<host::RegisterCallbackFn>(host::kRegisterCallback);
    add(kCallbackFrame, &OnFrame);
    add(kCallbackTick, &OnOnce);
    add(kCallbackPeriodic, &OnPeriodic);
    ReadSharedSettings();
  }
  // The check for a positive value comes before the cast, which would turn a negative plan value
  // into a huge tick.
  if (g_load_tick > 0 && g_state.ticks == static_cast<uint32_t>(g_load_tick)) {
    g_slot.Path = g_load_path;
    g_state.loaded = HostEntry<host::LoadModuleFn>(host::kLoadModule)(&g_slot, g_slot.Path,
                                                                      kModuleFileSelector);
    // A failed load leaves loaded null; the service call is skipped and ticking goes on.
    if (g_state.loaded) {
      using Service = uint32_t(RGW_FS9_ENTRY*)(uint32_t, uint32_t*);
      // B's service 0 ORs 5 into the slot's Flags and returns 0x1955.
      g_state.service0_result =
          LinkageEntry<Service>(g_state.loaded, ServiceOffset(0))(0, &g_slot.Flags);
      g_state.slot_flags_after_call = g_slot.Flags;
    }
  }
  if (g_unload_tick > 0 && g_state.ticks == static_cast<uint32_t>(g_unload_tick)) {
    HostEntry<host::UnloadModuleFn>(host::kUnloadModule)(&g_slot);
    g_state.unloaded = g_slot.Linkage == nullptr;
  }
  return 0;
}

void RGW_FS9_ENTRY Init() {
  ++g_state.init_calls;
  // Targets are already bound when Init runs; the unprovided 0x7777 is recorded as null.
  for (int i = 0; i < 4; ++i) g_state.imports[i] = ::ImportTable.Entries[i].Target;
  const uint8_t* sim_state = reinterpret_cast<const uint8_t*>(::ImportTable.Entries[1].Target);
  g_state.tick_counter_at_init =
      *reinterpret_cast<const uint32_t*>(sim_state + simstate::kTickCounter);
  auto read_int = HostEntry<host::ReadIntFn>(host::kReadInt);
  read_int("TestPlan", kProfileFileSelector, "A", "LoadTick", &g_load_tick);
  read_int("TestPlan", kProfileFileSelector, "A", "UnloadTick", &g_unload_tick);
  HostEntry<host::ReadTextFn>(host::kReadText)("TestPlan", kProfileFileSelector, "A", "LoadPath",
                                               g_load_path, sizeof g_load_path);
  HostEntry<host::RegisterCallbackFn>(host::kRegisterCallback)(kCallbackTick, &OnTick);
}

// Also runs when no tick has passed, so some of these removals may name callbacks that were never
// registered.
void RGW_FS9_ENTRY Deinit() {
  ++g_state.deinit_calls;
  auto remove = HostEntry<host::RegisterCallbackFn>(host::kUnregisterCallback);
  remove(kCallbackTick, &OnTick);
  remove(kCallbackPeriodic, &OnPeriodic);
  remove(kCallbackFrame, &OnLate);
  // Skipped when the planned unload has already cleared the slot, so B is not unloaded twice.
  if (g_slot.Linkage) HostEntry<host::UnloadModuleFn>(host::kUnloadModule)(&g_slot);
}

uint32_t RGW_FS9_ENTRY Version(uint32_t, uint32_t*) { return 0xA; }

}  // namespace

extern "C" {
rgw::fs9::LinkageRecord<1> Linkage = {{rgw::fs9::kNeskCoreModuleId, &Init, &Deinit, 0, 0, rgw::fs9::kLinkageVersion},
                            {reinterpret_cast<const void*>(&Version)}};
// Order matters: the code indexes entries 0 and 1 directly, and the zero ID ends the list.
rgw::fs9::ImportTable<4> ImportTable = {{{rgw::fs9::kHostServicesModule, nullptr},
                               {rgw::fs9::kSimStateModule, nullptr},
                               {rgw::fs9::kNeskChorModuleId, nullptr},
                               {0x7777, nullptr},
                               {0, nullptr}}};
TestModuleState* TestState() { return &g_state; }
}
