// The memory guard: whether an address range of this process may be read, written or run,
// asked of the virtual memory manager. Memory that a scenery, a package or a module owns and
// that our code keeps across ticks (scripts, object records, tow programs, menu state records,
// texts and inserts) is checked with it before each use, so that memory which has gone ends
// the work that used it instead of faulting the simulator. Shared by both cores and NeskChor.
#pragma once

#include <cstdint>

namespace rgw {

bool MemoryReadable(const void* address, uint32_t size);
bool MemoryWritable(const void* address, uint32_t size);
bool MemoryExecutable(const void* address);
// A NUL-terminated text lies in readable memory.
bool TextInReadableMemory(const char* text);

}  // namespace rgw
