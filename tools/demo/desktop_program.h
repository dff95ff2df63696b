// A desktop program of the product started by the session as a user starts it (its file, its
// command-line words, its working folder) on one of the session's desktops, and driven
// through its windows with the forms layer's test driver from a thread on that desktop. The
// program is ended at the latest when the object goes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "forms_driver.h"
#include "sim_process.h"

namespace rgw::demo {

class DesktopProgram {
 public:
  DesktopProgram() = default;
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  bool Start(const std::string& program, const std::string& words, const std::string& folder,
             const SessionDesktop& desktop, DWORD* error);
  forms::driver::Driver& drv() { return drv_; }
  bool Running() const { return process_.Running(); }
  DWORD pid() const { return process_.pid(); }
  // Waits until the condition holds; false when the time passed or the program ended first
  // (the condition is asked once more then).
  bool WaitFor(const std::function<bool()>& condition, DWORD ms = kWaitMs);
  // The title and text of the message box on the screen ("" when there is none).
  std::string BoxText() const;
  bool WaitEnd(DWORD ms, DWORD* exitCode) { return process_.Wait(ms, exitCode); }
  void Kill() { process_.Kill(); }

  static constexpr DWORD kWaitMs = 30000;  // a guard against hangs, not a timing check

 private:
  SimProcess process_;
  forms::driver::Driver drv_;
};

}  // namespace rgw::demo
