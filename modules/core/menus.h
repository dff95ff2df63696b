// The core's menus in the simulator's menu bar, the menu registry and the About box.
#pragma once

#include <windows.h>

#include <cstdint>

namespace neskcore {

uint32_t __stdcall AddMenuItem(uint32_t parent, const char* text, const void* callback,
                               uint32_t flags);
uint32_t __stdcall SetMenuItem(void* record, const char* text, const void* callback,
                               uint32_t flags);
bool SetUpMenus();      // init: loads the menu texts; false stops the core
void EnsureMenus(HMENU bar);
int32_t MenuCommand(HWND window, uint32_t command);
void ReleaseMenus();

}  // namespace neskcore
