// The key-down and key-up listener lists: host growable lists of listener pointers, called by
// the main-window subclass in registration order; the first listener that answers 0 consumes
// the key.
#include "key_listeners.h"

#include "sim_imports.h"

namespace neskcore {
namespace {

sim::HostList keyDownListeners = {0, sizeof(KeyListener), nullptr};
sim::HostList keyUpListeners = {0, sizeof(KeyListener), nullptr};

bool Contains(sim::HostList& list, KeyListener listener) {
  return sim::ListFind(&list, &listener, sizeof listener) != nullptr;
}

bool CallListeners(sim::HostList& list, uint32_t key, uint32_t modifiers) {
  // A listener may remove itself while it runs: read count and data on every step.
  for (uint32_t i = 0; i < list.Count; ++i) {
    KeyListener listener = static_cast<KeyListener*>(list.Data)[i];
    if (listener && listener(key, modifiers) == 0) return true;
  }
  return false;
}

}  // namespace

int32_t __stdcall AddKeyListener(KeyListener down, KeyListener up) {
  if (down) {
    if (Contains(keyDownListeners, down)) return 1;
    if (!sim::ListAppend(&keyDownListeners, &down)) return 0;
  }
  if (up && !Contains(keyUpListeners, up) && !sim::ListAppend(&keyUpListeners, &up)) return 0;
  return 1;
}

int32_t __stdcall RemoveKeyListener(KeyListener down, KeyListener up) {
  if (down) {
    void* found = sim::ListFind(&keyDownListeners, &down, sizeof down);
    if (!found) return 1;
    sim::ListRemove(&keyDownListeners, found);
  }
  if (up) {
    if (void* found = sim::ListFind(&keyUpListeners, &up, sizeof up))
      sim::ListRemove(&keyUpListeners, found);
  }
  return 1;
}

bool KeyDownToListeners(uint32_t key, uint32_t modifiers) {
  return CallListeners(keyDownListeners, key, modifiers);
}
bool KeyUpToListeners(uint32_t key, uint32_t modifiers) {
  return CallListeners(keyUpListeners, key, modifiers);
}
bool HasKeyUpListeners() { return keyUpListeners.Count != 0; }

void ReleaseKeyListeners() {
  sim::ListRelease(&keyDownListeners);
  sim::ListRelease(&keyUpListeners);
  keyDownListeners = {0, sizeof(KeyListener), nullptr};
  keyUpListeners = {0, sizeof(KeyListener), nullptr};
}

}  // namespace neskcore
