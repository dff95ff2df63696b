// Loading and unloading of the FSX modules the core drives through their `ModuleHeader`:
// `LoadModule`, `UnloadModule` and `CallModule` (service slots 2 to 4), the "$" root of their
// paths, and the one unload routine that every part of the core uses for a header it holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fsx/module_header.h"

namespace nscx {

constexpr size_t kComposedPathSize = 520;  // at most 519 characters

// path with a leading "$" replaced by root (nothing when root is null). False when the result
// would not fit (out then holds an empty text).
bool ComposeRootPath(const char* path, const char* root, char (&out)[kComposedPathSize]);

int32_t __stdcall LoadModule(const char* path, ModuleHeader** header_out, const char* root);
int32_t __stdcall UnloadModule(ModuleHeader** header_slot);
int32_t __stdcall CallModule(ModuleSlot* slot, uint32_t n, uint32_t argument, const char* root);

// Unloads the module of *header_slot when its handle is not 0 (deinit, log line, free, clear
// the variable); true when it did. Every unload of a header in the core goes through here.
bool UnloadHeader(ModuleHeader** header_slot);

}  // namespace nscx
