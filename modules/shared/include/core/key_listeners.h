// Key listeners as both cores keep them: a key-down and a key-up list of listener routines in
// the order of registration; the main-window subclass calls them with (virtual key, modifiers)
// and the first that answers 0 consumes the key. The lists are the simulator's growable lists,
// handed in as `List` with: Find(listener) -> element or null, Append(listener) -> false when
// it cannot grow, Remove(element), Count(), At(index) -> listener.
#pragma once

#include <cstdint>

namespace rgw::coreui {

using KeyListener = int32_t(__stdcall*)(uint32_t key, uint32_t modifiers);

// Adds each given listener that is not there yet: 1 done, 0 when a list cannot grow. When the
// key-down listener is already registered, the call returns 1 at once.
template <class List>
int32_t AddKeyListeners(List& downList, List& upList, KeyListener down, KeyListener up) {
  if (down) {
    if (downList.Find(down)) return 1;
    if (!downList.Append(down)) return 0;
  }
  if (up && !upList.Find(up) && !upList.Append(up)) return 0;
  return 1;
}

// Removes each given listener; a key-down listener that is not registered ends the call.
template <class List>
int32_t RemoveKeyListeners(List& downList, List& upList, KeyListener down, KeyListener up) {
  if (down) {
    void* found = downList.Find(down);
    if (!found) return 1;
    downList.Remove(found);
  }
  if (up) {
    if (void* found = upList.Find(up)) upList.Remove(found);
  }
  return 1;
}

// True when a listener consumed the key.
template <class List>
bool CallKeyListeners(List& list, uint32_t key, uint32_t modifiers) {
  // A listener may remove itself while it runs: read count and data on every step.
  for (uint32_t i = 0; i < list.Count(); ++i) {
    KeyListener listener = list.At(i);
    if (listener && listener(key, modifiers) == 0) return true;
  }
  return false;
}

}  // namespace rgw::coreui
