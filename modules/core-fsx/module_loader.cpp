// The FSX core's module loader. A module is a library whose export ordinal 1 is its
// `ModuleHeader`; the core checks the interface version and build flag, writes the library
// handle and the service table into the header and runs the module's init. `CallModule` loads
// a `ModuleSlot`'s module on first use, calls one of its functions and unloads it again when
// the function cleared the slot's flags.
#include "module_loader.h"

#include <windows.h>

#include <cstring>

#include "core_log.h"
#include "core_resources.h"
#include "core_parts.h"
#include "core_state.h"
#include "service_table.h"

namespace nscx {

bool ComposeRootPath(const char* path, const char* root, char (&out)[kComposedPathSize]) {
  out[0] = 0;
  if (!path) return true;
  size_t used = 0;
  if (path[0] == '$') {
    ++path;
    if (root) {
      const size_t n = strlen(root);
      if (n >= kComposedPathSize) return false;
      memcpy(out, root, n);
      used = n;
    }
  }
  const size_t rest = strlen(path);
  if (used + rest >= kComposedPathSize) {
    out[0] = 0;
    return false;
  }
  memcpy(out + used, path, rest + 1);
  return true;
}

int32_t __stdcall LoadModule(const char* path, ModuleHeader** header_out, const char* root) {
  char file[kComposedPathSize];
  if (!ComposeRootPath(path, root, file)) {
    // A name too long for any Windows path: the load fails as for a missing file.
    LogFormat(kLogError, "Module FAILED to load with error %2!d!: %1", path ? path : "",
              ERROR_FILENAME_EXCED_RANGE);
    return -1;
  }
  HMODULE module = LoadLibraryA(file);
  if (!module) {
    LogFormat(kLogError, "Module FAILED to load with error %2!d!: %1", file, GetLastError());
    return -1;
  }
  auto* header = reinterpret_cast<ModuleHeader*>(reinterpret_cast<void*>(GetProcAddress(
      module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(kModuleHeaderOrdinal)))));
  if (!header || header->InterfaceVersion < kInterfaceVersionLowest ||
      header->InterfaceVersion > kInterfaceVersionHighest) {
    LogFormat(kLogError, "Module NOT COMPATIBLE with NeskCoreX: %1", file);
    FreeLibrary(module);
    return -1;
  }
  if (header->BuildFlag == 0) {
    LogFormat(kLogError, "Module NON-COMPATIBLE with FS X VERSION: %1", file);
    FreeLibrary(module);
    return -1;
  }
  header->ModuleHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(module));
  header->Services = &CoreServices;
  if (header->InitRoutine && header->InitRoutine() != 0) {
    LogFormat(kLogError, "Module FAILED to initialize itself: %1", file);
    FreeLibrary(module);
    return -1;
  }
  if (header_out) *header_out = header;
  LogFormat(kLogInfo, "Module loaded at %2!08X!: %1", file, module);
  return 0;
}

bool UnloadHeader(ModuleHeader** header_slot) {
  if (!header_slot || !*header_slot || (*header_slot)->ModuleHandle == 0) return false;
  ModuleHeader* header = *header_slot;
  const uint32_t handle = header->ModuleHandle;
  if (header->DeinitRoutine) header->DeinitRoutine();
  LogFormat(kLogInfo, "Module unloaded from %1!08X!", handle);
  *header_slot = nullptr;
  FreeLibrary(reinterpret_cast<HMODULE>(static_cast<uintptr_t>(handle)));
  return true;
}

int32_t __stdcall UnloadModule(ModuleHeader** header_slot) {
  return UnloadHeader(header_slot) ? 0 : -1;
}

int32_t __stdcall CallModule(ModuleSlot* slot, uint32_t n, uint32_t argument, const char* root) {
  if (!slot) return 0;
  if (!slot->Header) LoadModule(slot->Path, &slot->Header, root);
  if (!slot->Header) {
    ShowCoreMessage(IDS_CAPTION_ERROR, IDS_COULD_NOT_LOAD_LIBRARY, 2, 4,
                    slot->Path ? slot->Path : "");
    return 0;
  }
  const uint32_t remembered = slot->Flags;
  int32_t result = 0;
  auto function = reinterpret_cast<ModuleFunction>(
      static_cast<uintptr_t>(*HeaderWord(slot->Header, 9 + n)));
  if (function) result = function(argument, &slot->Flags);
  if (slot->Flags == 0) UnloadHeader(&slot->Header);
  slot->Flags |= remembered;
  return result;
}

}  // namespace nscx
