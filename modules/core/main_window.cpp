// The subclass of the simulator's main window. It keeps the procedure it replaced and hands
// every message it does not consume on to it. Order of key handling: F1-F10 to the interface
// windows, then the core hot key, then the key listeners in registration order.
#include "main_window.h"

#include <cstdint>

#include "core_module.h"
#include "core_window.h"
#include "interface_windows.h"
#include "key_listeners.h"
#include "menus.h"
#include "sounds.h"

namespace neskcore {
namespace {

HWND subclassedWindow = nullptr;
WNDPROC previousProc = nullptr;

uint32_t Modifiers() {
  uint32_t modifiers = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) modifiers |= 1;
  if (GetKeyState(VK_CONTROL) & 0x8000) modifiers |= 2;
  return modifiers;
}

bool IsModifierKey(WPARAM key) { return key == VK_SHIFT || key == VK_CONTROL; }

// True when the message is consumed.
bool KeyDown(uint32_t key) {
  const uint32_t modifiers = Modifiers();
  if (key == 0) LoadCoreHotKey();
  if (key >= VK_F1 && key <= VK_F10 && ChooseInterfaceLine(key - VK_F1, modifiers) == 0)
    return true;
  if (((modifiers << 8) | key) == CoreHotKey().code) {
    CycleInterfaceWindows();
    return true;
  }
  return KeyDownToListeners(key, modifiers);
}

}  // namespace

bool InstallMainWindowSubclass(HWND window) {
  if (!window || subclassedWindow) return false;
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  if (!current) return false;
  previousProc = current;
  subclassedWindow = window;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindowProc));
  return true;
}

void RemoveMainWindowSubclass() {
  if (!subclassedWindow) return;
  // A procedure that another program installed over ours stays in place.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(subclassedWindow, GWLP_WNDPROC)) ==
      &MainWindowProc)
    SetWindowLongPtrA(subclassedWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
  subclassedWindow = nullptr;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATEAPP:
      if (wParam == 0) SoundsOff();
      break;
    case WM_WINDOWPOSCHANGED:
      if (!IsIconic(window)) ShowFloatingWindowAgain();
      break;
    case WM_NCPAINT:
      if (HMENU bar = GetMenu(window)) EnsureMenus(bar);
      break;
    case WM_KEYDOWN:
      if (!IsModifierKey(wParam) && KeyDown(static_cast<uint32_t>(wParam))) return 0;
      break;
    case WM_KEYUP:
      if (!IsModifierKey(wParam) && HasKeyUpListeners() &&
          KeyUpToListeners(static_cast<uint32_t>(wParam), Modifiers()))
        return 0;
      break;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F10 && ChooseInterfaceLine(9, Modifiers()) == 0) return 0;
      break;
    case WM_COMMAND:
      if (MenuCommand(window, static_cast<uint32_t>(wParam)) != 0) return 0;
      break;
    default:
      break;
  }
  return CallWindowProcA(previousProc, window, message, wParam, lParam);
}

}  // namespace neskcore
