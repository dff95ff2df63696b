// The one thing every stand-in FSX library does: hand an entry's ordinal and argument words
// to the host that lives in the loading program (fsxsim.exe or a test), which exports
// `FsxSimCall`. Without a host the entry does nothing and returns 0.
#pragma once

#include <windows.h>

#include <cstdint>

namespace rgw::fsx {

using HostCallFn = uint32_t(__cdecl*)(int library, int ordinal, const uint32_t* args, int count);

inline uint32_t Forward(int library, int ordinal, const uint32_t* args, int count) {
  static const HostCallFn call =
      reinterpret_cast<HostCallFn>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleA(nullptr), "FsxSimCall")));
  return call ? call(library, ordinal, args, count) : 0;
}

}  // namespace rgw::fsx
