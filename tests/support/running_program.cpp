// Starting a program on this thread's desktop, and ending it when the test is done with it.
#include "running_program.h"

namespace rgw::test {

// Starts a program on the calling thread's desktop and holds its process handles until the
// destructor ends it and closes them. The constructor passes the new process id to the forms
// driver, and the waiting and exit code methods work on the process handle, so they need a
// successful start.
std::string DesktopName() {
  char name[256] = {};
  DWORD needed = 0;
  GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name - 1, &needed);
  return name;
}

RunningProgram::RunningProgram(const std::string& program, const std::string& words, const std::string& folder) {
  // The quotes keep a path with spaces together as the first word of the command line.
  std::string command = "\"" + program + "\"" + (words.empty() ? "" : " " + words);
  std::string desktop = DesktopName();
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.lpDesktop = desktop.data();
  started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                            &pi_) != FALSE;
  if (started_) drv_ = forms::driver::Driver(pi_.dwProcessId);
}

RunningProgram::~RunningProgram() {
  if (!started_) return;
  // TerminateProcess only begins the ending, so the wait below gives the process up to 30 seconds
  // to be gone.
  if (WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 1);
  WaitForSingleObject(pi_.hProcess, 30000);
  CloseHandle(pi_.hThread);
  CloseHandle(pi_.hProcess);
}

std::string RunningProgram::BoxText() const {
  auto box = drv_.CurrentMessageBox();
  return box ? box->title + ": " + box->text : std::string();
}

bool RunningProgram::Ended() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }

bool RunningProgram::WaitEnd() { return WaitForSingleObject(pi_.hProcess, 30000) == WAIT_OBJECT_0; }

// While the program still runs this gives STILL_ACTIVE (259), so call it after Ended() or
// WaitEnd() has returned true.
DWORD RunningProgram::ExitCode() const {
  DWORD code = 0;
  GetExitCodeProcess(pi_.hProcess, &code);
  return code;
}

}  // namespace rgw::test
