// Module 0x0A, the text windows (see text_window_module.h).
#include "fs2004/text_window_module.h"

#include <algorithm>

#include "fs2004/entry_support.h"
#include "fs2004/sim_modules.h"

namespace rgw::fs9 {
namespace {
using namespace textwin;

TextWindowModule* Self() { return CurrentModule<TextWindowModule>(kTextWindowModule); }

int32_t RGW_FS9_ENTRY TimedTextEntry(const char* text, uint32_t style, uint32_t ticks,
                                     uint32_t option) {
  return Guarded("timed text", 0, [&] {
    if (auto* self = Self()) self->TimedText(text, style, ticks, option);
    return 0;
  });
}

TextWindowObject* RGW_FS9_ENTRY CreateEntry(const char* name, const WindowParameters* params) {
  return Guarded("textwin create", static_cast<TextWindowObject*>(nullptr), [&] {
    auto* self = Self();
    return self ? self->Create(name, params) : nullptr;
  });
}

// The other entries: the module's member with the object and the entry's arguments.
template <auto kMember, class... Args>
int32_t RGW_FS9_ENTRY WindowMethod(TextWindowObject* object, Args... args) {
  return Guarded("textwin entry", 0, [&] {
    auto* self = Self();
    return self ? (self->*kMember)(object, args...) : 0;
  });
}

template <uint32_t kEntry>
int32_t RGW_FS9_ENTRY NotOfferedEntry(TextWindowObject* object) {
  return Guarded("textwin entry", 0, [&] {
    if (auto* self = Self()) self->NotOffered(object, kEntry);
    return 0;
  });
}

}  // namespace

TextWindowModule::TextWindowModule(SimHost& host)
    : SimModule(host, kTextWindowModule, kTextWindowSize) {
  image().SetEntry(kTimedText, &TimedTextEntry);
  image().SetEntry(kCreateWindow, &CreateEntry);
  image().SetEntry(kDestroyWindow, &WindowMethod<&TextWindowModule::Destroy>);
  table_[kEntryShow] = reinterpret_cast<const void*>(&WindowMethod<&TextWindowModule::Show, uint32_t>);
  table_[kEntryIsShown] = reinterpret_cast<const void*>(&WindowMethod<&TextWindowModule::IsShown>);
  table_[kEntryClearKind] =
      reinterpret_cast<const void*>(&WindowMethod<&TextWindowModule::ClearKind, uint32_t>);
  table_[3] = reinterpret_cast<const void*>(&NotOfferedEntry<3>);
  table_[kEntryAddLine] = reinterpret_cast<const void*>(
      &WindowMethod<&TextWindowModule::AddLine, const char*, uint32_t, uint32_t, uint32_t>);
  table_[5] = reinterpret_cast<const void*>(&NotOfferedEntry<5>);
  table_[6] = reinterpret_cast<const void*>(&NotOfferedEntry<6>);
  table_[7] = reinterpret_cast<const void*>(&NotOfferedEntry<7>);
  table_[kEntryReset] = reinterpret_cast<const void*>(&WindowMethod<&TextWindowModule::Reset, uint32_t>);
}

uint64_t TextWindowModule::ExpiryTick(uint32_t text_ticks) const {
  if (!text_ticks) return 0;
  // Text ticks are 1/18 s; the simulator's ticks last tick_ms. Round up so a line is shown for
  // at least its time.
  uint64_t ms = (static_cast<uint64_t>(text_ticks) * 1000 + kTextTicksPerSecond - 1) /
                kTextTicksPerSecond;
  uint64_t sim_ticks = (ms + host().tick_ms() - 1) / host().tick_ms();
  return host().tick_count() + (sim_ticks ? sim_ticks : 1);
}

void TextWindowModule::OnTick() {
  uint64_t now = host().tick_count();
  if (!timed_.text.empty() && timed_.expires_at && timed_.expires_at <= now) {
    host().trace().Add("timed-text", "expired text=%s", timed_.text.c_str());
    timed_ = TimedTextState{};
  }
  for (auto& w : windows_) {
    if (!w->live) continue;
    auto gone = std::remove_if(w->lines.begin(), w->lines.end(), [&](const TextLine& l) {
      return l.expires_at && l.expires_at <= now;
    });
    if (gone != w->lines.end()) {
      host().trace().Add("textwin", "expire id=%u lines=%u", w->id,
                         static_cast<unsigned>(w->lines.end() - gone));
      w->lines.erase(gone, w->lines.end());
    }
  }
}

void TextWindowModule::TimedText(const char* text, uint32_t style, uint32_t ticks,
                                 uint32_t option) {
  std::string t = text ? text : "";
  host().trace().Add("timed-text", "ticks=%u style=%u option=%u text=%s", ticks, style, option,
                     t.c_str());
  timed_ = TimedTextState{t, style, ticks, option, ExpiryTick(ticks)};
}

TextWindowObject* TextWindowModule::Create(const char* name, const WindowParameters* params) {
  if (!name || !params) {
    host().trace().Add("error", "textwin create without %s", name ? "parameters" : "name");
    return nullptr;
  }
  auto w = std::make_unique<TextWindowState>();
  w->object.Table = table_;
  w->id = next_id_++;
  w->name = name;
  w->parameters = *params;
  host().trace().Add("textwin", "create id=%u name=%s", w->id, name);
  windows_.push_back(std::move(w));
  return &windows_.back()->object;
}

TextWindowState* TextWindowModule::Live(TextWindowObject* object, const char* what) {
  for (auto& w : windows_)
    if (&w->object == object) {
      if (w->live) return w.get();
      host().trace().Add("error", "textwin %s on destroyed window id=%u", what, w->id);
      return nullptr;
    }
  host().trace().Add("error", "textwin %s on an unknown object %p", what,
                     static_cast<void*>(object));
  return nullptr;
}

int32_t TextWindowModule::Destroy(TextWindowObject* object) {
  TextWindowState* w = Live(object, "destroy");
  if (!w) return 0;
  host().trace().Add("textwin", "destroy id=%u", w->id);
  w->live = false;
  w->shown = false;
  w->lines.clear();
  return 1;
}

int32_t TextWindowModule::Show(TextWindowObject* object, uint32_t hide) {
  TextWindowState* w = Live(object, "show");
  if (!w) return 0;
  bool show = hide == 0;
  if (w->shown == show) return 0;
  w->shown = show;
  host().trace().Add("textwin", "%s id=%u", show ? "show" : "hide", w->id);
  return 1;
}

int32_t TextWindowModule::IsShown(TextWindowObject* object) {
  TextWindowState* w = Live(object, "is-shown");
  return w && w->shown ? 1 : 0;
}

int32_t TextWindowModule::ClearKind(TextWindowObject* object, uint32_t kind) {
  TextWindowState* w = Live(object, "clear");
  if (!w) return 0;
  auto gone = std::remove_if(w->lines.begin(), w->lines.end(),
                             [&](const TextLine& l) { return l.kind == kind; });
  int32_t removed = static_cast<int32_t>(w->lines.end() - gone);
  w->lines.erase(gone, w->lines.end());
  host().trace().Add("textwin", "clear id=%u kind=%u removed=%d", w->id, kind, removed);
  return removed;
}

int32_t TextWindowModule::AddLine(TextWindowObject* object, const char* text, uint32_t kind,
                                  uint32_t ticks, uint32_t option) {
  TextWindowState* w = Live(object, "add line");
  if (!w) return 0;
  if (!text || kind == 0 || kind > kMaxKind) {
    host().trace().Add("error", "textwin line id=%u refused: %s", w->id,
                       text ? "kind out of range" : "null text");
    return 0;
  }
  w->lines.push_back(TextLine{kind, text, ticks, option, ExpiryTick(ticks)});
  host().trace().Add("textwin", "line id=%u kind=%u ticks=%u text=%s", w->id, kind, ticks, text);
  return 1;
}

int32_t TextWindowModule::Reset(TextWindowObject* object, uint32_t mode) {
  TextWindowState* w = Live(object, "reset");
  if (!w) return 0;
  ++w->resets;
  host().trace().Add("textwin", "reset id=%u mode=%u", w->id, mode);
  return 0;
}

void TextWindowModule::NotOffered(TextWindowObject* object, uint32_t entry) {
  host().trace().Add("error", "textwin entry %u is not offered (object %p)", entry,
                     static_cast<void*>(object));
}

const TextWindowState* TextWindowModule::Find(const TextWindowObject* object) const {
  for (const auto& w : windows_)
    if (&w->object == object && w->live) return w.get();
  return nullptr;
}

const TextWindowState* TextWindowModule::FindByName(const std::string& name) const {
  for (const auto& w : windows_)
    if (w->live && w->name == name) return w.get();
  return nullptr;
}

std::vector<std::string> TextWindowModule::Lines(const TextWindowObject* object,
                                                 uint32_t kind) const {
  std::vector<std::string> out;
  if (const TextWindowState* w = Find(object))
    for (const auto& l : w->lines)
      if (!kind || l.kind == kind) out.push_back(l.text);
  return out;
}

size_t TextWindowModule::live_windows() const {
  return std::count_if(windows_.begin(), windows_.end(), [](const auto& w) { return w->live; });
}

std::unique_ptr<SimModule> MakeTextWindowModule(SimHost& host) {
  return std::make_unique<TextWindowModule>(host);
}

}  // namespace rgw::fs9
