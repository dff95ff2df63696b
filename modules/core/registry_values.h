// Reading named registry values for modules and scripts.
#pragma once

#include "core_services.h"

namespace neskcore {

int32_t __stdcall ReadRegistryValues(HKEY root, const char* subkey, int32_t count,
                                     RegistryValueRequest* requests);

}  // namespace neskcore
