// A desktop program of ours started from its file on the calling thread's desktop (a test's
// private one) and driven through its windows with the forms driver; it is ended at the
// latest when the object goes.
#pragma once

#include <windows.h>

#include <string>

#include "forms_driver.h"
#include "wait_until.h"

namespace rgw::test {

// The name of the calling thread's desktop.
std::string DesktopName();

class RunningProgram {
 public:
  // program: the path of the exe; words: its command line after the path ("" for none);
  // folder: its working folder.
  RunningProgram(const std::string& program, const std::string& words, const std::string& folder);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  forms::driver::Driver& drv() { return drv_; }
  bool started() const { return started_; }
  // Waits until a condition on the program's windows holds, giving up after the driver's usual
  // cap (a guard against hangs, not a timing check) or when the program ended.
  template <typename F>
  bool WaitFor(F condition) {
    return WaitUntil([&] { return condition() || Ended(); }, 30s) && condition();
  }
  // What a box on the screen says ("" when there is none), for failure messages.
  std::string BoxText() const;
  bool Ended() const;
  bool WaitEnd();
  DWORD ExitCode() const;

 private:
  bool started_ = false;
  PROCESS_INFORMATION pi_{};
  forms::driver::Driver drv_;
};

}  // namespace rgw::test
