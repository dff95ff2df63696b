// CONFIG: the sound and timer dialog. Its sliders and boxes edit the service settings through
// cCONF, which sends every change at once; "Save Config" asks the scenery to save them and
// watches for its answer.
#include <cstring>

#include "block_layouts.h"
#include "remote_tool.h"
#include "common/wait_seconds.h"

namespace rgw::remote {

using forms::ControlKind;
using forms::Event;
using toolproto::SoundInside;
using toolproto::SoundOutside;

namespace {

// The position in this list is the service number used throughout: the row, the index of sbTMin
// and sbTMax, and the first argument of TimerSet. A new order here would put names beside the
// wrong sliders.
const char* const ServiceNames[toolproto::ServiceCount] = {"Deboarding", "Catering", "Cleaning", "Fuelloading",
                                                           "Boarding"};
const char* const SoundNames[4] = {"Announcements", "De-/Boarding ", "Jetway Warning", "Vehicles"};
// One round waits a second, so a save is watched for about five seconds.
constexpr int SaveRounds = 5;

}  // namespace

// Creates the controls and their handlers once, from the constructor. ConfigPanel finds the same
// controls by name and index, so a renamed or renumbered control must be changed there too.
void RemoteTool::BuildConfig() {
  forms::Control& all = CONFIG.Add(ControlKind::Frame, "pbconfig", 0, {0, 0, 7500, 6200});
  forms::Control& timers = CONFIG.Add(ControlKind::Frame, "pbconfig", 2, {120, 60, 7200, 2500}, "Timer", {}, &all);
  CONFIG.Add(ControlKind::Label, "lbTimerCaption", 0, {1500, 250, 5000, 250}, "Min     (Min:Sec)    Max", {}, &timers);
  for (int i = 0; i < toolproto::ServiceCount; ++i) {
    // The rows lie 380 apart. The fifth starts at 550 + 4 * 380 = 2070 and ends at 2320, still
    // inside the frame's height of 2500.
    const int top = 550 + i * 380;
    CONFIG.Add(ControlKind::Label, "lbService", i, {100, top, 1300, 250}, ServiceNames[i], {}, &timers);
    forms::Control& min = CONFIG.Add(ControlKind::HScrollBar, "sbTMin", i, {1400, top, 2000, 250}, {}, {}, &timers);
    min.SetRange(TimerMinRange.min, TimerMinRange.max);
    min.SetSteps(1, 10);
    CONFIG.Add(ControlKind::Label, "lbTMin", i, {3450, top, 600, 250}, "", {}, &timers);
    forms::Control& max = CONFIG.Add(ControlKind::HScrollBar, "sbTMax", i, {4100, top, 2300, 250}, {}, {}, &timers);
    max.SetRange(TimerMaxRange.min, TimerMaxRange.max);
    max.SetSteps(1, 10);
    CONFIG.Add(ControlKind::Label, "lbTMax", i, {6450, top, 650, 250}, "", {}, &timers);
  }
  forms::Control& sounds = CONFIG.Add(ControlKind::Frame, "pbconfig", 1, {120, 2650, 7200, 2050}, "Sounds", {}, &all);
  CONFIG.Add(ControlKind::Label, "lbSoundCaption", 0, {1700, 250, 5000, 250}, "Inside      Cockpit    Outside", {},
             &sounds);
  for (int c = 0; c < 4; ++c) {
    const int top = 550 + c * 350;
    CONFIG.Add(ControlKind::Label, "lbSound", c, {100, top, 1500, 250}, SoundNames[c], {}, &sounds);
    forms::Control& in = CONFIG.Add(ControlKind::HScrollBar, "sbSoundI", c, {1700, top, 2400, 250}, {}, {}, &sounds);
    in.SetRange(SoundInsideRange[c].min, SoundInsideRange[c].max);
    in.SetSteps(1, 10);
    // Categories below this one have no outside slider. ConfigPanel::SoundSlider uses the same
    // limit, and the two must agree.
    if (c >= toolproto::SoundJetwayWarning) {
      forms::Control& out = CONFIG.Add(ControlKind::HScrollBar, "sbSoundO", c, {4300, top, 2400, 250}, {}, {}, &sounds);
      out.SetRange(SoundOutsideRange.min, SoundOutsideRange.max);
      out.SetSteps(1, 10);
    }
  }
  // Stands in the column of the outside sliders on the first row, which belongs to the
  // announcements.
  CONFIG.Add(ControlKind::CheckBox, "cbMaxAnS", 0, {4300, 550, 1500, 250}, "maximum", {}, &sounds);
  forms::Control& push = CONFIG.Add(ControlKind::Frame, "pbconfig", 3, {120, 4750, 7200, 600}, "Pushback", {}, &all);
  CONFIG.Add(ControlKind::CheckBox, "cbPushtext", 0, {150, 250, 4000, 250}, "Tail instead of Nose in Pushselect",
             {}, &push);
  CONFIG.Add(ControlKind::Label, "soundinfo", 0, {120, 5450, 3600, 300}, "", {}, &all).SetForeColor(Red);
  CONFIG.Add(ControlKind::CommandButton, "btnclose", 0, {3900, 5400, 1600, 400}, "Close", {}, &all);
  CONFIG.Add(ControlKind::CommandButton, "btnclose", 1, {5650, 5400, 1600, 400}, "Save Config", {}, &all);

  CONFIG.On(Event::Change, "sbTMin", [this](int i) {
    const int v = CONFIG("sbTMin", i).Value();
    // cfgData may be null, and the label beside the slider is then still brought up to date. The
    // cast to short loses nothing, as the longest time in either slider range is 1800 seconds.
    if (cfgData) cfgData->TimerSet(i, toolproto::TimerMinimum, v);
    CONFIG("lbTMin", i).SetCaption(SecToMinSec(static_cast<short>(v)));
  });
  CONFIG.On(Event::Change, "sbTMax", [this](int i) {
    const int v = CONFIG("sbTMax", i).Value();
    if (cfgData) cfgData->TimerSet(i, toolproto::TimerMaximum, v);
    CONFIG("lbTMax", i).SetCaption(SecToMinSec(static_cast<short>(v)));
  });
  CONFIG.On(Event::Change, "sbSoundI", [this](int c) {
    if (cfgData) cfgData->soundVol(c, SoundInside, CONFIG("sbSoundI", c).Value());
  });
  CONFIG.On(Event::Change, "sbSoundO", [this](int c) {
    if (cfgData) cfgData->soundVol(c, SoundOutside, CONFIG("sbSoundO", c).Value());
  });
  CONFIG.On(Event::Click, "cbMaxAnS", [this](int) {
    forms::Control& slider = CONFIG("sbSoundI", toolproto::SoundAnnouncements);
    // The slider goes to its top of 100 in both cases and before anything is sent below, so the
    // value sent afterwards is the last one, even if moving the slider sends one of its own.
    slider.SetValue(SoundInsideRange[0].max);
    if (CONFIG("cbMaxAnS").Value() == 1) {
      // -1 stands for the ticked box in place of a volume. The slider is locked so that it cannot
      // replace this value while the box is ticked.
      if (cfgData) cfgData->soundVol(toolproto::SoundAnnouncements, SoundInside, -1);
      slider.SetEnabled(false);
    } else {
      slider.SetEnabled(true);
      if (cfgData) cfgData->soundVol(toolproto::SoundAnnouncements, SoundInside, SoundInsideRange[0].max);
    }
  });
  CONFIG.On(Event::Click, "cbPushtext", [this](int) {
    if (cfgData) cfgData->PushText(CONFIG("cbPushtext").Value() == 1);
  });
  CONFIG.On(Event::Click, "btnclose", [this](int i) {
    // Button 0 closes the dialog, button 1 saves and leaves it open so that the result can be
    // shown in it.
    if (i == 0) CONFIG.Unload();
    else SaveConfig();
  });
}

void RemoteTool::OpenConfig() {
  if (!cfgData) return;
  CONFIG.Load();
  // The form is filled between Load and Show, so the user first sees it with the current settings.
  cfgData->FillForm();
  CONFIG.Show(&MAIN);
}

// Writes the save command into the command word and reads that word back once a second. A changed
// word means that the scenery has taken the command; an unchanged one leads to the hint about the
// pause. After the last round the method simply ends, and the hint stays on the form.
void RemoteTool::SaveConfig() {
  // Without a link it returns with no message.
  if (net_.LinkState() == toolproto::NoLink) return;
  const auto key = toolproto::ServiceCommandKey;
  net_.PlaceWord(toolproto::SaveSettingsCommand);
  if (!net_.WriteBlock(toolproto::CommandWordOffset, 2, key.key0, key.key1, 0)) {
    forms::MsgBox("Error saving Config", MB_ICONERROR, "Error");
    return;
  }
  forms::Control& info = CONFIG("soundinfo");
  for (int round = 0; round < SaveRounds; ++round) {
    WaitSeconds(1);
    // Must come before soundinfo is used again, because the user can close the dialog during the
    // wait.
    if (!CONFIG.Loaded()) return;  // closed while waiting
    // The length test also guards the copy of two bytes below: a reply that is too short counts as
    // a failed read.
    if (!net_.ReadBlock(1, toolproto::CommandWordOffset, 2, key.key0, key.key1, 0) ||
        net_.ReplyData().size() < 2) {
      forms::MsgBox("Error saving Config", MB_ICONERROR, "Error");
      return;
    }
    // The bytes are copied into an int16_t because the reply buffer need not be aligned for one.
    int16_t word = 0;
    std::memcpy(&word, net_.ReplyData().data(), 2);
    // Whatever differs from the command counts as success; the new value itself is not examined.
    if (word != toolproto::SaveSettingsCommand) {
      info.SetForeColor(RGB(0, 192, 0));
      info.SetCaption("Save successfull");
      return;
    }
    info.SetForeColor(Red);
    info.SetCaption("Please disable PAUSE in FS!!");
  }
}

}  // namespace rgw::remote
