// The CONFIG dialog's controls behind cCONF's panel interface.
#include "config_panel.h"

namespace rgw::remote {

std::string ConfigPanel::Tag() const { return form_("pbconfig", 0).Tag; }

void ConfigPanel::SetTag(const std::string& tag) { form_("pbconfig", 0).Tag = tag; }

void ConfigPanel::SetTimerSlider(int service, int which, int value) {
  // Every value of which other than TimerMinimum selects the maximum slider.
  form_(which == toolproto::TimerMinimum ? "sbTMin" : "sbTMax", service).SetValue(value);
}

// Gives nullptr for a category outside 0 to 3 and for an outside slider that BuildConfig does not
// create. SetSoundSlider and EnableSoundSlider then do nothing, so their callers need not check.
forms::Control* ConfigPanel::SoundSlider(int category, int side) const {
  if (category < 0 || category > 3) return nullptr;
  if (side == toolproto::SoundInside) return form_.Find("sbSoundI", category);
  return category >= toolproto::SoundJetwayWarning ? form_.Find("sbSoundO", category) : nullptr;
}

void ConfigPanel::SetSoundSlider(int category, int side, int value) {
  if (forms::Control* s = SoundSlider(category, side)) s->SetValue(value);
}

toolproto::SliderRange ConfigPanel::SoundSliderRange(int category, int side) const {
  // The inside range depends on the category, for example 38 to 100 for category 1. The outside
  // range is shared, and it is also the answer for an invalid category.
  if (side == toolproto::SoundInside && category >= 0 && category < 4) return SoundInsideRange[category];
  return SoundOutsideRange;
}

void ConfigPanel::EnableSoundSlider(int category, int side, bool enabled) {
  if (forms::Control* s = SoundSlider(category, side)) s->SetEnabled(enabled);
}

// 1 is the ticked value for which the handlers in BuildConfig test.
void ConfigPanel::SetMaximumBox(bool ticked) { form_("cbMaxAnS").SetValue(ticked ? 1 : 0); }

void ConfigPanel::SetTailBox(bool ticked) { form_("cbPushtext").SetValue(ticked ? 1 : 0); }

}  // namespace rgw::remote
