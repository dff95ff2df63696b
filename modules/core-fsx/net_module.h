// The outside FSX network module NeskNET_AP: its slot, its start with the core window and the
// TCP server, `GetNetModule` (service slot 27) and its shutdown.
#pragma once

#include <cstdint>

#include "fsx/module_header.h"

namespace nscx {

extern ModuleSlot NetSlot;  // "$bin\NeskNET_AP.dll"; flags bit 31 once it has been loaded

// 0 or -3 (the module cannot be loaded). force 1 starts the TCP server whatever the setting.
int32_t StartNetModule(uint32_t force);
int32_t __stdcall GetNetModule(ModuleHeader** out);
void StopNetModule();

}  // namespace nscx
