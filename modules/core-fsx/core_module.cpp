// The FSX core's life cycle. The outside loader calls `Init` with its start record: the core
// keeps the log routines, the install root and the loader's version words, checks the
// simulator build, starts the network side, opens SimConnect and registers the deferred
// set-up on the every-frame callback. The deferred set-up runs once: sounds, menu, hot key,
// sound device, the message sink, the scene module, the link files and the main-window
// subclass. `Deinit` undoes whatever stands, in a fixed order, so that it also copes with an
// `Init` that stopped half-way.
#include "core_module.h"

#include <windows.h>

#include <cstring>

#include "core_log.h"
#include "core_parts.h"
#include "core_state.h"
#include "module_loader.h"
#include "net_module.h"
#include "sim_bindings.h"
#include "window_subclass.h"

namespace nscx {

CoreState Core;

namespace {

constexpr char kSceneModulePath[] = "$bin\\NeskChorX_AP.dll";
constexpr char kSimConnectName[] = "NeskCore";

void __stdcall DispatchRoutine(const rgw::fsx::SimConnectRecv*, uint32_t, void*) {}

bool SimulatorInForeground() {
  HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  if (foreground) GetWindowThreadProcessId(foreground, &process);
  return foreground && process == GetCurrentProcessId();
}

}  // namespace

uint32_t __stdcall GetCoreVersion() { return kCoreVersion; }

uint32_t __stdcall GetSimVersion(uint32_t* out) {
  if (out) {
    *out = Core.SimBuild;
    return Core.LoaderWord;
  }
  return (Core.LoaderWord & 0xFFFF0000u) | (Core.SimBuild >> 16);
}

void __stdcall DeferredInit(uint32_t, uint32_t) {
  if (Core.DeferredDone) return;
  Core.DeferredDone = true;
  Log(kLogInfo, "DeferredInit entered");
  if (SimulatorInForeground())
    SoundReset();
  else
    SetSoundPhase(0);
  if (CreateCoreMenu() == 0) {
    LoadCoreHotKey();
    SoundInit();
    PrepareUiSink();
    LoadModule(kSceneModulePath, &Core.SceneModuleHeader, Core.RootPath);
    if (LoadLinkFiles() != 0)
      SubclassWindow(Core.MainWindow, &MainWindowProc, &Core.PreviousWindowProc);
  }
  sim::UnregisterCallback(rgw::fsx::kEveryFrame, &DeferredInit);
}

}  // namespace nscx

using namespace nscx;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    Core.Instance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" int32_t __stdcall Init(const rgw::fsx::CoreStartInfo* info) {
  if (!info) return -1;
  Core.LogRoutine = reinterpret_cast<rgw::fsx::LogRoutineFn>(info->LogRoutine);
  Core.LogFormatRoutine = reinterpret_cast<rgw::fsx::LogFormatRoutineFn>(info->LogFormatRoutine);
  Log(kLogInfo, "NSCX Init entered");
  // Every name the core builds from the root takes the whole root: a root that the settings
  // path would not hold whole (or one without its NUL in the record) is refused, rather than
  // cut into another folder's name.
  const size_t rootLength = strnlen(info->RootPath, sizeof info->RootPath);
  if (rootLength > kMaxRootLength) {
    Log(kLogError, "ROOT PATH TOO LONG: NeskCore stopped.");
    return -1;
  }
  std::memcpy(Core.RootPath, info->RootPath, rootLength);
  Core.RootPath[rootLength] = '\0';
  RootName(kSettingsName, Core.SettingsPath);
  // The simulator's main window, from FSX's own libraries when they are in the process.
  if (sim::BindSimLibraries()) {
    uint32_t window = 0, second = 0;
    sim::Api13(sim::Word(&window), sim::Word(&second));
    Core.MainWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
  }
  Core.LoaderWord = info->LoaderWord;
  Core.SimBuild = info->SimBuild;
  // Without FSX's own libraries in the process this is no simulator the core can run in.
  if (!sim::SimLibrariesBound() || Core.SimBuild != kSupportedSimBuild) {
    Log(kLogError, "NON-COMPATIBLE FS X VERSION: NeskCore stopped.");
    return -1;
  }
  StartNetModule(0);
  uint32_t handle = 0;
  if (sim::SimConnectOpen(&handle, kSimConnectName) != 0) {
    Log(kLogError, "FAILED SimConnect Open()");
    return -1;
  }
  Core.SimConnect = handle;
  sim::SimConnectCallDispatch(Core.SimConnect, &DispatchRoutine, nullptr);
  sim::RegisterCallback(rgw::fsx::kEveryFrame, &DeferredInit);
  return 0;
}

extern "C" void __stdcall Deinit() {
  Log(kLogInfo, "NSCX Deinit entered");
  if (!sim::SimLibrariesBound()) return;  // Init stopped before anything was set up
  if (Core.SimConnect) {
    sim::SimConnectClose(Core.SimConnect);
    Core.SimConnect = 0;
  }
  sim::ReleaseSimConnect();
  // A deferred set-up that never ran must not stay registered with a library about to go.
  if (!Core.DeferredDone) sim::UnregisterCallback(rgw::fsx::kEveryFrame, &DeferredInit);
  sim::ListRelease(&Core.KeyDownListeners);
  sim::ListRelease(&Core.KeyUpListeners);
  RestoreWindow(Core.MainWindow, &MainWindowProc, &Core.PreviousWindowProc);
  ReleaseUserInterface();
  SoundShutdown();
  StopNetModule();
  RemoveCoreMenu();
  UnloadLinkFiles();
  UnloadHeader(&Core.SceneModuleHeader);
  Core.SceneModuleHeader = nullptr;
  StopScriptRunner();
  StopAircraftWatch();
  StopDisplayObjects();
}
