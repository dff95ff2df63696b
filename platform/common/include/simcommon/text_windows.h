// The text-window objects of a stand-in simulator (shared by the FS2004 and FSX stand-ins):
// transparent text windows that the cores' interface windows are made of. An object's first
// word points to its entry table; entry k is called __stdcall with the object first:
//   0 Show(object, hide)                   hide 0 shows, nonzero hides -> 1 when it changed, else 0
//   1 IsShown(object)                      -> 1 while shown, else 0
//   2 ClearKind(object, kind)              -> the number of lines of that kind removed
//   4 AddLine(object, text, kind, ticks, option) -> 1 added, 0 refused (null text, kind 0 or
//                                          above 8); lines are kept in the order added
//   8 Reset(object, mode)                  -> 0: the window's display state starts over (the
//                                          stand-in records it; lines stay)
// Entries 3, 5, 6 and 7 are not offered: they record an error and return 0 (one argument).
// Every entry called on a destroyed or unknown window records an error and returns 0.
//
// Line times are in text ticks, 18 a second (0 = no limit); a line expires at the simulator
// tick its text ticks run out (`Expire`). Every call is traced (kind "textwin"). Destroyed
// windows stay allocated (marked dead) until the set goes, so that a stale object is answered,
// not crashed on. One set per process at a time (the entries find it as the current one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simcommon/text_window_object.h"
#include "simcommon/trace.h"

namespace rgw::simcommon {

struct TextLine {
  uint32_t kind = 0;
  std::string text;
  uint32_t ticks = 0;        // text ticks as given (0 = no limit)
  uint32_t option = 0;
  uint64_t expires_at = 0;   // simulator tick at which it goes, 0 = never
};

struct TextWindowState {
  TextWindowObject object;  // first: its address is the window object
  uint32_t id = 0;
  std::string name;
  WindowParameters parameters{};
  bool live = true;
  bool shown = false;
  uint32_t resets = 0;
  std::vector<TextLine> lines;
};

class TextWindows {
 public:
  // now: the simulator's tick count; tick_ms: the simulated length of one tick.
  TextWindows(Trace& trace, std::function<uint64_t()> now, std::function<uint32_t()> tick_ms);
  ~TextWindows();
  TextWindows(const TextWindows&) = delete;
  TextWindows& operator=(const TextWindows&) = delete;

  static TextWindows* Current();

  // Null name or parameters: traced error, null.
  TextWindowObject* Create(const char* name, const WindowParameters* parameters);
  int32_t Destroy(TextWindowObject* object);  // 1 when it was a live window, else 0
  // Removes the lines whose time ran out (call once a tick).
  void Expire();
  // The simulator tick at which a line of that many text ticks goes (0 = never).
  uint64_t ExpiryTick(uint32_t text_ticks) const;

  // Entry work (the entries forward here).
  int32_t Show(TextWindowObject* object, uint32_t hide);
  int32_t IsShown(TextWindowObject* object);
  int32_t ClearKind(TextWindowObject* object, uint32_t kind);
  int32_t AddLine(TextWindowObject* object, const char* text, uint32_t kind, uint32_t ticks,
                  uint32_t option);
  int32_t Reset(TextWindowObject* object, uint32_t mode);
  void NotOffered(TextWindowObject* object, uint32_t entry);

  // For tests: a live window by object or name (null when none), the texts of its lines of a
  // kind (every line for kind 0), in order.
  const TextWindowState* Find(const TextWindowObject* object) const;
  const TextWindowState* FindByName(const std::string& name) const;
  std::vector<std::string> Lines(const TextWindowObject* object, uint32_t kind = 0) const;
  size_t live_windows() const;
  // The windows shown now, in creation order (a simulator draws them in its view).
  std::vector<const TextWindowState*> ShownWindows() const;
  // Counts every change of what is shown (windows, their lines, shown or hidden), so that a
  // view knows when to draw again.
  uint64_t version() const { return version_; }

 private:
  TextWindowState* Live(TextWindowObject* object, const char* what);

  Trace& trace_;
  std::function<uint64_t()> now_;
  std::function<uint32_t()> tick_ms_;
  const void* table_[kEntryCount] = {};
  std::vector<std::unique_ptr<TextWindowState>> windows_;
  uint32_t next_id_ = 1;
  uint64_t version_ = 0;
};

}  // namespace rgw::simcommon
