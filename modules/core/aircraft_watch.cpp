// The user aircraft watch and the per-frame hook chain. This file owns the listener list, the
// hook handler list, the watch tick (callback kind 1) that notices a nonzero simulator state
// word, another aircraft and a replaced per-frame entry, and the hook entry that it puts into
// the user aircraft object's per-frame entry word: the newest handler runs first, each passes
// the call on with `CallNextAircraftHook`, and the simulator's own entry comes last.
#include "aircraft_watch.h"

#include <cstddef>
#include <cstring>

#include "core/aircraft_watch_common.h"
#include "sim_imports.h"

using namespace rgw::fs9;
using rgw::fs9::aircraft::AircraftObject;
using rgw::fs9::aircraft::FrameEntryFn;

namespace neskcore {
namespace {

constexpr uint32_t kNameSize = rgw::core::kAircraftTextSize;
constexpr int32_t kEventStateWord = rgw::core::kAircraftEventStateWord;
constexpr int32_t kEventAircraft = rgw::core::kAircraftEventChanged;
constexpr int32_t kEventFrameEntry = rgw::core::kAircraftEventFrameEntry;
using ListenerEntry = rgw::core::ListenerEntry<AircraftListener>;

sim::HostList listeners = {0, sizeof(ListenerEntry), nullptr};
sim::HostList hooks = {0, sizeof(AircraftHook), nullptr};

bool watching = false;
bool stateWordSeen = false;
char savedName[kNameSize] = {};
FrameEntryFn lastEntry = nullptr;
bool hooked = false;
FrameEntryFn simulatorEntry = nullptr;
int32_t depth = -1;
bool entered = false;

ListenerEntry* Listeners() { return static_cast<ListenerEntry*>(listeners.Data); }
AircraftHook* Hooks() { return static_cast<AircraftHook*>(hooks.Data); }

// The aircraft's 260-byte name text (empty when it cannot be read).
void ReadName(AircraftObject* object, char (&name)[kNameSize]) {
  std::memset(name, 0, sizeof name);
  auto info = aircraft::ObjectEntry<aircraft::InfoFn>(object, aircraft::kEntryInfo)(object);
  if (!info) return;
  aircraft::ObjectEntry<aircraft::TextFn>(info, aircraft::kEntryText)(info, aircraft::kTextName,
                                                                     name, kNameSize);
  name[kNameSize - 1] = '\0';
}

// Every listener, newest first.
void Notify(int32_t event) {
  rgw::core::NotifyListeners<ListenerEntry>([] { return listeners.Count; }, &Listeners, event);
}

uint32_t __stdcall HookEntry(AircraftObject* object, uint32_t a, uint32_t b);

FrameEntryFn HookEntryFn() { return &HookEntry; }

uint32_t CallSimulatorEntry(uint32_t a, uint32_t b, uint32_t c) {
  if (!simulatorEntry) return 0;
  return simulatorEntry(reinterpret_cast<AircraftObject*>(a), b, c);
}

uint32_t __stdcall HookEntry(AircraftObject* object, uint32_t b, uint32_t c) {
  entered = true;
  const uint32_t a = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
  return rgw::core::RunHookChain(Hooks(), hooks.Count, depth, &CallSimulatorEntry, a, b, c);
}

int32_t InstallHook() {
  if (hooked) return 0;
  AircraftObject* object = sim::UserAircraft();
  if (!object) return -3;
  simulatorEntry = object->FrameEntry;
  object->FrameEntry = HookEntryFn();
  lastEntry = object->FrameEntry;
  hooked = true;
  return 0;
}

void RestoreHook() {
  if (!hooked || !simulatorEntry) return;
  if (AircraftObject* object = sim::UserAircraft()) {
    object->FrameEntry = simulatorEntry;
    lastEntry = simulatorEntry;
  }
  simulatorEntry = nullptr;
  hooked = false;
}

uint32_t __stdcall WatchTick(uint32_t, uint32_t);

void StartWatch() {
  if (watching) return;
  watching = sim::RegisterCallback(sim::kCallbackTick, &WatchTick);
  if (AircraftObject* object = sim::UserAircraft()) {
    lastEntry = object->FrameEntry;
    ReadName(object, savedName);
  }
}

void StopWatchWhenIdle() {
  if (!watching || listeners.Count != 0 || hooks.Count != 0) return;
  sim::UnregisterCallback(sim::kCallbackTick, &WatchTick);
  watching = false;
}

uint32_t __stdcall WatchTick(uint32_t, uint32_t) {
  uint16_t stateWord;
  std::memcpy(&stateWord, sim::StateBlock() + simstate::kSimStateWord, sizeof stateWord);
  if (stateWord == 0) {
    stateWordSeen = false;
  } else if (!stateWordSeen) {
    stateWordSeen = true;
    Notify(kEventStateWord);
  }

  AircraftObject* object = sim::UserAircraft();
  if (!object) return 0;

  char name[kNameSize];
  ReadName(object, name);
  if (std::memcmp(name, savedName, kNameSize) != 0) {
    std::memcpy(savedName, name, kNameSize);
    // The hook moves to the new aircraft object; handlers registered while no flight was
    // loaded get it now.
    hooked = false;
    if (hooks.Count != 0) InstallHook();
    Notify(kEventAircraft);
  }

  if (object->FrameEntry != lastEntry) {
    lastEntry = object->FrameEntry;
    if (hooked) {
      entered = false;
      object->FrameEntry(object, 0, 0);
      if (!entered) {
        // Another program put its own entry on top of ours: hook in again above it.
        hooked = false;
        InstallHook();
      }
    }
    Notify(kEventFrameEntry);
  }
  return 0;
}

}  // namespace

int32_t __stdcall AddAircraftListener(AircraftListener callback, uint32_t user) {
  const ListenerEntry entry = {callback, user};
  if (sim::ListFind(&listeners, &entry, sizeof entry)) return 0;
  if (!sim::ListAppend(&listeners, &entry)) return -2;
  StartWatch();
  return 0;
}

int32_t __stdcall RemoveAircraftListener(AircraftListener callback, uint32_t user) {
  const ListenerEntry entry = {callback, user};
  if (void* found = sim::ListFind(&listeners, &entry, sizeof entry))
    sim::ListRemove(&listeners, found);
  StopWatchWhenIdle();
  return 0;
}

int32_t __stdcall AddAircraftHook(AircraftHook handler) {
  if (sim::ListFind(&hooks, &handler, sizeof handler)) return 0;
  if (!sim::ListAppend(&hooks, &handler)) return -2;
  StartWatch();
  InstallHook();
  return 0;
}

int32_t __stdcall RemoveAircraftHook(AircraftHook handler) {
  if (void* found = sim::ListFind(&hooks, &handler, sizeof handler)) sim::ListRemove(&hooks, found);
  StopWatchWhenIdle();
  if (hooks.Count == 0) RestoreHook();
  return 0;
}

uint32_t __stdcall CallNextAircraftHook(uint32_t a, uint32_t b, uint32_t c) {
  return rgw::core::CallNextHook(Hooks(), hooks.Count, depth, &CallSimulatorEntry, a, b, c);
}

void ReleaseAircraftWatch() {
  sim::ListRelease(&listeners);
  sim::ListRelease(&hooks);
  StopWatchWhenIdle();
  if (hooked && simulatorEntry) {
    AircraftObject* object = sim::UserAircraft();
    if (object && object->FrameEntry == HookEntryFn()) object->FrameEntry = simulatorEntry;
  }
  hooked = false;
  simulatorEntry = nullptr;
  depth = -1;
}

}  // namespace neskcore
