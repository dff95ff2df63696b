// NeskCore's life cycle: library load, `CoreModuleInit`, the one-shot `DeferredInit` on the
// first simulator tick, `LoadCoreHotKey` and `CoreModuleDeinit`, and the version services.
// The state kept here lives for the life of the module: the instance handle, the simulator's
// main window, the simulator version word and the core hot key.
#include "core_module.h"

#include <cstring>
#include <vector>

#include "aircraft_watch.h"
#include "call_module.h"
#include "core_resources.h"
#include "core_window.h"
#include "hotkeys.h"
#include "interface_windows.h"
#include "key_listeners.h"
#include "main_window.h"
#include "menus.h"
#include "motion_objects.h"
#include "packages.h"
#include "player.h"
#include "scripts.h"
#include "shell.h"
#include "sim_imports.h"
#include "sounds.h"
#include "ui_message.h"

namespace neskcore {
namespace {

// Start-up is spread over three steps: `DllMain` keeps the instance handle, `CoreModuleInit` finds
// the main window and the version, sets up menus and network and registers a tick callback, and
// `DeferredInit` does the remaining work when that callback fires. Each step relies on the one
// before: the hot key name is a string resource of the instance, and the subclass goes on the
// window found at init. `deferredRegistered` tells `CoreModuleDeinit` whether the tick ever came.
constexpr char kCoreApplication[] = "NeskCore";
constexpr char kCoreModulePath[] = "Modules\\NeskCore2004";
// Built as (3 << 8) | 0x57: modifiers 1 + 2, then the virtual key of W.
constexpr uint32_t kDefaultHotKeyCode = 0x357;  // Shift+Ctrl+W
constexpr char kSimMainModule[] = ".\\Modules\\Main.DLL";
constexpr DWORD kVersionDataLimit = 2000;

HINSTANCE coreInstance = nullptr;
HWND mainWindow = nullptr;
uint32_t simVersion = kDefaultSimVersion;
KeySet coreHotKey = {kDefaultHotKeyCode, {}};
// True from a successful registration until `DeferredInit` has run or deinit has withdrawn it, so
// the callback is unregistered once.
bool deferredRegistered = false;

uint32_t __stdcall DeferredInit(uint32_t, uint32_t) {
  // Sound output follows the focus: on only when the simulator owns the foreground window.
  DWORD foregroundProcess = 0;
  if (HWND foreground = GetForegroundWindow())
    GetWindowThreadProcessId(foreground, &foregroundProcess);
  if (foregroundProcess == GetCurrentProcessId())
    SoundsOn();
  else
    SoundsOff();

  ProbePlayerModule();
  // The bit is set after the probe call has returned; `CallModule` carries it over from then on,
  // even when a service clears the flags word.
  if (ProbeModule(&NetSlot, 0x200)) NetSlot.Flags |= kSlotAccepted;
  LoadCoreHotKey();
  PrepareUiTextSink();
  // The main window is subclassed only when `LoadPackages` gives a nonzero result.
  if (LoadPackages(kPackageFolder) != 0) InstallMainWindowSubclass(mainWindow);

  // Unregistering itself is what makes this run once; otherwise the whole set-up would repeat on
  // the next tick.
  sim::UnregisterCallback(sim::kCallbackTick, &DeferredInit);
  deferredRegistered = false;
  return 0;
}

}  // namespace

HINSTANCE CoreInstance() { return coreInstance; }
HWND CoreMainWindow() { return mainWindow; }
const KeySet& CoreHotKey() { return coreHotKey; }

uint32_t __stdcall GetCoreVersion() { return kCoreVersion; }
uint32_t __stdcall GetSimVersion() { return simVersion; }
int32_t __stdcall GetServiceLevel(int32_t) { return kServiceLevel; }
int32_t __cdecl ReservedService() { return 0; }

uint32_t ReadProductVersion(const char* path, uint32_t fallback) {
  std::vector<char> data(kVersionDataLimit);
  if (!GetFileVersionInfoA(path, 0, kVersionDataLimit, data.data())) return fallback;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // `info` points into `data`, so it is valid only until this function returns; the length check
  // keeps a short block from being read as the full structure.
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO))
    return fallback;
  return info->dwProductVersionMS;
}

void LoadCoreHotKey() {
  KeySet read = {};
  // Reads into a local set, so a failed read leaves the default code in `coreHotKey`.
  if (ReadKeySet(kCoreApplication, &read, 1) >= 1) {
    coreHotKey = read;
    coreHotKey.name[sizeof coreHotKey.name - 1] = '\0';
    return;
  }
  // No stored key: the default code stays, the name comes from the resources or is left empty, and
  // the pair is written back for the next start to find.
  if (LoadStringA(coreInstance, IDS_HOTKEY_NAME, coreHotKey.name, sizeof coreHotKey.name) <= 0)
    coreHotKey.name[0] = '\0';
  WriteKeySet(kCoreApplication, kCoreModulePath, &coreHotKey, 1);
}

void __stdcall CoreModuleInit() {
  mainWindow = sim::MainWindow();
  simVersion = ReadProductVersion(kSimMainModule, kDefaultSimVersion);
  if (!SetUpMenus()) return;  // without its menu texts the core stays inert
  // The result is ignored, so a missing or failing NeskNET does not stop the deferred set-up.
  NetworkStart(0);
  deferredRegistered = sim::RegisterCallback(sim::kCallbackTick, &DeferredInit);
}

void __stdcall CoreModuleDeinit() {
  if (deferredRegistered) {
    sim::UnregisterCallback(sim::kCallbackTick, &DeferredInit);
    deferredRegistered = false;
  }
  ReleaseKeyListeners();
  RemoveMainWindowSubclass();
  ReleaseInterfaceWindows();
  ReleaseHtmlHelp();
  ReleaseSounds();
  NetworkShutdown();
  ReleaseMenus();
  UnloadPackages();
  ReleaseScripts();
  ReleaseAircraftWatch();
  ReleaseMotionObjects();
  ReleaseUiTextSink();
}

}  // namespace neskcore

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // Stored at attach, before `CoreModuleInit` can run, because window classes and string loads
    // need it; the rest of the set-up stays out of the loader lock.
    neskcore::coreInstance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
