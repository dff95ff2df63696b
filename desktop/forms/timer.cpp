// Form timers on SetTimer/KillTimer of the form's window.
#include "timer.h"

#include "form.h"

namespace rgw::forms {

// Keeps a timer's wanted state in fields, and Apply brings the Windows timer in line with it after
// a change.
Timer::Timer(Form& form, std::string name, UINT id, int intervalMs, bool enabled)
    : form_(form), name_(std::move(name)), id_(id), interval_(intervalMs), enabled_(enabled) {}

void Timer::SetEnabled(bool on) {
  enabled_ = on;
  Apply();
}

void Timer::SetInterval(int ms) {
  interval_ = ms;
  Apply();
}

void Timer::Apply() {
  HWND hwnd = form_.Handle();
  // Without a window the settings wait in the fields until Apply runs again.
  if (!hwnd) return;
  if (enabled_ && interval_ > 0)
    SetTimer(hwnd, id_, static_cast<UINT>(interval_), nullptr);
  else
    KillTimer(hwnd, id_);
}

}  // namespace rgw::forms
