// The subclass of the simulator's main window that feeds keys, menu commands and focus
// changes to the other parts of the core.
#pragma once

#include <windows.h>

namespace neskcore {

bool InstallMainWindowSubclass(HWND window);
void RemoveMainWindowSubclass();
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace neskcore
