// A text-window module (ID 0x0A) for the interface-window tests while the stand-in simulator
// offers none: a `Linkage` with the create and destroy entries at +216 and +220, and window
// objects whose entry table shows, hides, clears and fills them. Installed by pointing
// NeskCore's bound 0x0A import at it; it records every window and line so that tests can read
// what the core made of its texts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace coretest {

struct TextLine {
  uint32_t kind;
  std::string text;
  uint32_t ticks;
  uint32_t option;
};

struct TextWindow {
  const void* const* table;  // first word: the entry table, as the simulator's objects have
  std::string name;
  std::vector<uint32_t> parameters;
  bool shown = false;
  bool destroyed = false;
  int resets = 0;
  std::vector<TextLine> lines;
  std::vector<std::string> Texts(uint32_t kind) const;
};

class TextWindowDouble {
 public:
  // Binds NeskCore's import of module 0x0A (in the loaded module `core`) to this double.
  explicit TextWindowDouble(HMODULE core);
  ~TextWindowDouble();
  TextWindow* Find(void* handle);  // also destroyed ones; null when never made here
  std::vector<TextWindow*> Created();
  std::vector<std::string> destroyed;  // names, in the order destroyed
  bool failCreate = false;
};

}  // namespace coretest
