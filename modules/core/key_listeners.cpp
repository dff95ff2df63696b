// The key-down and key-up listener lists (core/key_listeners.h) in host growable lists of
// listener pointers, called by the main-window subclass in registration order.
#include "key_listeners.h"

#include "core/key_listeners.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

// Adapts the host's growable list to the small interface that the shared key-listener templates
// work on, and keeps one instance for key-down and one for key-up. Registration passes both lists
// in that order, while a key message goes to just one of them. A true result makes the window
// procedure return 0 instead of passing the key on to the procedure it replaced.
class ListenerList {
 public:
  void* Find(KeyListener listener) { return sim::ListFind(&list_, &listener, sizeof listener); }
  bool Append(KeyListener listener) { return sim::ListAppend(&list_, &listener) != nullptr; }
  void Remove(void* element) { sim::ListRemove(&list_, element); }
  uint32_t Count() const { return list_.Count; }
  // There is no range check: i must be below Count(), and Data is null while the list is fresh or
  // released.
  KeyListener At(uint32_t i) const { return static_cast<KeyListener*>(list_.Data)[i]; }
  void Release() {
    sim::ListRelease(&list_);
    // Restores the element size along with the empty state, so the list can take listeners again
    // after a release.
    list_ = {0, sizeof(KeyListener), nullptr};
  }

 private:
  sim::HostList list_ = {0, sizeof(KeyListener), nullptr};
};

ListenerList keyDownListeners;
ListenerList keyUpListeners;

}  // namespace

int32_t __stdcall AddKeyListener(KeyListener down, KeyListener up) {
  return rgw::coreui::AddKeyListeners(keyDownListeners, keyUpListeners, down, up);
}

int32_t __stdcall RemoveKeyListener(KeyListener down, KeyListener up) {
  return rgw::coreui::RemoveKeyListeners(keyDownListeners, keyUpListeners, down, up);
}

bool KeyDownToListeners(uint32_t key, uint32_t modifiers) {
  return rgw::coreui::CallKeyListeners(keyDownListeners, key, modifiers);
}
bool KeyUpToListeners(uint32_t key, uint32_t modifiers) {
  return rgw::coreui::CallKeyListeners(keyUpListeners, key, modifiers);
}
// Lets the window procedure skip reading the modifier keys when no key-up listener is registered.
bool HasKeyUpListeners() { return keyUpListeners.Count() != 0; }

void ReleaseKeyListeners() {
  keyDownListeners.Release();
  keyUpListeners.Release();
}

}  // namespace neskcore
