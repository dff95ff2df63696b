// Key sets in the core settings file NeskCore.CFG, key names and the key-assignment dialog.
#pragma once

#include <cstdint>

#include "core_services.h"

namespace neskcore {

constexpr char kCoreSettingsPath[] = "Neskora\\NeskCore";

int32_t __stdcall ReadKeySet(const char* application, KeySet* entries, int32_t count);
int32_t __stdcall WriteKeySet(const char* application, const char* modulePath,
                              const KeySet* entries, int32_t count);
// The key-assignment dialog: 1 when it ran, 0 when its tables could not be prepared.
int32_t ShowKeyAssignments();
// "Ctrl + " and "Shift + " (the system's key names) as the code's bits 9 and 8 say, then the
// key's name.
void KeyText(uint32_t code, char* buffer, int size);
// The system's name of a virtual key, or "VK" and its number in three digits.
void KeyName(uint32_t virtualKey, char* buffer, int size);

}  // namespace neskcore
