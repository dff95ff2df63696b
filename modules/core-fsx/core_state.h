// The FSX core's module-level state, kept from `Init` to `Deinit`: the loader's log routines,
// the install root and the settings path, the simulator's main window, the loader's version
// words, the SimConnect handle, the module's own instance, the deferred set-up flag, the main
// window's kept window routine, the scene module's header and the key listener lists. Every
// part of the core reads it from here; everything runs on the simulator's thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "fsx/module_header.h"
#include "fsx/fsx_interface.h"

namespace nscx {

using rgw::fsx::HostList;

constexpr uint32_t kSupportedSimBuild = 0xF0C50000;  // build 61637, revision 0
constexpr size_t kRootPathSize = 260;
constexpr size_t kSettingsPathSize = 264;
constexpr char kSettingsName[] = "NeskCore";  // the host adds ".CFG"
// The longest root the core runs with: the one the settings path still holds whole. Every
// name the core builds from the root has a buffer that holds such a root with the name, so a
// name is never built from a cut root; `Init` refuses a longer one.
constexpr size_t kMaxRootLength = kSettingsPathSize - sizeof kSettingsName;
static_assert(kMaxRootLength == 255 && kMaxRootLength < kRootPathSize);

struct CoreState {
  rgw::fsx::LogRoutineFn LogRoutine = nullptr;
  rgw::fsx::LogFormatRoutineFn LogFormatRoutine = nullptr;
  char RootPath[kRootPathSize] = {};          // ends with "\"
  char SettingsPath[kSettingsPathSize] = {};  // RootPath + "NeskCore" (the host adds ".CFG")
  HWND MainWindow = nullptr;
  uint32_t LoaderWord = 0;
  uint32_t SimBuild = 0;
  uint32_t SimConnect = 0;  // 0 = closed
  HINSTANCE Instance = nullptr;
  bool DeferredDone = false;
  WNDPROC PreviousWindowProc = nullptr;  // 0 = the main window is not subclassed
  ModuleHeader* SceneModuleHeader = nullptr;
  HostList KeyDownListeners = {0, 0, 4, sizeof(void*), 0, 0, nullptr};
  HostList KeyUpListeners = {0, 0, 4, sizeof(void*), 0, 0, nullptr};
};

extern CoreState Core;

// `RootPath` followed by `name`, in a buffer that holds the longest root with it.
template <size_t N>
void RootName(const char (&name)[N], char (&out)[kMaxRootLength + N]) {
  const size_t root = strnlen(Core.RootPath, kMaxRootLength);
  std::memcpy(out, Core.RootPath, root);
  std::memcpy(out + root, name, N);
}

}  // namespace nscx
