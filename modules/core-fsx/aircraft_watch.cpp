// The FSX core's user aircraft watch. This file owns the listener list ({routine, user data}
// pairs), the hook handler list, the watch (callback kind 1) that notices the simulator's
// state flag, another aircraft and a replaced per-frame routine, and the hook entry that it
// puts into the first entry of the user aircraft object's routine table: the newest handler
// runs first, each passes the call on with `CallNextAircraftHook`, and the aircraft's own
// routine (the kept entry) comes last. The object is asked from sim1 each time.
#include "aircraft_watch.h"

#include <cstddef>
#include <cstring>

#include "core/aircraft_watch_common.h"
#include "core_state.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

using rgw::core::kAircraftEventChanged;
using rgw::core::kAircraftEventFrameEntry;
using rgw::core::kAircraftEventStateWord;
constexpr uint32_t kTextSize = rgw::core::kAircraftTextSize;
constexpr uint32_t kTitleText = 4;
constexpr int kDescriptionRoutine = 27;
constexpr int kTextRoutine = 54;
constexpr uint32_t kStatusWord = 176;
constexpr uint32_t kStateFlagWord = 4;

using ListenerEntry = rgw::core::ListenerEntry<AircraftListenerFn>;

using DescriptionFn = uint32_t(__stdcall*)(void* object);
using TextFn = uint32_t(__stdcall*)(void* description, uint32_t number, char* buffer,
                                    uint32_t room, uint32_t zero);

HostList listeners = {0, 0, 4, sizeof(ListenerEntry), 0, 0, nullptr};
HostList hooks = {0, 0, 4, sizeof(AircraftHookFn), 0, 0, nullptr};
AircraftHookFn keptEntry = nullptr;  // the aircraft's own per-frame routine; never HookEntry
AircraftHookFn lastEntry = nullptr;
bool hookInstalled = false;
bool hookReached = false;
int32_t hookIndex = -1;
bool stateFlagSeen = false;
bool watchRegistered = false;
char storedText[kTextSize] = {};

ListenerEntry* Listeners() { return reinterpret_cast<ListenerEntry*>(listeners.data); }
AircraftHookFn* Hooks() { return reinterpret_cast<AircraftHookFn*>(hooks.data); }

uint8_t* UserAircraft() { return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(sim::Sim1_9())); }
void** Routines(uint8_t* object) { return *reinterpret_cast<void***>(object); }
AircraftHookFn FirstEntry(uint8_t* object) {
  void** routines = Routines(object);
  return routines ? reinterpret_cast<AircraftHookFn>(routines[0]) : nullptr;
}

// Text 4 of the aircraft's description object (the aircraft's title); false when the object
// has no description.
bool ReadAircraftText(uint8_t* object, char (&text)[kTextSize]) {
  std::memset(text, 0, sizeof text);
  void** routines = Routines(object);
  auto describe = routines ? reinterpret_cast<DescriptionFn>(routines[kDescriptionRoutine]) : nullptr;
  void* description = describe ? reinterpret_cast<void*>(describe(object)) : nullptr;
  if (!description) return false;
  void** its = *static_cast<void***>(description);
  auto read = its ? reinterpret_cast<TextFn>(its[kTextRoutine]) : nullptr;
  if (!read) return false;
  read(description, kTitleText, text, kTextSize, 0);
  text[kTextSize - 1] = '\0';
  return true;
}

// Every listener, newest first.
void Notify(uint32_t event) {
  rgw::core::NotifyListeners<ListenerEntry>([] { return listeners.count; }, &Listeners, event);
}

uint32_t CallKept(void* object, double seconds) {
  return keptEntry ? keptEntry(object, seconds) : 0;
}

uint32_t __stdcall HookEntry(void* object, double seconds) {
  hookReached = true;
  return rgw::core::RunHookChain(Hooks(), hooks.count, hookIndex, &CallKept, object, seconds);
}

// Puts the hook entry into the object's first entry and keeps what was there; an entry that
// already is the hook entry (objects sharing one routine table) is not kept, so that the
// chain never calls itself.
void InstallHook(uint8_t* object) {
  void** routines = object ? Routines(object) : nullptr;
  if (!routines) return;
  AircraftHookFn current = reinterpret_cast<AircraftHookFn>(routines[0]);
  if (current != &HookEntry) keptEntry = current;
  routines[0] = reinterpret_cast<void*>(&HookEntry);
  lastEntry = &HookEntry;
  hookInstalled = true;
}

void __stdcall Watch(uint32_t, uint32_t);

void StartWatch() {
  if (watchRegistered) return;
  watchRegistered = sim::RegisterCallback(rgw::fsx::kEveryFrame, &Watch);
  if (uint8_t* object = UserAircraft()) {
    lastEntry = FirstEntry(object);
    ReadAircraftText(object, storedText);
  }
}

void StopWatchWhenIdle() {
  if (!watchRegistered || listeners.count != 0 || hooks.count != 0) return;
  sim::UnregisterCallback(rgw::fsx::kEveryFrame, &Watch);
  watchRegistered = false;
}

void __stdcall Watch(uint32_t, uint32_t) {
  uint8_t* object = UserAircraft();
  if (!object) return;

  const uint8_t* status = *reinterpret_cast<uint8_t**>(object + kStatusWord);
  if (status) {
    uint32_t flag;
    std::memcpy(&flag, status + kStateFlagWord, sizeof flag);
    if (flag == 0) {
      stateFlagSeen = false;
    } else if (!stateFlagSeen) {
      stateFlagSeen = true;
      Notify(kAircraftEventStateWord);
    }
  }

  char text[kTextSize];
  if (ReadAircraftText(object, text) && std::memcmp(text, storedText, kTextSize) != 0) {
    std::memcpy(storedText, text, kTextSize);
    // The hook goes onto the new aircraft; handlers added while no flight was loaded get it
    // now.
    if (hookInstalled || hooks.count != 0) InstallHook(object);
    Notify(kAircraftEventChanged);
  }

  const AircraftHookFn entry = FirstEntry(object);
  if (entry != lastEntry) {
    lastEntry = entry;
    if (hookInstalled && entry) {
      hookReached = false;
      entry(object, 0.0);
      // Another add-on put its own routine on top without passing the call on to ours: hook
      // in again above it.
      if (!hookReached) InstallHook(object);
    }
    Notify(kAircraftEventFrameEntry);
  }
}

}  // namespace

int32_t __stdcall AddAircraftListener(AircraftListenerFn routine, uint32_t user) {
  const ListenerEntry entry = {routine, user};
  if (sim::ListFind(&listeners, 0, &entry, sizeof entry, 0)) return 0;
  if (!sim::ListAppend(&listeners, &entry)) return -2;
  StartWatch();
  return 0;
}

int32_t __stdcall RemoveAircraftListener(AircraftListenerFn routine, uint32_t user) {
  const ListenerEntry entry = {routine, user};
  if (void* found = sim::ListFind(&listeners, 0, &entry, sizeof entry, 0))
    sim::ListRemove(&listeners, found);
  StopWatchWhenIdle();
  return 0;
}

int32_t __stdcall AddAircraftHook(AircraftHookFn handler) {
  if (sim::ListFind(&hooks, 0, &handler, sizeof handler, 0)) return 0;
  if (!sim::ListAppend(&hooks, &handler)) return -2;
  StartWatch();
  if (!hookInstalled) InstallHook(UserAircraft());
  return 0;
}

int32_t __stdcall RemoveAircraftHook(AircraftHookFn handler) {
  if (void* found = sim::ListFind(&hooks, 0, &handler, sizeof handler, 0))
    sim::ListRemove(&hooks, found);
  if (hooks.count == 0 && hookInstalled && keptEntry) {
    if (uint8_t* object = UserAircraft()) {
      if (void** routines = Routines(object)) {
        routines[0] = reinterpret_cast<void*>(keptEntry);
        lastEntry = keptEntry;
        keptEntry = nullptr;
        hookInstalled = false;
      }
    }
  }
  StopWatchWhenIdle();
  return 0;
}

uint32_t __stdcall CallNextAircraftHook(void* object, double seconds) {
  return rgw::core::CallNextHook(Hooks(), hooks.count, hookIndex, &CallKept, object, seconds);
}

void StopAircraftWatch() {
  sim::ListEmpty(&listeners);
  sim::ListEmpty(&hooks);
  StopWatchWhenIdle();
  sim::ListRelease(&listeners);
  sim::ListRelease(&hooks);
  if (hookInstalled && keptEntry) {
    uint8_t* object = UserAircraft();
    void** routines = object ? Routines(object) : nullptr;
    if (routines && routines[0] == reinterpret_cast<void*>(&HookEntry))
      routines[0] = reinterpret_cast<void*>(keptEntry);
  }
  keptEntry = nullptr;
  lastEntry = nullptr;
  hookInstalled = false;
  hookIndex = -1;
}

}  // namespace nscx
