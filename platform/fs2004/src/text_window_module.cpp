// Module 0x0A, the text windows (see text_window_module.h).
#include "fs2004/text_window_module.h"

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

// Returns null when there is no text-window module, so callers must be ready for that.
TextWindowObject* RGW_FS9_ENTRY CreateEntry(const char* name, const WindowParameters* params) {
  return Guarded("textwin create", static_cast<TextWindowObject*>(nullptr), [&] {
    auto* self = Self();
    return self ? self->Create(name, params) : nullptr;
  });
}

int32_t RGW_FS9_ENTRY DestroyEntry(TextWindowObject* object) {
  return Guarded("textwin destroy", 0, [&] {
    auto* self = Self();
    return self ? self->Destroy(object) : 0;
  });
}

}  // namespace

// The window list gets functions, not values, so it reads the tick at the moment it needs it. They
// capture the host by reference, so the host must outlive this module.
TextWindowModule::TextWindowModule(SimHost& host)
    : SimModule(host, kTextWindowModule, kTextWindowSize),
      windows_(host.trace(), [&host] { return host.tick_count(); },
               [&host] { return host.tick_ms(); }) {
  image().SetEntry(kTimedText, &TimedTextEntry);
  image().SetEntry(kCreateWindow, &CreateEntry);
  image().SetEntry(kDestroyWindow, &DestroyEntry);
}

void TextWindowModule::OnTick() {
  uint64_t now = host().tick_count();
  // An expiry of 0 means the text stays until it is replaced. Otherwise it ends on the tick it
  // names: one set to 40 is cleared during tick 40.
  if (!timed_.text.empty() && timed_.expires_at && timed_.expires_at <= now) {
    host().trace().Add("timed-text", "expired text=%s", timed_.text.c_str());
    timed_ = TimedTextState{};
  }
  windows_.Expire();
}

// There is one timed text at a time, and a new call replaces the old one along with its expiry. A
// null text becomes an empty one, which clears the message, and OnTick then has nothing to expire.
// The expiry comes from the window list, so timed texts and windows count ticks by the same rule.
void TextWindowModule::TimedText(const char* text, uint32_t style, uint32_t ticks,
                                 uint32_t option) {
  std::string t = text ? text : "";
  host().trace().Add("timed-text", "ticks=%u style=%u option=%u text=%s", ticks, style, option,
                     t.c_str());
  timed_ = TimedTextState{t, style, ticks, option, windows_.ExpiryTick(ticks)};
}

std::unique_ptr<SimModule> MakeTextWindowModule(SimHost& host) {
  return std::make_unique<TextWindowModule>(host);
}

}  // namespace rgw::fs9
