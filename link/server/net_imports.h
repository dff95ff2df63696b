// NeskNET's view of the modules it imports: the simulator's host services (module 1) and
// NeskCore (module 0x1954). One typed wrapper per entry that NeskNET calls; an unbound import
// makes the wrapper do nothing and give a neutral result.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core_services.h"
#include "fs2004/sim_interface.h"

namespace nesknet::imports {

// Host services.
HWND SimMainWindow();
const char* SimFolder();  // with its trailing backslash, or null
int32_t ReadSettingInt(const char* path, const char* section, const char* key, int32_t preset);
bool RegisterDataCallback(rgw::fs9::SimCallbackFn fn, uint32_t data1, uint32_t data2);
void UnregisterDataCallback(rgw::fs9::SimCallbackFn fn, uint32_t data1, uint32_t data2);

// NeskCore.
void ShowTimedText(const char* text, int32_t seconds, uint32_t style, uint32_t option);
HWND CreateFloatingWindow(uint32_t style);
uint32_t GetSimVersion();
void* CreateInterfaceWindow(const void* parameters, const char* name, const char* title,
                            const char* block, int32_t seconds,
                            neskcore::InterfaceCallback callback, uint32_t flags);
void DestroyInterfaceWindow(void* window);
void SetInterfaceTexts(void* window, const char* title, const char* block, int32_t seconds);
void ShowInterfaceWindow(void* window, int32_t hide);

}  // namespace nesknet::imports
