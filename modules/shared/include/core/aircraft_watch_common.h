// What the user aircraft watches of both cores share: the listeners' events and entries, the
// size of the aircraft text they compare, the chain of hook handlers that they splice into
// the user aircraft's per-frame routine, and the walk over their listeners. The handlers sit in a host list, oldest
// first; a per-frame call runs the newest, each handler passes the call on to the next older
// one with the core's `CallNextAircraftHook`, and the aircraft's own routine (the kept entry)
// comes last. The index of the running handler is one value of the core: the chain runs on
// the simulator's thread only. Header only; the cores differ in their lists, their argument
// words and where the entry lies.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw::core {

// What a listener is told, as listener(event, user data).
constexpr uint32_t kAircraftEventStateWord = 1;  // the simulator's state word became nonzero
constexpr uint32_t kAircraftEventChanged = 2;    // another aircraft was loaded (its text changed)
constexpr uint32_t kAircraftEventFrameEntry = 3; // the per-frame routine was replaced
constexpr uint32_t kAircraftTextSize = 260;      // the aircraft text the watches compare

// One element of a listener list: both words together are the key.
template <class Routine>
struct ListenerEntry {
  Routine routine;
  uint32_t user;
};
static_assert(offsetof(ListenerEntry<void (*)()>, routine) == 0);
static_assert(offsetof(ListenerEntry<void (*)()>, user) == 4);
static_assert(sizeof(ListenerEntry<void (*)()>) == 8);

// The per-frame call that reaches the hook entry: with handlers, the newest runs and `index`
// says which one runs; with none, `kept` runs. The index is restored afterwards, so that a
// chain entered again from inside a handler leaves it as it was.
template <class Handler, class Kept, class... Args>
uint32_t RunHookChain(const Handler* handlers, uint32_t count, int32_t& index, Kept kept,
                      Args... args) {
  if (count == 0) return kept(args...);
  const int32_t saved = index;
  index = static_cast<int32_t>(count) - 1;
  const uint32_t result = handlers[index](args...);
  index = saved;
  return result;
}

// `CallNextAircraftHook`: the next older handler, or `kept` below the oldest. A handler removed
// while the chain runs must not be called from a stale index, so the index is kept inside
// the list.
template <class Handler, class Kept, class... Args>
uint32_t CallNextHook(const Handler* handlers, uint32_t count, int32_t& index, Kept kept,
                      Args... args) {
  const int32_t saved = index;
  --index;
  if (index >= static_cast<int32_t>(count)) index = static_cast<int32_t>(count) - 1;
  const uint32_t result = index >= 0 ? handlers[index](args...) : kept(args...);
  index = saved;
  return result;
}

// Calls every listener entry {routine, user data} with (event, user data), newest first. The
// count is read again at every step (through `count`), so that a listener may remove itself or
// others while it is called.
template <class Entry, class Count, class Data, class Event>
void NotifyListeners(Count count, Data data, Event event) {
  for (uint32_t i = count(); i-- > 0;) {
    if (i >= count()) continue;
    const Entry entry = data()[i];
    entry.routine(event, entry.user);
  }
}

}  // namespace rgw::core
