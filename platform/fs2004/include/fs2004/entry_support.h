// What the entries of the simulator's own modules share: reaching their module in the current
// host, and keeping every exception inside the entry (an entry is called from a module's code,
// across a DLL boundary, so nothing may leave it; a failure is traced and answered with the
// entry's fallback result).
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>

#include "fs2004/sim_host.h"

namespace rgw::fs9 {

// The simulator module of type T with this ID in the current host, or null.
template <class T>
T* CurrentModule(uint32_t module_id) {
  SimHost* host = SimHost::Current();
  return host ? host->Module<T>(module_id) : nullptr;
}

// True when `address` lies in the code or data of the loaded module `module`.
inline bool InModule(const void* address, HMODULE module) {
  HMODULE owner = nullptr;
  return address &&
         GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &owner) &&
         owner == module;
}

// Runs `work` (which returns R) and answers `fallback` when it throws.
template <class R, class Work>
R Guarded(const char* entry, R fallback, Work&& work) noexcept {
  try {
    return work();
  } catch (const std::exception& e) {
    if (SimHost* host = SimHost::Current()) host->trace().Add("error", "%s failed: %s", entry, e.what());
  } catch (...) {
    if (SimHost* host = SimHost::Current()) host->trace().Add("error", "%s failed", entry);
  }
  return fallback;
}

}  // namespace rgw::fs9
