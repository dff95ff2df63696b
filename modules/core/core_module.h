// NeskCore's life cycle and the state it keeps for the life of the module: the module
// instance, the simulator version word and the core hot key.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core_services.h"

namespace neskcore {

HINSTANCE CoreInstance();
HWND CoreMainWindow();  // the simulator's main window, found at init

void __stdcall CoreModuleInit();
void __stdcall CoreModuleDeinit();
void LoadCoreHotKey();
const KeySet& CoreHotKey();

uint32_t __stdcall GetCoreVersion();
uint32_t __stdcall GetSimVersion();
int32_t __stdcall GetServiceLevel(int32_t any);
int32_t __cdecl ReservedService();

// Reads the product version word (major << 16 | minor) of a file's version resource.
uint32_t ReadProductVersion(const char* path, uint32_t fallback);

}  // namespace neskcore
