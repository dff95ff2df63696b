// The memory guard (see core/memory_guard.h). Every range is checked region by region with
// VirtualQuery; committed pages without guard or no-access protection count as readable, and
// the read-write kinds as writable.
#include "core/memory_guard.h"

#include <windows.h>

#include <cstring>

namespace rgw {
namespace {

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kWritable =
    PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kExecutable =
    PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

// The end of the region holding `address` when it has one of the `wanted` protections, else 0.
uintptr_t RegionEnd(uintptr_t address, DWORD wanted) {
  MEMORY_BASIC_INFORMATION info;
  if (VirtualQuery(reinterpret_cast<const void*>(address), &info, sizeof info) != sizeof info)
    return 0;
  if (info.State != MEM_COMMIT || (info.Protect & PAGE_GUARD) || !(info.Protect & wanted)) return 0;
  return reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
}

bool RangeHas(const void* address, uint32_t size, DWORD wanted) {
  uintptr_t at = reinterpret_cast<uintptr_t>(address);
  if (at == 0) return false;
  const uint64_t end = static_cast<uint64_t>(at) + (size ? size : 1);
  if (end > UINTPTR_MAX + static_cast<uint64_t>(1)) return false;
  while (at < end) {
    const uintptr_t regionEnd = RegionEnd(at, wanted);
    if (regionEnd <= at) return false;
    at = regionEnd;
  }
  return true;
}

}  // namespace

bool MemoryReadable(const void* address, uint32_t size) {
  return RangeHas(address, size, kReadable);
}

bool MemoryWritable(const void* address, uint32_t size) {
  return RangeHas(address, size, kWritable);
}

bool MemoryExecutable(const void* address) { return RangeHas(address, 1, kExecutable); }

bool TextInReadableMemory(const char* text) {
  uintptr_t at = reinterpret_cast<uintptr_t>(text);
  if (at == 0) return false;
  for (;;) {
    const uintptr_t regionEnd = RegionEnd(at, kReadable);
    if (regionEnd <= at) return false;
    const char* from = reinterpret_cast<const char*>(at);
    if (std::memchr(from, 0, regionEnd - at)) return true;
    at = regionEnd;
  }
}

}  // namespace rgw
