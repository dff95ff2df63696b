// The stand-ins' text-window objects (see simcommon/text_windows.h).
#include "simcommon/text_windows.h"

#include <algorithm>
#include <exception>

namespace rgw::simcommon {
namespace {

// The table entries are free functions that receive only the window object, so they find their
// TextWindows through this pointer. The constructor overwrites it and the destructor clears it
// only if it still points to itself, so with two instances the later one gets the calls.
TextWindows* current = nullptr;

// Nothing throws out of an entry that a module calls.
template <class Work>
int32_t Guarded(Work&& work) noexcept {
  try {
    return work();
  } catch (const std::exception&) {
    // 0xFFFFFFFF is not an entry number: NotOffered takes it to mean that an entry threw. The
    // caller then gets 0, the same result as a refused call.
    if (current) current->NotOffered(nullptr, 0xFFFFFFFF);
  } catch (...) {
    if (current) current->NotOffered(nullptr, 0xFFFFFFFF);
  }
  return 0;
}

// Each member pointer produces its own free function, which gives a table slot a plain address to
// hold. Under 32-bit __stdcall the callee removes the arguments, so Args must match exactly what a
// module pushes after the object.
template <auto kMember, class... Args>
int32_t __stdcall WindowMethod(TextWindowObject* object, Args... args) {
  return Guarded([&] { return current ? (current->*kMember)(object, args...) : 0; });
}

// Fills a slot that has no implementation, so a call through it leaves the entry number in the
// trace and returns 0.
template <uint32_t kEntry>
int32_t __stdcall NotOfferedEntry(TextWindowObject* object) {
  return Guarded([&] {
    if (current) current->NotOffered(object, kEntry);
    return 0;
  });
}

template <class Fn>
const void* Address(Fn fn) {
  return reinterpret_cast<const void*>(fn);
}

}  // namespace

TextWindows::TextWindows(Trace& trace, std::function<uint64_t()> now,
                         std::function<uint32_t()> tick_ms)
    : trace_(trace), now_(std::move(now)), tick_ms_(std::move(tick_ms)) {
  table_[kEntryShow] = Address(&WindowMethod<&TextWindows::Show, uint32_t>);
  table_[kEntryIsShown] = Address(&WindowMethod<&TextWindows::IsShown>);
  table_[kEntryClearKind] = Address(&WindowMethod<&TextWindows::ClearKind, uint32_t>);
  table_[3] = Address(&NotOfferedEntry<3>);
  table_[kEntryAddLine] = Address(
      &WindowMethod<&TextWindows::AddLine, const char*, uint32_t, uint32_t, uint32_t>);
  table_[5] = Address(&NotOfferedEntry<5>);
  table_[6] = Address(&NotOfferedEntry<6>);
  table_[7] = Address(&NotOfferedEntry<7>);
  table_[kEntryReset] = Address(&WindowMethod<&TextWindows::Reset, uint32_t>);
  current = this;
}

TextWindows::~TextWindows() {
  if (current == this) current = nullptr;
}

TextWindows* TextWindows::Current() { return current; }

// Turns a duration into an absolute simulator tick; 0 stays 0, which Expire reads as "no time
// limit".
uint64_t TextWindows::ExpiryTick(uint32_t text_ticks) const {
  if (!text_ticks) return 0;
  // Text ticks are 1/18 s; the simulator's ticks last tick_ms. Round up so a line is shown for
  // at least its time.
  const uint32_t tick_ms = std::max<uint32_t>(1, tick_ms_());
  // Widened to 64 bits first, because the product would wrap in 32 bits above about 4.29 million
  // ticks. With 55 ms ticks, 18 text ticks give 18017 / 18 = 1000 ms, then 1054 / 55 = 19
  // simulator ticks.
  uint64_t ms = (static_cast<uint64_t>(text_ticks) * 1000 + kTextTicksPerSecond - 1) /
                kTextTicksPerSecond;
  uint64_t sim_ticks = (ms + tick_ms - 1) / tick_ms;
  return now_() + (sim_ticks ? sim_ticks : 1);
}

void TextWindows::Expire() {
  const uint64_t now = now_();
  for (auto& w : windows_) {
    if (!w->live) continue;
    auto gone = std::remove_if(w->lines.begin(), w->lines.end(), [&](const TextLine& l) {
      return l.expires_at && l.expires_at <= now;
    });
    if (gone != w->lines.end()) {
      trace_.Add("textwin", "expire id=%u lines=%u", w->id,
                 static_cast<unsigned>(w->lines.end() - gone));
      w->lines.erase(gone, w->lines.end());
      ++version_;
    }
  }
}

TextWindowObject* TextWindows::Create(const char* name, const WindowParameters* params) {
  if (!name || !params) {
    trace_.Add("error", "textwin create without %s", name ? "parameters" : "name");
    return nullptr;
  }
  auto w = std::make_unique<TextWindowState>();
  w->object.Table = table_;
  w->id = next_id_++;
  w->name = name;
  w->parameters = *params;
  trace_.Add("textwin", "create id=%u name=%s", w->id, name);
  windows_.push_back(std::move(w));
  ++version_;
  return &windows_.back()->object;
}

// Finds the window by comparing addresses and never dereferences `object`, so an unknown pointer
// ends in a trace entry. `what` only names the calling operation there.
TextWindowState* TextWindows::Live(TextWindowObject* object, const char* what) {
  for (auto& w : windows_)
    if (&w->object == object) {
      if (w->live) return w.get();
      trace_.Add("error", "textwin %s on destroyed window id=%u", what, w->id);
      return nullptr;
    }
  trace_.Add("error", "textwin %s on an unknown object %p", what, static_cast<void*>(object));
  return nullptr;
}

int32_t TextWindows::Destroy(TextWindowObject* object) {
  TextWindowState* w = Live(object, "destroy");
  if (!w) return 0;
  trace_.Add("textwin", "destroy id=%u", w->id);
  w->live = false;
  w->shown = false;
  w->lines.clear();
  ++version_;
  return 1;
}

int32_t TextWindows::Show(TextWindowObject* object, uint32_t hide) {
  TextWindowState* w = Live(object, "show");
  if (!w) return 0;
  bool show = hide == 0;
  if (w->shown == show) return 0;
  w->shown = show;
  ++version_;
  trace_.Add("textwin", "%s id=%u", show ? "show" : "hide", w->id);
  return 1;
}

int32_t TextWindows::IsShown(TextWindowObject* object) {
  TextWindowState* w = Live(object, "is-shown");
  return w && w->shown ? 1 : 0;
}

int32_t TextWindows::ClearKind(TextWindowObject* object, uint32_t kind) {
  TextWindowState* w = Live(object, "clear");
  if (!w) return 0;
  auto gone = std::remove_if(w->lines.begin(), w->lines.end(),
                             [&](const TextLine& l) { return l.kind == kind; });
  int32_t removed = static_cast<int32_t>(w->lines.end() - gone);
  w->lines.erase(gone, w->lines.end());
  if (removed) ++version_;
  trace_.Add("textwin", "clear id=%u kind=%u removed=%d", w->id, kind, removed);
  return removed;
}

int32_t TextWindows::AddLine(TextWindowObject* object, const char* text, uint32_t kind,
                             uint32_t ticks, uint32_t option) {
  TextWindowState* w = Live(object, "add line");
  if (!w) return 0;
  if (!text || kind == 0 || kind > kMaxKind) {
    trace_.Add("error", "textwin line id=%u refused: %s", w->id,
               text ? "kind out of range" : "null text");
    return 0;
  }
  w->lines.push_back(TextLine{kind, text, ticks, option, ExpiryTick(ticks)});
  ++version_;
  trace_.Add("textwin", "line id=%u kind=%u ticks=%u text=%s", w->id, kind, ticks, text);
  return 1;
}

// Counts and traces the call but leaves lines and visibility alone. It returns 0 on success too,
// so the result does not reveal a bad object.
int32_t TextWindows::Reset(TextWindowObject* object, uint32_t mode) {
  TextWindowState* w = Live(object, "reset");
  if (!w) return 0;
  ++w->resets;
  trace_.Add("textwin", "reset id=%u mode=%u", w->id, mode);
  return 0;
}

void TextWindows::NotOffered(TextWindowObject* object, uint32_t entry) {
  if (entry == 0xFFFFFFFF) {
    trace_.Add("error", "textwin entry failed");
    return;
  }
  trace_.Add("error", "textwin entry %u is not offered (object %p)", entry,
             static_cast<void*>(object));
}

// Unlike Live, this lookup adds nothing to the trace when it finds no live window.
const TextWindowState* TextWindows::Find(const TextWindowObject* object) const {
  for (const auto& w : windows_)
    if (&w->object == object && w->live) return w.get();
  return nullptr;
}

std::vector<const TextWindowState*> TextWindows::ShownWindows() const {
  std::vector<const TextWindowState*> out;
  for (const auto& w : windows_)
    if (w->live && w->shown) out.push_back(w.get());
  return out;
}

// Names need not be unique; the earliest created live window wins.
const TextWindowState* TextWindows::FindByName(const std::string& name) const {
  for (const auto& w : windows_)
    if (w->live && w->name == name) return w.get();
  return nullptr;
}

std::vector<std::string> TextWindows::Lines(const TextWindowObject* object,
                                            uint32_t kind) const {
  std::vector<std::string> out;
  if (const TextWindowState* w = Find(object))
    for (const auto& l : w->lines)
      if (!kind || l.kind == kind) out.push_back(l.text);
  return out;
}

// windows_.size() would also count destroyed windows.
size_t TextWindows::live_windows() const {
  return std::count_if(windows_.begin(), windows_.end(), [](const auto& w) { return w->live; });
}

}  // namespace rgw::simcommon
