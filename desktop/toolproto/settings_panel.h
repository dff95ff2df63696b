// The service settings panel as the settings class sees it: its sliders and boxes, and the
// tag that tells programmatic filling ("OFF") from the user's changes. The configuration and
// the remote tool implement it on their forms; each control's change event calls back into
// cCONF (a moved timer slider into TimerSet, a sound slider into soundVol, the tail box into
// PushText), also when cCONF itself moved the control.
#pragma once

#include <string>

namespace rgw::toolproto {

struct SliderRange {
  int min;
  int max;
};

// Sides of the sound table.
constexpr int SoundInside = 0;
constexpr int SoundOutside = 1;
// Categories of the sound table.
constexpr int SoundAnnouncements = 0;
constexpr int SoundBoarding = 1;
constexpr int SoundJetwayWarning = 2;
constexpr int SoundVehicles = 3;
// Which timer of a service.
constexpr int TimerMinimum = 0;
constexpr int TimerMaximum = 1;

class SettingsPanel {
 public:
  virtual ~SettingsPanel() = default;

  virtual std::string Tag() const = 0;
  virtual void SetTag(const std::string& tag) = 0;

  // Moves a slider; the panel limits the value to the slider's range, and a changed value
  // raises the slider's change event.
  virtual void SetTimerSlider(int service, int which, int value) = 0;
  virtual void SetSoundSlider(int category, int side, int value) = 0;
  virtual SliderRange SoundSliderRange(int category, int side) const = 0;
  virtual void EnableSoundSlider(int category, int side, bool enabled) = 0;
  // The "maximum" box of the announcements and the "Tail instead of Nose" box.
  virtual void SetMaximumBox(bool ticked) = 0;
  virtual void SetTailBox(bool ticked) = 0;
};

constexpr const char* PanelFilling = "OFF";
constexpr const char* PanelReady = "ON";

}  // namespace rgw::toolproto
