/*
 * Runs a simulator host on a temporary folder holding the core module, records what reaches the
 * exported text sink, and answers modal dialogs from a thread timer. CoreSim makes its folder on
 * construction, so a test can write files there before Start changes the current directory and
 * creates the host. The accessors that go through the host need a successful Start before them and
 * no Shutdown since. The watcher pointer and the sink's calls and result belong to the whole
 * program, so what one test leaves there is still there for the next.
 */
#include "core_fixture.h"

#include <algorithm>
#include <set>

using namespace rgw::fs9;

// The text sink NeskCore finds in the simulator's program (exported undecorated, see the
// test's link options).
extern "C" __declspec(dllexport) int32_t __stdcall NeskUiTextSink(const char* text, uint32_t a,
                                                                    uint32_t b);

namespace coretest {
namespace {
int32_t sinkResult = 1;
DialogWatcher* watcher = nullptr;

std::string WindowText(HWND window) {
  char text[2048] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

BOOL CALLBACK CollectButton(HWND child, LPARAM lParam) {
  char cls[32] = {};
  GetClassNameA(child, cls, sizeof cls);
  const LONG style = GetWindowLongA(child, GWL_STYLE);
  // Group boxes share the class "Button". The button type is a value in the low style bits, not a
  // flag, so it is masked out before the comparison.
  if (lstrcmpiA(cls, "Button") == 0 && (style & BS_TYPEMASK) != BS_GROUPBOX)
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(child);
  return TRUE;
}

BOOL CALLBACK CollectControl(HWND child, LPARAM lParam) {
  reinterpret_cast<SeenDialog*>(lParam)->controls.push_back({GetDlgCtrlID(child), WindowText(child)});
  return TRUE;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM lParam) {
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK WatchTimer(HWND, UINT, UINT_PTR, DWORD) {
  // KillTimer leaves WM_TIMER messages that are already queued, so a tick can still come after the
  // destructor has cleared the pointer.
  if (!watcher) return;
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  SeenDialog seen;
  seen.caption = WindowText(dialog);
  if (HWND text = GetDlgItem(dialog, 1001)) {
    seen.text = WindowText(text);
    seen.centred = (GetWindowLongA(text, GWL_STYLE) & SS_TYPEMASK) == SS_CENTER;
  }
  std::vector<HWND> buttons;
  EnumChildWindows(dialog, &CollectButton, reinterpret_cast<LPARAM>(&buttons));
  // EnumChildWindows goes by Z order, so the buttons are sorted by their left edge on the screen.
  std::sort(buttons.begin(), buttons.end(), [](HWND l, HWND r) {
    RECT a, b;
    GetWindowRect(l, &a);
    GetWindowRect(r, &b);
    return a.left < b.left;
  });
  for (HWND button : buttons)
    seen.buttons.push_back({GetDlgCtrlID(button), WindowText(button),
                            (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0,
                            IsWindowEnabled(button) != FALSE});
  EnumChildWindows(dialog, &CollectControl, reinterpret_cast<LPARAM>(&seen));
  RECT client, unit = {0, 0, 4, 8};
  GetClientRect(dialog, &client);
  MapDialogRect(dialog, &unit);
  // MapDialogRect turned 4 by 8 dialog units into pixels. If 4 units are 6 pixels, a client width
  // of 300 gives 300 * 4 / 6 = 200 units.
  seen.units = {client.right * 4 / unit.right, client.bottom * 8 / unit.bottom};
  watcher->seen.push_back(seen);
  int id = watcher->choose ? watcher->choose(seen) : 0;
  if (id == 0) id = IDCANCEL;
  // Posted messages are retrieved before WM_TIMER, so the dialog gets this command before another
  // tick can read it again.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}
}  // namespace

std::vector<SinkCall>& SinkCalls() {
  static std::vector<SinkCall> calls;
  return calls;
}
void SetSinkResult(int32_t result) { sinkResult = result; }

std::vector<SeenButton> SeenDialog::Shown() const {
  std::vector<SeenButton> shown;
  for (const auto& b : buttons)
    if (b.visible) shown.push_back(b);
  return shown;
}

DialogWatcher::DialogWatcher(std::function<int(const SeenDialog&)> c) : choose(std::move(c)) {
  watcher = this;
  // Without a window SetTimer picks the id itself, and KillTimer needs that returned id.
  timer_ = SetTimer(nullptr, 0, 10, &WatchTimer);
}
DialogWatcher::~DialogWatcher() {
  KillTimer(nullptr, timer_);
  watcher = nullptr;
}

CoreSim::CoreSim() : folder_(SimFolder::CreateTemp()) {
  GetCurrentDirectoryA(sizeof previousFolder_, previousFolder_);
  folder_.AddModule(NESKCORE_DLL);
  folder_.MakeFolders("Neskora");
}

CoreSim::~CoreSim() {
  // The host ends while its folder is still current. The old directory is restored before folder_
  // is destroyed, because Windows does not remove a process's current directory.
  Shutdown();
  SetCurrentDirectoryA(previousFolder_);
}

bool CoreSim::Start() {
  SetCurrentDirectoryA(folder_.path().c_str());
  sim_ = std::make_unique<SimHost>(folder_.path());
  return sim_->Start() && linkage() != nullptr;
}

void CoreSim::Shutdown() {
  if (sim_) sim_->Shutdown();
  sim_.reset();
}

const LoadedModule* CoreSim::core() const {
  return sim_->loader().Find(sim_->loader().FindById(kNeskCoreModuleId));
}

const neskcore::CoreLinkage* CoreSim::linkage() const {
  return reinterpret_cast<const neskcore::CoreLinkage*>(
      sim_->loader().FindById(kNeskCoreModuleId));
}

uint8_t* CoreSim::state() {
  return reinterpret_cast<uint8_t*>(const_cast<Linkage*>(sim_->SimModuleLinkage(kSimStateModule)));
}

std::string CoreSim::ReadSetting(const char* section, const char* key) const {
  char text[512] = {};
  // The default tells an absent key, read as "<missing>", from a key with an empty value, read as
  // "".
  GetPrivateProfileStringA(section, key, "<missing>", text, sizeof text, CoreSettings().c_str());
  return text;
}

}  // namespace coretest

extern "C" int32_t __stdcall NeskUiTextSink(const char* text, uint32_t a, uint32_t b) {
  coretest::SinkCalls().push_back({text, a, b});
  return coretest::sinkResult;
}
