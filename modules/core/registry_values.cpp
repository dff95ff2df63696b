// `ReadRegistryValues`: named values of one registry key into caller buffers.
#include "registry_values.h"

namespace neskcore {

// Requests are filled in order and the first failure ends the loop, so a return of 0 can leave
// earlier buffers already written.
int32_t __stdcall ReadRegistryValues(HKEY root, const char* subkey, int32_t count,
                                     RegistryValueRequest* requests) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  int32_t result = 1;
  for (int32_t i = 0; i < count; ++i) {
    // Works on a copy, so the request's own size stays unchanged.
    DWORD size = requests[i].size;
    if (RegQueryValueExA(key, requests[i].name, nullptr, nullptr,
                         static_cast<BYTE*>(requests[i].buffer), &size) != ERROR_SUCCESS) {
      result = 0;
      break;
    }
  }
  RegCloseKey(key);
  return result;
}

}  // namespace neskcore
