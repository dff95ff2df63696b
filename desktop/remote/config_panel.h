// The settings panel of the CONFIG dialog as cCONF sees it: the timer and sound sliders, the
// "maximum" and tail boxes, and the tag of pbconfig(0) that marks programmatic filling.
#pragma once

#include "forms.h"
#include "settings_panel.h"

namespace rgw::remote {

// The sliders' ranges.
constexpr toolproto::SliderRange TimerMinRange{30, 1200};
constexpr toolproto::SliderRange TimerMaxRange{60, 1800};
constexpr toolproto::SliderRange SoundInsideRange[4] = {{31, 100}, {38, 100}, {1, 200}, {1, 100}};
constexpr toolproto::SliderRange SoundOutsideRange{1, 1000};

class ConfigPanel : public toolproto::SettingsPanel {
 public:
  explicit ConfigPanel(forms::Form& form) : form_(form) {}

  std::string Tag() const override;
  void SetTag(const std::string& tag) override;
  void SetTimerSlider(int service, int which, int value) override;
  void SetSoundSlider(int category, int side, int value) override;
  toolproto::SliderRange SoundSliderRange(int category, int side) const override;
  void EnableSoundSlider(int category, int side, bool enabled) override;
  void SetMaximumBox(bool ticked) override;
  void SetTailBox(bool ticked) override;

  // The slider of a sound (category, side); nullptr for the unused outside words.
  forms::Control* SoundSlider(int category, int side) const;

 private:
  forms::Form& form_;
};

}  // namespace rgw::remote
