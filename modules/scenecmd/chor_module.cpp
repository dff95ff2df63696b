// NeskChor as a simulator module: its Linkage and ImportTable, init, the one-shot set-up on
// the first simulator tick (environment for file commands, SystemVars, the DoorProfile block,
// the two command hooks), the refresh callbacks and deinit. Everything runs on the simulator's
// thread; nothing throws out of an entry.
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "fs2004/module_records.h"
#include "dispatcher.h"
#include "fs2004/scenery_interface.h"
#include "fs2004/sim_interface.h"
#include "subcommand_entries.h"
#include "sim_binding.h"
#include "system_refresh.h"

namespace {

using namespace rgw::fs9;

constexpr uint32_t ChorModuleVersion = 0x07D40014;   // 2004 in the high half, 20 in the low
// Key (-1, 0) with 728-byte elements. The count of 0 has no effect: outside instance mode the
// store makes one element, so the block holds 728 bytes.
constexpr chor::BlockKey DoorProfileKey{-1, 0, 728, 0, 0};

uint32_t RGW_FS9_ENTRY GetModuleVersion();
uint32_t RGW_FS9_ENTRY GetNamedBlock(const chor::BlockKey* key, uint32_t instance);
int32_t RGW_FS9_ENTRY QueryObjectPositionEntry(const uint8_t* key, uint8_t* out, uint32_t flags);
void RGW_FS9_ENTRY OnModuleInit();
void RGW_FS9_ENTRY OnModuleDeinit();

}  // namespace

extern "C" {
LinkageRecord<4> Linkage = {
    {kNeskChorModuleId, &OnModuleInit, &OnModuleDeinit, 0, 0, kLinkageVersion},
    {reinterpret_cast<const void*>(&GetModuleVersion), reinterpret_cast<const void*>(&GetNamedBlock),
     reinterpret_cast<const void*>(&QueryObjectPositionEntry), nullptr}};

// Imported searches by id, so the order does not matter to this file; a target stays null until
// the import is bound.
ImportTable<11> ImportTable = {{
    {kHostServicesModule, nullptr},
    {kSimStateModule, nullptr},
    {kSimEventModule, nullptr},
    {kCommandStreamModule, nullptr},
    {kSceneryModule, nullptr},
    {kModule0F, nullptr},
    {kGeoMathModule, nullptr},
    {kAircraftListModule, nullptr},
    {kUserAircraftModule, nullptr},
    {kFacilityModule, nullptr},
    {kNeskCoreModuleId, nullptr},
    {0, nullptr},
}};
}

namespace {

HINSTANCE g_instance = nullptr;

// The module's state, made at init and destroyed at deinit. A plain pointer on purpose: a
// library unloaded without deinit must not free blocks through a host that may be gone.
struct Module {
  chor::ChorState state;
  // Empty until OnModuleInit, since it is built from the bound imports. Members are destroyed in
  // reverse order, so this goes before state, whose block store takes its allocator from here; the
  // blocks must be freed before the Module is deleted.
  std::optional<chor::BoundSim> sim;
  chor::CodeSlot scenerySlot;
  chor::CodeSlot byteSlot;
};
Module* g_module = nullptr;

// Null means either an id that is not in the table or an import that was never bound; callers
// cannot tell the two apart.
const rgw::fs9::Linkage* Imported(uint32_t id) {
  for (const ImportEntry& e : ::ImportTable.Entries)
    if (e.ModuleId == id) return e.Target;
  return nullptr;
}

// Reads the table afresh on each call, so the first tick sees the targets as they are then, not as
// they were at init.
chor::ImportedModules BoundModules() {
  chor::ImportedModules m;
  m.host = Imported(kHostServicesModule);
  m.simState = Imported(kSimStateModule);
  m.simEvent = Imported(kSimEventModule);
  m.commandStream = Imported(kCommandStreamModule);
  m.scenery = Imported(kSceneryModule);
  m.geoMath = Imported(kGeoMathModule);
  m.aircraftList = Imported(kAircraftListModule);
  m.userAircraft = Imported(kUserAircraftModule);
  m.facility = Imported(kFacilityModule);
  m.core = Imported(kNeskCoreModuleId);
  return m;
}

uint32_t RGW_FS9_ENTRY UpdateSystemVarsEntry(uint32_t, uint32_t) {
  if (g_module) chor::UpdateSystemVars(g_module->state);
  return 0;
}

uint32_t RGW_FS9_ENTRY UpdateObjectFlagEntry(uint32_t object, uint32_t) {
  if (g_module) chor::UpdateObjectFlag(g_module->state, reinterpret_cast<const uint8_t*>(object));
  return 0;
}

// A command the dispatcher does not take goes on to the handler saved when the slot was hooked,
// with the same arguments. After an exception the position is moved on by one SceneCommand, so
// that the caller does not get it back unmoved.
uint32_t RGW_FS9_ENTRY DispatchSceneCommandEntry(void* context, uint8_t** command) {
  try {
    if (g_module && chor::DispatchSceneCommand(g_module->state, command)) return 0;
    const uint32_t previous = g_module ? g_module->scenerySlot.saved : 0;
    if (previous)
      return reinterpret_cast<scenery::CommandHandlerFn>(previous)(context, command);
  } catch (...) {
    *command += sizeof(chor::SceneCommand);
  }
  return 0;
}

uint8_t* RGW_FS9_ENTRY DispatchByteCommandEntry(uint8_t* position, uint32_t* notHandled) {
  // The dispatcher moves this copy, so a command that fails halfway still returns the position it
  // came with.
  uint8_t* next = position;
  bool handled = false;
  try {
    handled = g_module && chor::DispatchByteCommand(g_module->state, position, &next);
  } catch (...) {
    handled = false;
  }
  if (notHandled) *notHandled = handled ? 0 : 1;
  return handled ? next : position;
}

void SetFolderVariable(const char* name, int csidl) {
  char path[MAX_PATH];
  if (SUCCEEDED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
    SetEnvironmentVariableA(name, path);
}

void SetFileCommandEnvironment(chor::BoundSim& sim) {
  SetFolderVariable("USERMYDOCUMENTS", CSIDL_PERSONAL);
  SetFolderVariable("LOCALAPPDATA", CSIDL_LOCAL_APPDATA);
  SetFolderVariable("COMMONAPPDATA", CSIDL_COMMON_APPDATA);
  if (const char* folder = sim.SimFolder()) SetEnvironmentVariableA("FSPATH", folder);
  char file[MAX_PATH];
  const DWORD length = GetModuleFileNameA(g_instance, file, MAX_PATH);
  // A truncated path returns the full buffer size, MAX_PATH, and is refused here.
  if (length > 0 && length < MAX_PATH) {
    std::string path(file, length);
    const size_t slash = path.find_last_of("\\/");
    // The separator is kept: "C:\Sim\Modules\X.dll" gives "C:\Sim\Modules\".
    if (slash != std::string::npos) SetEnvironmentVariableA("CHOREOPATH", path.substr(0, slash + 1).c_str());
  }
}

uint32_t RGW_FS9_ENTRY OnFirstTick(uint32_t, uint32_t) {
  if (!g_module) return 0;
  try {
    Module& m = *g_module;
    const chor::ImportedModules modules = BoundModules();
    SetFileCommandEnvironment(*m.sim);
    // Must come before FSVersionID is set below, or the reset would wipe it. The assignment keeps
    // the address of vars, which ObjectRoom compares against.
    m.state.vars = chor::SystemVars{};
    int32_t remaining = 0;
    // Called only to make the block exist, zeroed; a failure is not reported and the set-up goes
    // on.
    m.state.FindOrCreateBlock(&DoorProfileKey, false, &remaining);
    // The current-object pointers and FSVersionID are set only when the hook succeeds; without the
    // scenery module they are left alone.
    if (modules.scenery &&
        m.scenerySlot.Hook(chor::Below(modules.scenery, scenery::kCustomCommandSlotBelow),
                           reinterpret_cast<uint32_t>(
                               chor::Below(modules.scenery, scenery::kOwnCommandHandlerBelow)),
                           reinterpret_cast<uint32_t>(&DispatchSceneCommandEntry))) {
      m.state.currentObject = chor::Below(modules.scenery, scenery::kCurrentObjectBelow);
      m.state.currentObjectCopy = chor::Below(modules.scenery, scenery::kCurrentObjectCopyBelow);
      m.state.vars.FSVersionID = chor::FS2004VersionId;
    }
    if (modules.commandStream)
      m.byteSlot.Hook(chor::Below(modules.commandStream, scenery::kByteHandlerSlotBelow),
                      reinterpret_cast<uint32_t>(
                          chor::Below(modules.commandStream, scenery::kOwnByteHandlerBelow)),
                      reinterpret_cast<uint32_t>(&DispatchByteCommandEntry));
    // Reached only when nothing above threw; otherwise the callback stays registered.
    m.sim->UnregisterCallback(kCallbackTick, &OnFirstTick);
  } catch (...) {
  }
  return 0;
}

void RGW_FS9_ENTRY OnModuleInit() {
  try {
    if (!g_module) g_module = new Module;
    Module& m = *g_module;
    m.sim.emplace(BoundModules(), &UpdateObjectFlagEntry, &UpdateSystemVarsEntry);
    // Points into the optional, so it must be set again after every emplace.
    m.state.sim = &*m.sim;
    // Needed before the first block is asked for: without an allocate function the store refuses
    // to create any.
    m.state.blocks.SetAllocator(m.sim->Allocator());
    m.sim->RegisterCallback(kCallbackTick, &OnFirstTick);
  } catch (...) {
  }
}

void RGW_FS9_ENTRY OnModuleDeinit() {
  if (!g_module) return;
  try {
    Module& m = *g_module;
    // First of all: no link message may reach the blocks freed below.
    chor::CloseRemoteChannel(m.state);
    chor::StopTowSilently(m.state);
    m.state.blocks.FreeAll();
    // The slots hold addresses of functions in this library, so they are put back before it can be
    // unloaded.
    m.scenerySlot.Restore();
    m.byteSlot.Restore();
    if (m.state.systemCallbacks) {
      m.sim->UnregisterSystemCallbacks();
      m.state.systemCallbacks = false;
    }
    chor::FreeMenuWindows(m.state);
    chor::PlatformOff(m.state);
    // A first tick that never came must not call into an unloaded module.
    m.sim->UnregisterCallback(kCallbackTick, &OnFirstTick);
  } catch (...) {
  }
  // Runs even when a step above threw. With the pointer null, the callbacks do nothing and the
  // byte command entry reports its command as not handled.
  delete g_module;
  g_module = nullptr;
}

uint32_t RGW_FS9_ENTRY GetModuleVersion() { return ChorModuleVersion; }

uint32_t RGW_FS9_ENTRY GetNamedBlock(const chor::BlockKey* key, uint32_t instance) {
  // The null key is caught here because ChorState reads the index offset from the key in instance
  // mode before the store tests it.
  if (!g_module || !key) return 0;
  int32_t remaining = 0;
  // The address of the element, or 0 on failure. In instance mode, with 8-byte elements and a
  // current index of 3, it is the block's data + 24. The remaining size is not passed on, so the
  // caller must know the layout.
  return reinterpret_cast<uint32_t>(g_module->state.FindOrCreateBlock(key, instance != 0, &remaining));
}

int32_t RGW_FS9_ENTRY QueryObjectPositionEntry(const uint8_t* key, uint8_t* out, uint32_t flags) {
  // -3 stands for a module that is not initialised or already shut down.
  if (!g_module) return -3;
  return chor::QueryObjectPosition(g_module->state, key, out, flags);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Only the handle is kept here; the set-up waits for OnModuleInit, as little may be done under
  // the loader lock.
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
