// The stand-in simulator host: start, tick pump, input and shutdown (see sim_host.h).
#include "fs2004/sim_host.h"

#include <atomic>

#include "fs2004/sim_modules.h"
#include "fs2004/sim_state_module.h"

namespace rgw::fs9 {
namespace {

// Runs a simulated session on one thread: Start makes the built-in modules and loads the add-on
// DLLs, Tick advances time and dispatches callbacks, and Shutdown undoes it all. Add-on code
// reaches the host through the linkages of the built-in modules, so those must exist before the
// first DLL loads and outlive the last one. Input is posted to the main window's queue and takes
// effect when a pump runs, normally at the end of a tick. g_current holds the first live host.
std::atomic<SimHost*> g_current{nullptr};

// A key posted for the main window; the pump turns it into WM_KEYDOWN / WM_KEYUP with the
// modifier keys held as given. wParam = virtual key, lParam = modifiers | kKeyUpFlag.
constexpr UINT kPostedKeyMessage = WM_APP + 0x3A1;
constexpr LPARAM kKeyUpFlag = 0x100;

std::string WithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

// A drive prefix or a UNC start counts; a single leading backslash does not, so such a path is
// joined to the simulator folder.
bool IsAbsolute(const std::string& p) {
  return (p.size() >= 2 && p[1] == ':') || (p.size() >= 2 && p[0] == '\\' && p[1] == '\\');
}

// Changes the calling thread's key table only. The right-hand Shift and Control entries keep their
// values.
void SetModifierState(uint32_t modifiers) {
  BYTE keys[256];
  if (!GetKeyboardState(keys)) return;
  auto set = [&](int vk, bool down) { keys[vk] = down ? 0x80 : 0; };
  set(VK_SHIFT, modifiers & 1);
  set(VK_LSHIFT, modifiers & 1);
  set(VK_CONTROL, modifiers & 2);
  set(VK_LCONTROL, modifiers & 2);
  SetKeyboardState(keys);
}

}  // namespace

SimHost::SimHost(const std::string& sim_folder) : SimHost(SimHostOptions{sim_folder, 55}) {}

// periodic_ticks_ is one second in ticks, rounded to nearest: at 55 ms, 1027 / 55 = 18. A 3000 ms
// tick would give 0, so it is raised to 1, which keeps the modulo in Tick from dividing by zero.
SimHost::SimHost(const SimHostOptions& options)
    : sim_folder_(WithBackslash(options.sim_folder)),
      tick_ms_(options.tick_ms ? options.tick_ms : 55),
      periodic_ticks_((1000 + tick_ms_ / 2) / tick_ms_ ? (1000 + tick_ms_ / 2) / tick_ms_ : 1),
      callbacks_(trace_),
      profiles_(trace_),
      window_(*this),
      loader_(trace_, [this](uint32_t id) { return SimModuleLinkage(id); }) {
  SimHost* expected = nullptr;
  if (!g_current.compare_exchange_strong(expected, this))
    trace_.Add("error", "a second simulator host in one process; entries reach the first");
  loader_.SetBeforeFree([this](HMODULE m) { OnModuleFreed(m); });
}

SimHost::~SimHost() {
  Shutdown();
  SimHost* self = this;
  // Clears the pointer only if it is this host, so destroying a second host leaves the first one
  // current.
  g_current.compare_exchange_strong(self, nullptr);
}

SimHost* SimHost::Current() { return g_current.load(); }

// The lookup result is dereferenced unchecked, so call this only while the modules exist, between
// a successful Start and Shutdown.
SimStateModule& SimHost::state() { return *Module<SimStateModule>(kSimStateModule); }

SimModule* SimHost::FindModule(uint32_t module_id) const {
  for (const auto& m : modules_)
    if (m->id() == module_id) return m.get();
  return nullptr;
}

const Linkage* SimHost::SimModuleLinkage(uint32_t module_id) const {
  SimModule* m = FindModule(module_id);
  return m ? m->linkage() : nullptr;
}

// The extension is appended to absolute paths too, so callers pass names without one: "Shared"
// with the profile selector becomes Shared.CFG in the simulator folder. An unknown selector gives
// an empty string.
std::string SimHost::ResolvePath(const std::string& path, uint32_t selector) const {
  const char* ext = selector == kModuleFileSelector    ? ".DLL"
                    : selector == kProfileFileSelector ? ".CFG"
                                                       : nullptr;
  if (!ext) return "";
  return (IsAbsolute(path) ? path : sim_folder_ + path) + ext;
}

bool SimHost::Start() {
  if (started_) return true;
  trace_.Add("sim", "start folder=%s tick_ms=%u", sim_folder_.c_str(), tick_ms_);
  if (!window_.Create()) {
    trace_.Add("error", "main window cannot be created (error %lu)", GetLastError());
    return false;
  }
  try {
    for (const auto& row : SimModuleTable()) modules_.push_back(row.make(*this));
  } catch (const std::exception& e) {
    trace_.Add("error", "simulator module cannot be made: %s", e.what());
    modules_.clear();
    window_.Destroy();
    return false;
  }
  // The simulator runs in its own folder: modules open ".\Modules\Main.DLL" and other paths
  // relative to the current folder.
  char previous[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, previous);
  // A result of MAX_PATH or more means the buffer was too small and holds no usable path; the
  // empty string then makes Shutdown skip the restore.
  previous_folder_ = (n > 0 && n < MAX_PATH) ? previous : "";
  if (!SetCurrentDirectoryA(sim_folder_.c_str()))
    trace_.Add("error", "cannot change to the simulator folder (error %lu)", GetLastError());
  started_ = true;
  quit_requested_ = false;
  int count = loader_.LoadFolder(sim_folder_ + "Modules");
  trace_.Add("sim", "started modules=%d", count);
  return true;
}

void SimHost::Shutdown() {
  if (!started_) return;
  trace_.Add("sim", "shutdown ticks=%llu", static_cast<unsigned long long>(tick_count_));
  // Unloading comes first because a module's deinit still calls host entries, for example to
  // unregister its callbacks.
  loader_.UnloadAll();
  callbacks_.Clear();
  window_.Destroy();
  PumpMessages();
  modules_.clear();
  started_ = false;
  if (!previous_folder_.empty()) SetCurrentDirectoryA(previous_folder_.c_str());
}

void SimHost::OnModuleFreed(HMODULE module) {
  for (const auto& m : modules_) m->OnModuleFreed(module);
  // Must happen before the library is freed, or the next dispatch would jump into unmapped code.
  size_t n = callbacks_.RemoveInModule(module);
  if (n)
    trace_.Add("error", "%u callback(s) of an unloaded module were still registered; removed",
               static_cast<unsigned>(n));
}

void SimHost::Tick() {
  if (!started_) return;
  ++tick_count_;
  SimStateModule& s = state();
  s.Field<uint32_t>(simstate::kTickCounter) = static_cast<uint32_t>(tick_count_);
  uint16_t frame_time = fixed_frame_time_;
  if (!frame_time) {
    // Exact over time: the sum of all frame-time words is tick_count x tick_ms x 1536 / 1000.
    uint64_t before = frame_time_accumulated_ / 1000;
    // Carrying the remainder avoids drift: 55 ms adds 84480 per tick, giving frame times of 84,
    // 84, then 85.
    frame_time_accumulated_ += static_cast<uint64_t>(tick_ms_) * simstate::kFrameTimeUnitsPerSecond;
    frame_time = static_cast<uint16_t>(frame_time_accumulated_ / 1000 - before);
  }
  s.Field<uint16_t>(simstate::kFrameTime) = frame_time;

  for (const auto& m : modules_) m->OnTick();
  callbacks_.Dispatch(kCallbackTick);
  if (tick_count_ % periodic_ticks_ == 0) callbacks_.Dispatch(kCallbackPeriodic);
  callbacks_.Dispatch(kCallbackFrame);
  callbacks_.Dispatch(kCallbackSceneryProcess);
  // Iterates over a copy, so a callback that changes the list cannot invalidate the loop.
  std::vector<uint32_t> objects = scenery_objects_;
  for (uint32_t object : objects) callbacks_.Dispatch(kCallbackSceneryObject, object, 0);
  window_.RefreshView();
  PumpMessages();
}

void SimHost::RunTicks(int count) {
  for (int i = 0; i < count && started_; ++i) Tick();
}

void SimHost::PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit_requested_ = true;
      // Keeps draining, so messages queued behind WM_QUIT are still dispatched.
      continue;
    }
    bool posted_key = msg.message == kPostedKeyMessage && msg.hwnd == window_.handle();
    if (posted_key) {
      bool up = (msg.lParam & kKeyUpFlag) != 0;
      uint32_t modifiers = static_cast<uint32_t>(msg.lParam & 3);
      // Set before TranslateMessage, which reads the key state to choose the character.
      SetModifierState(modifiers);
      UINT scan = MapVirtualKeyA(static_cast<UINT>(msg.wParam), MAPVK_VK_TO_VSC);
      msg.message = up ? WM_KEYUP : WM_KEYDOWN;
      // Standard key layout: repeat count 1, scan code in bits 16 to 23, and bits 30 and 31 set on
      // release. Scan code 0x3B gives 0x003B0001 down and 0xC03B0001 up.
      msg.lParam = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16) | (up ? 0xC0000000 : 0);
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (posted_key) SetModifierState(0);
  }
  if (window_.closed()) quit_requested_ = true;
}

void SimHost::PostKey(UINT virtual_key, uint32_t modifiers) {
  // The mask keeps stray modifier bits from being read as kKeyUpFlag.
  PostMessageA(window_.handle(), kPostedKeyMessage, virtual_key, modifiers & 3);
}

void SimHost::PostKeyUp(UINT virtual_key, uint32_t modifiers) {
  PostMessageA(window_.handle(), kPostedKeyMessage, virtual_key, (modifiers & 3) | kKeyUpFlag);
}

void SimHost::PostMenuCommand(WORD command_id) {
  PostMessageA(window_.handle(), WM_COMMAND, MAKEWPARAM(command_id, 0), 0);
}

}  // namespace rgw::fs9
