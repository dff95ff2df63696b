// The key-down and key-up listener lists that other modules register with the core.
#pragma once

#include <cstdint>

#include "core_services.h"

namespace neskcore {

int32_t __stdcall AddKeyListener(KeyListener down, KeyListener up);
int32_t __stdcall RemoveKeyListener(KeyListener down, KeyListener up);

// Calls the listeners of one list in registration order; true when one consumed the key.
bool KeyDownToListeners(uint32_t key, uint32_t modifiers);
bool KeyUpToListeners(uint32_t key, uint32_t modifiers);
bool HasKeyUpListeners();
void ReleaseKeyListeners();

}  // namespace neskcore
