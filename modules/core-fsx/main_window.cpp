// `MainWindowProc`, the routine the core puts on the simulator's main window: F1 to F10 choose
// lines of the shown interface window, the core hot key cycles the windows, other keys go to
// the key listeners (the first that answers 0 consumes the key), losing the foreground turns
// the sounds off; everything else goes on to the simulator's own routine. Menu commands
// arrive through the host's item routines, so WM_COMMAND is not looked at here.
#include "main_window.h"

#include "core_parts.h"
#include "core_state.h"
#include "hotkeys.h"
#include "interface_windows.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

// The listener lists of the core state, as the shared listener routines walk them.
class ListenerList {
 public:
  explicit ListenerList(HostList& list) : list_(list) {}
  void* Find(KeyListener listener) {
    return sim::ListFind(&list_, 0, &listener, sizeof listener, 0);
  }
  bool Append(KeyListener listener) { return sim::ListAppend(&list_, &listener) != nullptr; }
  void Remove(void* element) { sim::ListRemove(&list_, element); }
  uint32_t Count() const { return list_.count; }
  KeyListener At(uint32_t i) const { return reinterpret_cast<KeyListener*>(list_.data)[i]; }

 private:
  HostList& list_;
};

uint32_t Modifiers() {
  return (GetKeyState(VK_SHIFT) < 0 ? rgw::coreui::kModifierShift : 0) |
         (GetKeyState(VK_CONTROL) < 0 ? rgw::coreui::kModifierCtrl : 0);
}

bool IsShiftOrCtrl(WPARAM key) { return key == VK_SHIFT || key == VK_CONTROL; }

// True when the key was consumed.
bool KeyDown(uint32_t key) {
  const uint32_t modifiers = Modifiers();
  if (key == 0) LoadCoreHotKey();  // the key-assignment work asks for a reload this way
  if (key >= VK_F1 && key <= VK_F10 && ChooseInterfaceLine(key - VK_F1, modifiers) == 0)
    return true;
  if (((modifiers << 8) | key) == CoreHotKeyCode()) {
    CycleInterfaceWindows();
    return true;
  }
  ListenerList down(Core.KeyDownListeners);
  return rgw::coreui::CallKeyListeners(down, key, modifiers);
}

bool KeyUp(uint32_t key) {
  ListenerList up(Core.KeyUpListeners);
  return up.Count() != 0 && rgw::coreui::CallKeyListeners(up, key, Modifiers());
}

}  // namespace

int32_t __stdcall AddKeyListener(KeyListener down, KeyListener up) {
  ListenerList downList(Core.KeyDownListeners), upList(Core.KeyUpListeners);
  return rgw::coreui::AddKeyListeners(downList, upList, down, up);
}

int32_t __stdcall RemoveKeyListener(KeyListener down, KeyListener up) {
  ListenerList downList(Core.KeyDownListeners), upList(Core.KeyUpListeners);
  return rgw::coreui::RemoveKeyListeners(downList, upList, down, up);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATEAPP:
      if (wParam == 0) SetSoundPhase(0);
      break;
    case WM_KEYDOWN:
      if (!IsShiftOrCtrl(wParam) && KeyDown(static_cast<uint32_t>(wParam))) return 0;
      break;
    case WM_KEYUP:
      if (!IsShiftOrCtrl(wParam) && KeyUp(static_cast<uint32_t>(wParam))) return 0;
      break;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F10 && ChooseInterfaceLine(9, Modifiers()) == 0) return 0;
      break;
    default:
      break;
  }
  return CallWindowProcA(Core.PreviousWindowProc, window, message, wParam, lParam);
}

}  // namespace nscx
