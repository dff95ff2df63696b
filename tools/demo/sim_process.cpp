// The session's desktop and the simulator's child process.
#include "sim_process.h"

#include <winsock2.h>
#include <psapi.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "fs2004/main_window.h"
#include "link/win_handles.h"
#include "wait_until.h"

namespace rgw::demo {

// The process id keeps two sessions running at once apart, and the suffix tells one session's
// desktops apart. Process 1234 with suffix "sim" gives "rgw-session-1234-sim", and as full name
// "WinSta0\rgw-session-1234-sim", the station\desktop form that lpDesktop takes at a process
// start.
SessionDesktop::SessionDesktop(const std::string& suffix) {
  char name[96];
  std::snprintf(name, sizeof name, "rgw-session-%lu-%s", GetCurrentProcessId(), suffix.c_str());
  desk_ = CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  char station[128] = "WinSta0";
  DWORD needed = 0;
  GetUserObjectInformationA(GetProcessWindowStation(), UOI_NAME, station, sizeof station, &needed);
  name_ = name;
  fullName_ = std::string(station) + "\\" + name;
}

SessionDesktop::~SessionDesktop() {
  if (desk_) CloseDesktop(desk_);
}

void SessionDesktop::RunOn(const std::function<void()>& fn) const {
  // Each thread opens a handle of its own: Wine closes a thread's desktop handle when the
  // thread ends, so the handle that made the desktop is never given to a thread.
  std::thread worker([&] {
    // If the desktop cannot be opened, fn still runs, on the desktop the thread already had.
    if (HDESK own = OpenDesktopA(name_.c_str(), 0, FALSE, GENERIC_ALL)) SetThreadDesktop(own);
    fn();
  });
  // The join makes the call synchronous, so fn may use the caller's locals by reference.
  worker.join();
}

// A process still running is ended here, so it does not outlive this object.
SimProcess::~SimProcess() {
  if (info_.hProcess) {
    if (Running()) Kill();
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
  }
}

bool SimProcess::Start(const std::string& program, const std::string& arguments,
                       const std::string& desktop, DWORD* error, const std::string& folder) {
  std::string command = "\"" + program + "\" " + arguments;
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  std::string desk = desktop;
  // An empty name leaves lpDesktop null, and the child then inherits this process's desktop.
  if (!desk.empty()) start.lpDesktop = desk.data();
  if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &start, &info_)) {
    if (error) *error = GetLastError();
    // A null hProcess is what the other methods take as "no process", so a failed start must leave
    // none.
    info_ = {};
    return false;
  }
  return true;
}

bool SimProcess::Running() const {
  return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

std::vector<std::string> SimProcess::LoadedModules() const {
  std::vector<std::string> names;
  // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
  // path.
  for (const std::string& path : LoadedModulePaths()) names.push_back(path.substr(path.find_last_of('\\') + 1));
  return names;
}

std::vector<std::string> SimProcess::LoadedModulePaths() const {
  std::vector<std::string> paths;
  if (!info_.hProcess) return paths;
  HMODULE modules[512];
  DWORD bytes = 0;
  if (!EnumProcessModules(info_.hProcess, modules, sizeof modules, &bytes)) return paths;
  // `bytes` is the size needed for all modules and can exceed the array, hence the second bound.
  for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
    char path[MAX_PATH];
    if (GetModuleFileNameExA(info_.hProcess, modules[i], path, sizeof path)) paths.push_back(path);
  }
  return paths;
}

size_t SimProcess::PrivateBytes() const {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  if (!info_.hProcess ||
      !GetProcessMemoryInfo(info_.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters))
    return 0;
  // Wine leaves PrivateUsage 0; the commit charge is the same count of private bytes.
  return counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
}

namespace {
// `found` points to the caller's HWND; returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindMainWindow(HWND w, LPARAM found) {
  char name[64] = {};
  GetClassNameA(w, name, sizeof name);
  if (lstrcmpA(name, fs9::kMainWindowClass) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = w;
  return FALSE;
}
}  // namespace

HWND SimProcess::MainWindow() const {
  // The main window belongs to the program's main thread, which runs the ticks.
  HWND window = nullptr;
  EnumThreadWindows(info_.dwThreadId, &FindMainWindow, reinterpret_cast<LPARAM>(&window));
  // FindWindowA sees only the calling thread's desktop, so this fallback depends on where the
  // method is called.
  return window ? window : FindWindowA(fs9::kMainWindowClass, nullptr);
}

// True means only that the message was queued; Wait tells whether the process ended.
bool SimProcess::RequestClose() const {
  HWND window = MainWindow();
  return window && PostMessageA(window, WM_CLOSE, 0, 0) != FALSE;
}

// False covers both a timeout and no process, and leaves exitCode unwritten. The handle stays open
// for later calls.
bool SimProcess::Wait(DWORD ms, DWORD* exitCode) {
  if (!info_.hProcess || WaitForSingleObject(info_.hProcess, ms) != WAIT_OBJECT_0) return false;
  if (exitCode) GetExitCodeProcess(info_.hProcess, exitCode);
  return true;
}

void SimProcess::Kill() {
  if (info_.hProcess) {
    // Termination is asynchronous, so the wait gives the process up to 5 s to be gone. A later
    // Wait reports exit code 99.
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
  }
}

int FreeLoopbackPort() {
  link::WsaSession wsa;
  link::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof at;
  // The port in `at` is still 0, so bind lets the system pick a free one and getsockname reads it
  // back. The result 0 means failure.
  if (!s || bind(s.get(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      getsockname(s.get(), reinterpret_cast<sockaddr*>(&at), &size) != 0)
    return 0;
  return ntohs(at.sin_port);
}

bool WaitFor(const std::function<bool()>& done, DWORD ms) {
  return rgw::test::WaitUntilPumping(done, std::chrono::milliseconds(ms), std::chrono::milliseconds(20));
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace rgw::demo
