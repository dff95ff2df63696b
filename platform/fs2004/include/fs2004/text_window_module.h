// Module 0x0A, the text windows (entries in text_window_interface.h): timed texts and window
// objects with their lines. Every call is traced (kinds "timed-text" and "textwin"), and tests
// read what a window shows through this class. Lines with a time limit expire at the tick
// their text ticks run out; destroyed windows stay allocated (marked dead) until shutdown, so
// that a stale object is answered, not crashed on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fs2004/sim_host.h"
#include "fs2004/text_window_interface.h"

namespace rgw::fs9 {

struct TextLine {
  uint32_t kind = 0;
  std::string text;
  uint32_t ticks = 0;        // text ticks as given (0 = no limit)
  uint32_t option = 0;
  uint64_t expires_at = 0;   // simulator tick at which it goes, 0 = never
};

struct TextWindowState {
  textwin::TextWindowObject object;  // first: its address is the window object
  uint32_t id = 0;
  std::string name;
  textwin::WindowParameters parameters{};
  bool live = true;
  bool shown = false;
  uint32_t resets = 0;
  std::vector<TextLine> lines;
};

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

  // Entry work (the entries forward here).
  void TimedText(const char* text, uint32_t style, uint32_t ticks, uint32_t option);
  textwin::TextWindowObject* Create(const char* name, const textwin::WindowParameters* params);
  int32_t Destroy(textwin::TextWindowObject* object);
  int32_t Show(textwin::TextWindowObject* object, uint32_t hide);
  int32_t IsShown(textwin::TextWindowObject* object);
  int32_t ClearKind(textwin::TextWindowObject* object, uint32_t kind);
  int32_t AddLine(textwin::TextWindowObject* object, const char* text, uint32_t kind,
                  uint32_t ticks, uint32_t option);
  int32_t Reset(textwin::TextWindowObject* object, uint32_t mode);
  void NotOffered(textwin::TextWindowObject* object, uint32_t entry);

  // For tests: a live window by object or name (null when none), the texts of its lines of a
  // kind (every line for kind 0), in order, and the current timed text (empty when none).
  const TextWindowState* Find(const textwin::TextWindowObject* object) const;
  const TextWindowState* FindByName(const std::string& name) const;
  std::vector<std::string> Lines(const textwin::TextWindowObject* object, uint32_t kind = 0) const;
  size_t live_windows() const;
  const TimedTextState* timed_text() const { return timed_.text.empty() ? nullptr : &timed_; }

 private:
  TextWindowState* Live(textwin::TextWindowObject* object, const char* what);
  uint64_t ExpiryTick(uint32_t text_ticks) const;

  const void* table_[textwin::kEntryCount] = {};
  std::vector<std::unique_ptr<TextWindowState>> windows_;
  uint32_t next_id_ = 1;
  TimedTextState timed_;
};

}  // namespace rgw::fs9
