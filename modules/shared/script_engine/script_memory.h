// The memory guard of the script interpreter: whether an address range of this process may be
// read or written, asked of the virtual memory manager, so that a script carrying a wrong
// offset ends instead of faulting the simulator.
#pragma once

#include <cstdint>

namespace neskcore {

bool MemoryReadable(const void* address, uint32_t size);
bool MemoryWritable(const void* address, uint32_t size);
bool MemoryExecutable(const void* address);
// A NUL-terminated text lies in readable memory.
bool TextInReadableMemory(const char* text);

}  // namespace neskcore
