// The stand-in FSX's life cycle: the FSX folder, NeskCoreX's part (load the core module, the
// start record, Init and Deinit), the log routines of the start record, the tick pump and the
// entry point that every stand-in library calls (see fsx_host.h).
#include "fsx/fsx_host.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "simcommon/folder_files.h"

namespace rgw::fsx {
namespace {

// The host built last. Routines called by the module carry no host pointer, so they find their
// host here and do nothing when it is null.
FsxHost* g_current = nullptr;

// The stand-in libraries laid out at the FSX folder's root: {built file, name in FSX}.
constexpr const char* kLibraries[][2] = {
    {"SimConnect.dll", "SimConnect.dll"}, {"api.dll", "api.dll"},
    {"g3d.dll", "g3d.dll"},               {"sim1.dll", "sim1.dll"},
    {"simscheduler.dll", "simscheduler.dll"}, {"util.dll", "util.dll"},
    {"window.dll", "window.dll"},
};

// Removes the whole run of trailing line ends, so "text\r\n" becomes "text" and each log message
// fits one trace entry.
std::string StripLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void __stdcall LogRoutine(const char* text, int level) {
  if (FsxHost* h = FsxHost::Current())
    h->trace().Add("log", "%d %s", level, text ? StripLineEnd(text).c_str() : "(null)");
}

// The Windows message formatter's inserts (%1, %2!08X!, ...); every insert is one 32-bit word.
void __cdecl LogFormatRoutine(const char* format, int level, ...) {
  FsxHost* h = FsxHost::Current();
  if (!h) return;
  if (!format) {
    h->trace().Add("error", "log format routine called with a null format");
    return;
  }
  va_list args;
  va_start(args, level);
  // With the argument-array flag FormatMessageA expects an array of pointer-sized values instead
  // of a live va_list, so the words are copied out first. Nine slots cover %1 to %9.
  DWORD_PTR inserts[9];
  for (auto& insert : inserts) insert = va_arg(args, uint32_t);
  va_end(args);
  char buffer[2048];
  // A message that does not fit the buffer fails as a whole and is traced as an error with its raw
  // format, rather than being cut.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, format, 0,
                           0, buffer, sizeof buffer, reinterpret_cast<va_list*>(inserts));
  if (n == 0) {
    h->trace().Add("error", "log format '%s' could not be formatted (%lu)", format,
                   GetLastError());
    return;
  }
  h->trace().Add("log", "%d %s", level, StripLineEnd(std::string(buffer, n)).c_str());
}

// Only records commands and key presses; every message still goes on to the default handling.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_COMMAND || message == WM_KEYDOWN) {
    if (FsxHost* h = FsxHost::Current())
      h->trace().Add("mainwindow", "message %04X %08lX", message, static_cast<unsigned long>(w));
  }
  return DefWindowProcA(window, message, w, l);
}

uint32_t __stdcall DrawTargetRoutine() {
  FsxHost* h = FsxHost::Current();
  return h ? h->draw_target() : 0;
}

// Only slot 9 is filled. A module reaches it through the frame's object and calls it to learn the
// draw target.
constexpr DrawTargetFn kDrawObjectRoutines[10] = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr,
                                                   &DrawTargetRoutine};

}  // namespace

// The simulator's own routines of the user aircraft and its description object.
struct AircraftRoutines {
  static uint32_t __stdcall Frame(void* object, double) {
    FsxHost* h = FsxHost::Current();
    // Calls made with any object other than this host's aircraft return 0 and are not counted.
    if (!h || object != &h->aircraft_) return 0;
    ++h->aircraft_frames_;
    return h->aircraft_frame_result_;
  }
  static uint32_t __stdcall Description(void* object) {
    FsxHost* h = FsxHost::Current();
    return h && object == &h->aircraft_ ? reinterpret_cast<uint32_t>(&h->description_) : 0;
  }
  static uint32_t __stdcall Text(void* description, uint32_t number, char* buffer,
                                 uint32_t room, uint32_t) {
    FsxHost* h = FsxHost::Current();
    // The title is the only text answered; another number, a foreign object or a missing buffer
    // gives 0.
    if (!h || description != &h->description_ || number != kAircraftTitleText || !buffer ||
        room == 0)
      return 0;
    // The room includes the terminating zero: a title of 10 characters in a room of 8 is cut to 7,
    // and the call still returns 1.
    const size_t n = std::min<size_t>(h->aircraft_title_.size(), room - 1);
    memcpy(buffer, h->aircraft_title_.data(), n);
    buffer[n] = '\0';
    return 1;
  }
};

// Gives the address the constructor puts in the aircraft's frame entry, so it can be compared with
// what the table holds later.
AircraftFrameFn FsxHost::own_aircraft_frame() { return &AircraftRoutines::Frame; }

// The objects and tables wired here point at this host's own members, so a host has to stay at one
// address for its whole life.
FsxHost::FsxHost() {
  g_current = this;
  draw_object_.routines = kDrawObjectRoutines;
  draw_frame_.object = &draw_object_;
  aircraft_routines_[kAircraftFrameEntry] = reinterpret_cast<void*>(&AircraftRoutines::Frame);
  aircraft_routines_[kAircraftDescriptionEntry] =
      reinterpret_cast<void*>(&AircraftRoutines::Description);
  description_routines_[kDescriptionTextEntry] = reinterpret_cast<void*>(&AircraftRoutines::Text);
  description_.routines = description_routines_;
  aircraft_.routines = aircraft_routines_;
  aircraft_.status = &aircraft_status_;
}

// The order matters. Stop comes first because Deinit may still call the libraries and find the
// host through Current(). The working directory is restored and the libraries are freed before the
// folder is removed, since Windows will not delete a current directory or a loaded DLL.
FsxHost::~FsxHost() {
  Stop();
  if (main_window_) DestroyWindow(main_window_);
  if (!previous_directory_.empty()) SetCurrentDirectoryA(previous_directory_.c_str());
  for (auto it = libraries_.rbegin(); it != libraries_.rend(); ++it) FreeLibrary(*it);
  if (!temp_folder_.empty()) simcommon::RemoveTree(temp_folder_);
  // A newer host may have taken over the pointer, and it must not be cleared for that one.
  if (g_current == this) g_current = nullptr;
}

FsxHost* FsxHost::Current() { return g_current; }

bool FsxHost::CreateMainWindow() {
  static const char* kClass = "RgwFsxSimMain";
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);  // fails harmlessly when a previous host registered it
  // Created without WS_VISIBLE, so it stays hidden; it serves as a handle for modules and a target
  // for messages.
  main_window_ = CreateWindowA(kClass, "Stand-in FSX", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  return main_window_ != nullptr;
}

// Must succeed before Start. A failure part way leaves the folder and the libraries loaded so far
// to the destructor.
bool FsxHost::Prepare() {
  temp_folder_ = simcommon::MakeTempFolder("rgwfsx");
  if (temp_folder_.empty()) return false;
  // The trailing backslash is part of the path, because file names are appended to it directly and
  // modules receive it in that form.
  sim_path_ = temp_folder_ + "\\";
  for (const auto& lib : kLibraries) {
    std::string source = simcommon::FindSupportFile(lib[0]);
    std::string target = sim_path_ + lib[1];
    if (source.empty() || !CopyFileA(source.c_str(), target.c_str(), FALSE)) {
      trace_.Add("error", "stand-in library %s not found", lib[0]);
      return false;
    }
    // Loaded by full path before any core module, so the module's imports of the same names bind
    // to these copies.
    HMODULE library = LoadLibraryA(target.c_str());
    if (!library) {
      trace_.Add("error", "stand-in library %s does not load (%lu)", lib[1], GetLastError());
      return false;
    }
    libraries_.push_back(library);
  }
  auto data = [](const char* name, int ordinal) {
    return reinterpret_cast<uint8_t*>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA(name), MAKEINTRESOURCEA(ordinal))));
  };
  state_ = reinterpret_cast<SimState*>(data("api.dll", kSimStateOrdinal));
  uint8_t* g3d = data("g3d.dll", kG3dDrawOrdinal);
  if (!state_ || !g3d) return false;
  // The eye record and viewer distance are found by fixed distances from the g3d draw export, and
  // stay valid only while that library is loaded.
  eye_ = reinterpret_cast<EyeRecord*>(g3d + kEyeRecordOffset);
  viewer_distance_ = reinterpret_cast<float*>(g3d + kViewerDistanceOffset);
  if (!simcommon::MakeAll(root_path() + "bin")) return false;
  // FSX runs in its own folder: modules name its libraries as ".\G3D.DLL".
  char current[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, current);
  // When the buffer is too small, the call returns the size it needs, at least MAX_PATH; the
  // directory is then left unrecorded and is not restored later.
  if (n > 0 && n < MAX_PATH) previous_directory_ = current;
  SetCurrentDirectoryA(sim_path_.c_str());
  return CreateMainWindow();
}

// Returns true once Init has been called, even if Init reported failure; init_result_ holds its
// answer. One module at a time: a second Start is refused until Stop.
bool FsxHost::Start(const std::string& module_source, uint32_t sim_build) {
  if (sim_path_.empty() || module_) return false;
  // With no separator find_last_of returns npos, and adding 1 wraps it to 0, so a bare file name
  // is kept whole. "out\core.dll" gives "core.dll".
  std::string file = module_source.substr(module_source.find_last_of("\\/") + 1);
  std::string target = root_path() + "bin\\" + file;
  if (!CopyFileA(module_source.c_str(), target.c_str(), FALSE)) {
    trace_.Add("error", "cannot copy %s", module_source.c_str());
    return false;
  }
  // FSX's libraries come from the FSX folder, as they would in the simulator's process.
  SetDllDirectoryA(sim_path_.c_str());
  module_ = LoadLibraryA(target.c_str());
  // Put back to the default search order at once, so that later loads in this process are not
  // affected.
  SetDllDirectoryA(nullptr);
  if (!module_) {
    trace_.Add("error", "load %s failed: error %lu", file.c_str(), GetLastError());
    return false;
  }
  trace_.Add("load", "%s", file.c_str());
  auto init = reinterpret_cast<InitFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(kInitOrdinal))));
  deinit_ = reinterpret_cast<DeinitFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(kDeinitOrdinal))));
  // Both entries are required. On refusal the module is unloaded and the members are cleared,
  // which lets Start be tried again.
  if (!init || !deinit_) {
    trace_.Add("error", "%s lacks Init (ordinal 2) or Deinit (ordinal 1)", file.c_str());
    FreeLibrary(module_);
    module_ = nullptr;
    deinit_ = nullptr;
    return false;
  }
  start_info_ = {};
  start_info_.LoaderWord = kLoaderWord;
  start_info_.SimBuild = sim_build;
  start_info_.LogRoutine = reinterpret_cast<uint32_t>(&LogRoutine);
  start_info_.LogFormatRoutine = reinterpret_cast<uint32_t>(&LogFormatRoutine);
  // A preset root is copied as raw bytes over the full field, so it may fill it with no
  // terminator. It serves one start and is then dropped.
  if (start_root_) {
    memcpy(start_info_.RootPath, start_root_->data(),
           std::min(start_root_->size(), sizeof start_info_.RootPath));
    start_root_.reset();
  } else {
    std::string root = root_path();
    // One byte less than the field is copied, so the zero left by clearing the record always ends
    // the text.
    memcpy(start_info_.RootPath, root.c_str(),
           std::min(root.size(), sizeof start_info_.RootPath - 1));
  }
  // Set before the call, so Stop runs Deinit even when Init reports failure.
  init_called_ = true;
  init_result_ = init(&start_info_);
  trace_.Add("init", "%s result %d", file.c_str(), init_result_);
  return true;
}

// Does nothing without a loaded module, so the destructor can call it after an explicit Stop.
// Deinit has to run before FreeLibrary because its code lives in the module.
void FsxHost::Stop() {
  if (!module_) return;
  if (init_called_ && deinit_) {
    deinit_();
    trace_.Add("deinit", "called");
  }
  FreeLibrary(module_);
  trace_.Add("unload", "core module");
  module_ = nullptr;
  deinit_ = nullptr;
  init_called_ = false;
}

void FsxHost::RunCallbacks(uint32_t kind) {
  auto it = callbacks_.find(kind);
  if (it == callbacks_.end()) return;
  std::vector<CallbackFn> routines = it->second;  // a routine may (un)register during the call
  // The second argument depends on the kind: the three drawn kinds receive the address of
  // draw_frame_, the others their own kind number.
  const bool drawn = kind == kDrawnFrame17 || kind == kDrawnFrame13 || kind == kDrawnFrame12;
  for (CallbackFn routine : routines)
    routine(tick_, drawn ? reinterpret_cast<uint32_t>(&draw_frame_) : kind);
}

// One simulated frame, in a fixed order. Kind 17 runs before kind 13 because a module may look up
// the draw target in the first and draw into it in the second.
void FsxHost::Tick() {
  ++tick_;
  if (aircraft_loaded_) {
    // Read from the table on every tick, so a module that replaces the entry has its own routine
    // called from the next frame on.
    auto frame = reinterpret_cast<AircraftFrameFn>(aircraft_routines_[kAircraftFrameEntry]);
    if (frame) {
      const uint32_t result = frame(&aircraft_, kTickMs / 1000.0);
      trace_.Add("aircraft", "frame result %u", result);
    }
  }
  RunCallbacks(kEveryFrame);
  if (tick_ % kSteadyTimerTicks == 0) RunCallbacks(kSteadyTimer);
  RunCallbacks(kFrequent);
  RunCallbacks(kDrawnFrame17);
  RunCallbacks(kDrawnFrame13);
  RunCallbacks(kDrawnFrame12);
  text_windows_.Expire();
  MSG msg;
  // Drains the messages waiting for this thread without blocking, so posted commands and keys are
  // handled within the tick.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

size_t FsxHost::callback_count(uint32_t kind) const {
  // Uses find rather than indexing, so asking about an unknown kind does not create an empty
  // entry.
  auto it = callbacks_.find(kind);
  return it == callbacks_.end() ? 0 : it->second.size();
}

void FsxHost::QueueEvent(uint32_t event_id, uint32_t data) {
  // The event waits in events_ until the module next calls its dispatch, and closing the
  // connection discards it.
  events_.push_back({sizeof(SimConnectRecv), 1, kRecvEvent, event_id, data});
}

uint32_t FsxHost::Call(int library, int ordinal, const uint32_t* args, int count) {
  static const uint32_t kNone[1] = {0};
  // Gives calls without arguments one readable zero word, so a case that looks at args[0] does not
  // read through null.
  if (!args) args = kNone;
  (void)count;
  switch (library) {
    case kSimConnect: return CallSimConnect(ordinal, args);
    case kApi: return CallApi(ordinal, args);
    default: return CallOther(library, ordinal, args);
  }
}

}  // namespace rgw::fsx

// The entry point of the stand-in libraries (facade_forward.h), exported by the loading program.
extern "C" __declspec(dllexport) uint32_t __cdecl FsxSimCall(int library, int ordinal,
                                                             const uint32_t* args, int count) {
  // Libraries can be called while no host exists, for example after its destruction; such calls
  // get 0.
  rgw::fsx::FsxHost* host = rgw::fsx::FsxHost::Current();
  return host ? host->Call(library, ordinal, args, count) : 0;
}
