/*
 * Stands in for the text-window module: the constructor fills one static linkage with entry
 * addresses and points the core's import at it. The core then makes windows through `Create` and
 * works on them through the table that each object starts with. The window list and the pointer to
 * the current double are shared by the whole file, so one double is in use at a time. Destroyed
 * windows are only marked and stay in the list until the next double is constructed, so tests can
 * still read them.
 */
#include "text_window_double.h"

#include <memory>

#include "core/module_records.h"

using namespace rgw::fs9;

namespace coretest {
namespace {

TextWindowDouble* current = nullptr;
std::vector<std::unique_ptr<TextWindow>> windows;

// Each window entry goes through here, so a null or destroyed window is answered with 0 instead of
// being changed.
TextWindow* Live(void* object) {
  auto* w = static_cast<TextWindow*>(object);
  return w && !w->destroyed ? w : nullptr;
}

int32_t __stdcall Show(void* object, uint32_t hide) {
  TextWindow* w = Live(object);
  // Returns 1 only for a real change: showing a hidden window gives 1, showing it again gives 0.
  if (!w || w->shown == (hide == 0)) return 0;
  w->shown = hide == 0;
  return 1;
}
int32_t __stdcall IsShown(void* object) {
  TextWindow* w = Live(object);
  return w && w->shown ? 1 : 0;
}
int32_t __stdcall ClearKind(void* object, uint32_t kind) {
  TextWindow* w = Live(object);
  if (!w) return 0;
  int32_t removed = 0;
  for (auto it = w->lines.begin(); it != w->lines.end();)
    if (it->kind == kind) {
      // `erase` already returns the next line, so only the other branch advances.
      it = w->lines.erase(it);
      ++removed;
    } else {
      ++it;
    }
  return removed;
}
int32_t __stdcall Unused(void*) { return 0; }
int32_t __stdcall AddLine(void* object, const char* text, uint32_t kind, uint32_t ticks,
                          uint32_t option) {
  TextWindow* w = Live(object);
  if (!w || !text || kind == 0 || kind > 8) return 0;
  w->lines.push_back({kind, text, ticks, option});
  return 1;
}
int32_t __stdcall Reset(void* object, uint32_t) {
  if (TextWindow* w = Live(object)) ++w->resets;
  return 0;
}

// Callers pick an entry by position: `AddLine` is entry 4, byte offset 16 with 4-byte pointers, so
// the order must stay.
const void* const kTable[9] = {
    reinterpret_cast<const void*>(&Show),      reinterpret_cast<const void*>(&IsShown),
    reinterpret_cast<const void*>(&ClearKind), reinterpret_cast<const void*>(&Unused),
    reinterpret_cast<const void*>(&AddLine),   reinterpret_cast<const void*>(&Unused),
    reinterpret_cast<const void*>(&Unused),    reinterpret_cast<const void*>(&Unused),
    reinterpret_cast<const void*>(&Reset)};

void* __stdcall Create(const char* name, const uint32_t* parameters) {
  if (!current || current->failCreate || !name || !parameters) return nullptr;
  auto w = std::make_unique<TextWindow>();
  w->table = kTable;
  w->name = name;
  // The caller must supply at least 18 words.
  w->parameters.assign(parameters, parameters + 18);
  // Handles are the raw object addresses; holding each window by `unique_ptr` keeps them valid
  // when the vector grows.
  windows.push_back(std::move(w));
  return windows.back().get();
}
int32_t __stdcall Destroy(void* object) {
  TextWindow* w = Live(object);
  if (!w) return 0;
  w->destroyed = true;
  w->shown = false;
  if (current) current->destroyed.push_back(w->name);
  return 1;
}
int32_t __stdcall TimedText(const char*, uint32_t, uint32_t, uint32_t) { return 0; }

// The module's `Linkage` image: the head, then words up to +220.
struct DoubleLinkage {
  Linkage head;
  uint32_t words[(224 - sizeof(Linkage)) / 4];
};
DoubleLinkage linkage;

void SetWord(uint32_t offset, const void* entry) {
  // Offsets count from the start of the linkage, so the head's size comes off first; 220 lands on
  // the last word.
  linkage.words[(offset - sizeof(Linkage)) / 4] = reinterpret_cast<uint32_t>(entry);
}

}  // namespace

std::vector<std::string> TextWindow::Texts(uint32_t kind) const {
  std::vector<std::string> texts;
  for (const TextLine& line : lines)
    if (line.kind == kind) texts.push_back(line.text);
  return texts;
}

TextWindowDouble::TextWindowDouble(HMODULE core) {
  current = this;
  windows.clear();
  linkage = {};
  linkage.head.ModuleId = kTextWindowModule;
  linkage.head.Version = kLinkageVersion;
  SetWord(200, reinterpret_cast<const void*>(&TimedText));
  SetWord(216, reinterpret_cast<const void*>(&Create));
  SetWord(220, reinterpret_cast<const void*>(&Destroy));
  auto* imports = reinterpret_cast<ImportEntry*>(GetProcAddress(core, "ImportTable"));
  for (ImportEntry* e = imports; e && e->ModuleId != 0; ++e)
    if (e->ModuleId == kTextWindowModule) e->Target = &linkage.head;
}

TextWindowDouble::~TextWindowDouble() {
  // An older double that goes away must not switch off a newer one.
  if (current == this) current = nullptr;
}

TextWindow* TextWindowDouble::Find(void* handle) {
  for (auto& w : windows)
    if (w.get() == handle) return w.get();
  return nullptr;
}

std::vector<TextWindow*> TextWindowDouble::Created() {
  std::vector<TextWindow*> all;
  for (auto& w : windows) all.push_back(w.get());
  return all;
}

}  // namespace coretest
