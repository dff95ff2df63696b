// A settings panel for tests of cCONF that behaves as the forms' controls do: sliders keep to
// the tools' ranges, a moved slider or box raises its change event into cCONF, and every
// move and tag is recorded.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "service_settings.h"
#include "settings_panel.h"

namespace rgw::toolproto::test {

// The settings panel of both tools, as far as cCONF sees it: ranges of the panels.
class RecordingPanel : public SettingsPanel {
 public:
  explicit RecordingPanel(cCONF& conf) : conf_(conf) {}

  std::string Tag() const override { return tag; }
  void SetTag(const std::string& t) override {
    tag = t;
    tags.push_back(t);
  }
  void SetTimerSlider(int service, int which, int value) override {
    const SliderRange r = which == TimerMinimum ? SliderRange{30, 1200} : SliderRange{60, 1800};
    value = std::clamp(value, r.min, r.max);
    moves.emplace_back(service, which, value);
    int& slider = timers[{service, which}];
    if (slider == value) return;
    slider = value;
    conf_.TimerSet(service, which, value);  // the slider's change event
  }
  void SetSoundSlider(int category, int side, int value) override {
    const SliderRange r = SoundSliderRange(category, side);
    value = std::clamp(value, r.min, r.max);
    int& slider = sounds[{category, side}];
    if (slider == value) return;
    slider = value;
    conf_.soundVol(category, side, value);
  }
  SliderRange SoundSliderRange(int category, int side) const override {
    if (side == SoundOutside) return {1, 1000};
    constexpr SliderRange inside[4] = {{31, 100}, {38, 100}, {1, 200}, {1, 100}};
    return inside[category];
  }
  void EnableSoundSlider(int category, int side, bool enabled) override { enabledSound[{category, side}] = enabled; }
  void SetMaximumBox(bool ticked) override { maximumBox = ticked; }
  void SetTailBox(bool ticked) override {
    if (tailBox == ticked) return;
    tailBox = ticked;
    conf_.PushText(ticked);
  }

  std::string tag = PanelReady;
  std::vector<std::string> tags;
  std::vector<std::tuple<int, int, int>> moves;
  std::map<std::pair<int, int>, int> timers;
  std::map<std::pair<int, int>, int> sounds;
  std::map<std::pair<int, int>, bool> enabledSound;
  bool maximumBox = false;
  bool tailBox = false;

 private:
  cCONF& conf_;
};

}  // namespace rgw::toolproto::test
