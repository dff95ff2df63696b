// The FSX core's window routine on the simulator's main window, and the key listeners that it
// calls (services 28 and 29).
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/key_listeners.h"

namespace nscx {

using rgw::coreui::KeyListener;

int32_t __stdcall AddKeyListener(KeyListener down, KeyListener up);
int32_t __stdcall RemoveKeyListener(KeyListener down, KeyListener up);

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace nscx
