// The stand-in simulator as a child process of the session: fs2004sim.exe started on a desktop
// of the session's own (so that only the session's clients see its core window), closed the
// way a user closes it (WM_CLOSE to its main window), and the list of the modules it has loaded
// (by name and by path). The same process handling starts the desktop programs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rgw::demo {

// A desktop of this process's window station, closed when the object goes.
class SessionDesktop {
 public:
  explicit SessionDesktop(const std::string& suffix);
  ~SessionDesktop();
  SessionDesktop(const SessionDesktop&) = delete;
  SessionDesktop& operator=(const SessionDesktop&) = delete;
  bool ok() const { return desk_ != nullptr; }
  HDESK handle() const { return desk_; }
  // The desktop's own name, as OpenDesktop takes it.
  const std::string& name() const { return name_; }
  // "station\desktop", as a child process's start-up information names it.
  const std::string& fullName() const { return fullName_; }
  // Runs fn on a new thread that sits on this desktop, and waits for it.
  void RunOn(const std::function<void()>& fn) const;

 private:
  HDESK desk_ = nullptr;
  std::string name_;
  std::string fullName_;
};

class SimProcess {
 public:
  SimProcess() = default;
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Starts the program with these arguments on the desktop, in the working folder (the
  // session's own when empty); false with the Windows error.
  bool Start(const std::string& program, const std::string& arguments, const std::string& desktop,
             DWORD* error, const std::string& folder = "");
  bool Running() const;
  DWORD pid() const { return info_.dwProcessId; }
  // Base names of the modules loaded in the process now (empty when it cannot be read).
  std::vector<std::string> LoadedModules() const;
  // Their full paths.
  std::vector<std::string> LoadedModulePaths() const;
  // Private bytes of the process now (0 when it cannot be read).
  size_t PrivateBytes() const;
  // From a thread on the simulator's desktop: its main window (null when not found).
  HWND MainWindow() const;
  // From a thread on the simulator's desktop: WM_CLOSE to its main window; false when the
  // window was not found.
  bool RequestClose() const;
  // Waits for the end; false when it did not end within the time. The exit code is kept.
  bool Wait(DWORD ms, DWORD* exitCode);
  // Ends a process that did not close (only after a failed session).
  void Kill();

 private:
  PROCESS_INFORMATION info_ = {};
};

// A loopback port that was free a moment ago.
int FreeLoopbackPort();

// Waits, with the calling thread's messages handled, until done() holds or the time passed.
bool WaitFor(const std::function<bool()>& done, DWORD ms);
// The whole file as bytes (empty when it cannot be read), e.g. the simulator's trace.
std::string ReadFileText(const std::string& path);

}  // namespace rgw::demo
