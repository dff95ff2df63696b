// Key sets in the core settings file NeskCore.CFG, key names and the key-assignment dialog.
#pragma once

#include <cstdint>

#include "core_services.h"

namespace neskcore {

constexpr char kCoreSettingsPath[] = "Neskora\\NeskCore";

int32_t __stdcall ReadKeySet(const char* application, KeySet* entries, int32_t count);
int32_t __stdcall WriteKeySet(const char* application, const char* modulePath,
                              const KeySet* entries, int32_t count);
int32_t ShowKeyAssignments();

}  // namespace neskcore
