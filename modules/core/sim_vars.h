// Reading and writing words of the simulation-state block by address.
#pragma once

#include <cstdint>

namespace neskcore {

uint32_t __stdcall ReadSimVar(uint32_t address);
int32_t __stdcall WriteSimVar(uint32_t address, int32_t value);

}  // namespace neskcore
