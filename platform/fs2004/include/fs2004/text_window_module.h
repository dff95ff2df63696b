// Module 0x0A, the text windows (entries in text_window_interface.h): timed texts and window
// objects with their lines, which are the stand-ins' shared text windows
// (simcommon/text_windows.h). Every call is traced (kinds "timed-text" and "textwin"), and
// tests read what a window shows through this class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fs2004/sim_host.h"
#include "fs2004/text_window_interface.h"
#include "simcommon/text_windows.h"

namespace rgw::fs9 {

using simcommon::TextLine;
using simcommon::TextWindowState;

struct TimedTextState {
  std::string text;
  uint32_t style = 0;
  uint32_t ticks = 0;
  uint32_t option = 0;
  uint64_t expires_at = 0;
};

class TextWindowModule : public SimModule {
 public:
  explicit TextWindowModule(SimHost& host);

  void OnTick() override;

  // Entry work of the timed text (the window objects' entries are the shared set's).
  void TimedText(const char* text, uint32_t style, uint32_t ticks, uint32_t option);
  textwin::TextWindowObject* Create(const char* name, const textwin::WindowParameters* params) {
    return windows_.Create(name, params);
  }
  int32_t Destroy(textwin::TextWindowObject* object) { return windows_.Destroy(object); }
  // What the simulator itself does to a window (tests: hides it behind the module's back).
  int32_t Show(textwin::TextWindowObject* object, uint32_t hide) {
    return windows_.Show(object, hide);
  }

  // For tests: a live window by object or name (null when none), the texts of its lines of a
  // kind (every line for kind 0), in order, and the current timed text (empty when none).
  const TextWindowState* Find(const textwin::TextWindowObject* object) const {
    return windows_.Find(object);
  }
  const TextWindowState* FindByName(const std::string& name) const {
    return windows_.FindByName(name);
  }
  std::vector<std::string> Lines(const textwin::TextWindowObject* object, uint32_t kind = 0) const {
    return windows_.Lines(object, kind);
  }
  size_t live_windows() const { return windows_.live_windows(); }
  const simcommon::TextWindows& windows() const { return windows_; }
  const TimedTextState* timed_text() const { return timed_.text.empty() ? nullptr : &timed_; }

 private:
  simcommon::TextWindows windows_;
  TimedTextState timed_;
};

}  // namespace rgw::fs9
