// A form's timer: raises the Timer event of its name every Interval milliseconds while it is
// enabled and the form is loaded (a Windows timer on the form's window).
#pragma once

#include <windows.h>

#include <string>

namespace rgw::forms {

class Form;

class Timer {
 public:
  Timer(Form& form, std::string name, UINT id, int intervalMs, bool enabled);
  const std::string& Name() const { return name_; }
  UINT Id() const { return id_; }

  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  // A new interval restarts the count; 0 stops the timer's events.
  void SetInterval(int ms);
  int Interval() const { return interval_; }

  // Called when the form's window is created or destroyed.
  void Apply();

 private:
  Form& form_;
  std::string name_;
  UINT id_;
  int interval_;
  bool enabled_;
};

}  // namespace rgw::forms
