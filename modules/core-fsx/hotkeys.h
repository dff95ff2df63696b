// The FSX core's hot keys: the key sets of NeskCore.CFG (services 30 and 31) and the core hot
// key that cycles the interface windows.
#pragma once

#include <cstdint>

#include "core/key_sets.h"

namespace nscx {

using rgw::coreui::KeySet;

int32_t __stdcall ReadKeySet(const char* application, KeySet* entries, int32_t count);
int32_t __stdcall WriteKeySet(const char* application, const char* filePath,
                              const KeySet* entries, int32_t count);

// Reads the core hot key, or writes its default key set at the first start.
void LoadCoreHotKey();
// The core hot key's code: (modifiers << 8) | virtual key.
uint32_t CoreHotKeyCode();

}  // namespace nscx
