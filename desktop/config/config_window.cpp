// MAINC's design (the top row, the four panels and their controls), the language switch, the
// panel buttons and the program's end.
#include "config_tool.h"

#include "common/command_line.h"
#include "common/registry_functions.h"
#include "common/wait_seconds.h"
#include <algorithm>
#include <cstring>
#include "geometry/aircraft_data_file.h"
#include "language_texts.h"

namespace rgw::config {
namespace {

using forms::Bounds;
using forms::ControlKind;
using forms::ControlOptions;
using forms::Event;

// Builds the tool's window and connects its controls to the settings, the editor and the simulator
// link. Controls are addressed by name and index, and the same index travels from the design
// through the event handlers to the data behind them. Settings flow both ways: slider events write
// to cfgData, and cfgData fills the sliders through the SettingsPanel methods at the end. OnCom
// hides the base panel and shows the chosen one or the error panel, and OnClose leads back or ends
// the program. Both ways of ending share unloading_, so the final steps run once.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 192, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr int kPanelWidth = 4815;
constexpr int kPanelHeight = 7800;

forms::FormOptions WindowOptions() {
  forms::FormOptions o;
  o.controlBox = false;
  o.centered = true;
  return o;
}

ControlOptions Graphical() {
  ControlOptions o;
  o.graphical = true;
  return o;
}

}  // namespace

// Any icon other than Error or Warning is shown as information. The box has only an OK button, so
// there is no answer to hand back.
void FormsMessageSink::Show(const std::string& text, const std::string& title, MessageIcon icon) {
  UINT style = icon == MessageIcon::Error     ? MB_ICONERROR
               : icon == MessageIcon::Warning ? MB_ICONWARNING
                                              : MB_ICONINFORMATION;
  forms::MsgBox(text, MB_OK | style, title);
}

// The controls are built before the events are wired, so the ranges and start values set during
// the build reach no handler.
ConfigTool::ConfigTool(ToolSetup setup)
    : setup_(std::move(setup)),
      MAINC("MAINC", ProgramTitle, Bounds{0, 0, 4905, 8730}, WindowOptions()),
      net_(toolproto::ConfigToolProfile) {
  BuildWindow();
  WireEvents();
}

// cfgData is declared before MAINC and net_, so it is destroyed after them. Unbinding it first
// keeps it from holding a panel whose controls are already gone.
ConfigTool::~ConfigTool() {
  if (cfgData) cfgData->Bind(nullptr);
}

void ConfigTool::BuildWindow() {
  static const char* kLangs[] = {"English", "Deutsch", "French", "Spanish"};
  // A step of 1020 with a width of 960 leaves a gap of 60 between the buttons. The index is also
  // the language number that SetLang receives.
  for (int i = 0; i < 4; ++i) MAINC.Add(ControlKind::CommandButton, "btnLang", i, Bounds{60 + i * 1020, 60, 960, 330}, kLangs[i]);
  ControlOptions centred;
  centred.align = forms::Align::Center;
  MAINC.Add(ControlKind::Label, "lbStatus", 0, Bounds{60, 8000, 1500, 255}, "Disconnected", centred).SetBackColor(kRed);
  MAINC.Add(ControlKind::Label, "lbFSVersion", 0, Bounds{1620, 8000, 600, 255}, "", centred);
  MAINC.Add(ControlKind::Label, "StatusBar", 0, Bounds{2280, 8000, 2460, 255}, "");

  // The panels share one position and all start hidden, so the code that switches between them has
  // to hide one before it shows the next.
  auto panel = [&](const char* name) -> forms::Control& {
    forms::Control& p = MAINC.Add(ControlKind::Frame, name, 0, Bounds{0, 480, kPanelWidth, kPanelHeight});
    p.SetVisible(false);
    return p;
  };
  BuildBase(panel("frmBase"));
  BuildEditor(panel("frmInfo"));
  BuildSettings(panel("frmCFG"));
  BuildError(panel("frmError"));
  // Added after the panels, so that it lies below them and is seen only while none is shown.
  MAINC.Add(ControlKind::Label, "lbLoading", 0, Bounds{240, 3000, 4300, 600}, "Loading ... ", centred).SetFontSize(18);
  MAINC.AddTimer("TimerAll", 1000, false);
}

// SetLang assigns captions by control name and index, so a control that is renamed or renumbered
// here must be changed in the language table too. The btnCOM indexes 1 and 4 are the ones OnCom
// tests for.
void ConfigTool::BuildBase(forms::Control& p) {
  MAINC.Add(ControlKind::Label, "frmBaseH", 0, Bounds{120, 120, 4500, 360}, "", {}, &p).SetBold(true);
  MAINC.Add(ControlKind::CommandButton, "btnCOM", 1, Bounds{600, 900, 3600, 600}, "", {}, &p);
  MAINC.Add(ControlKind::CommandButton, "btnCOM", 4, Bounds{600, 1800, 3600, 600}, "", {}, &p);
  MAINC.Add(ControlKind::CommandButton, "btnExit", 0, Bounds{600, 6600, 3600, 600}, "", {}, &p);
}

void ConfigTool::BuildEditor(forms::Control& p) {
  // The header and the door question take two lines in the longer languages.
  MAINC.Add(ControlKind::Label, "frmINFOH", 0, Bounds{120, 30, 4560, 390}, "", {}, &p).SetBold(true);
  MAINC.Add(ControlKind::Label, "lbName", 0, Bounds{120, 420, 4500, 255}, "", {}, &p);
  MAINC.Add(ControlKind::Label, "lbl", 4, Bounds{120, 690, 3600, 420}, "", {}, &p);
  MAINC.Add(ControlKind::TextBox, "Text", 0, Bounds{3840, 720, 800, 300}, "", {}, &p).SetMaxLength(4);
  // Three to a row: the longest French and Spanish names need the width.
  for (int i = 0; i < 7; ++i)
    MAINC.Add(ControlKind::CommandButton, "btnPara", i, Bounds{120 + (i % 3) * 1530, 1200 + (i / 3) * 390, 1500, 360},
              "", Graphical(), &p).SetBackColor(kYellow);
  forms::Control& active = MAINC.Add(ControlKind::Frame, "frm", 4, Bounds{120, 2400, 4560, 600}, "", {}, &p);
  MAINC.Add(ControlKind::Label, "lbl", 5, Bounds{60, 150, 3000, 420}, "", {}, &active);
  MAINC.Add(ControlKind::CheckBox, "cbA", 0, Bounds{3120, 200, 1380, 300}, "Door active", {}, &active);
  for (int k = 0; k < 4; ++k) {
    forms::Control& f =
        MAINC.Add(ControlKind::Frame, "frm", k, Bounds{120, 3060 + k * 690, 4560, 660}, "", {}, &p);
    MAINC.Add(ControlKind::Label, "lbl", k, Bounds{60, 200, 2700, 400}, "", {}, &f);
    MAINC.Add(ControlKind::TextBox, "value1", k, Bounds{2820, 200, 900, 300}, "0.00", {}, &f);
    auto updown = [&](const char* name, int left) {
      forms::Control& u = MAINC.Add(ControlKind::VScrollBar, name, k, Bounds{left, 140, 255, 420}, "", {}, &f);
      u.SetRange(-1, 1);
      u.SetSteps(1, 1);
      u.SetValue(0);
    };
    if (k < 3) updown("vScroll", 3780);
    updown("vScroll1", 4080);
  }
  MAINC.Add(ControlKind::CommandButton, "btnPush", 0, Bounds{120, 5850, 2220, 420}, "Repair for Push", {}, &p);
  MAINC.Add(ControlKind::CommandButton, "btnPushdef", 0, Bounds{2460, 5850, 2220, 420}, "Reset Push to default", {}, &p);
  ControlOptions bordered;
  bordered.border = true;
  MAINC.Add(ControlKind::Label, "error", 0, Bounds{120, 6330, 4560, 500}, "", bordered, &p).SetForeColor(kRed);
  MAINC.Add(ControlKind::CommandButton, "btnSave", 0, Bounds{120, 6900, 2220, 480}, "", Graphical(), &p);
  MAINC.Add(ControlKind::CommandButton, "btnclose", 0, Bounds{2460, 6900, 2220, 480}, "", {}, &p);
  C("btnPush").SetVisible(false);
  C("btnPushdef").SetVisible(false);
  C("frm", 4).SetVisible(false);
  C("cbA").SetVisible(false);
  for (int k = 0; k < 4; ++k) C("frm", k).SetVisible(false);
}

void ConfigTool::BuildSettings(forms::Control& p) {
  MAINC.Add(ControlKind::Label, "frmCFGH", 0, Bounds{120, 60, 4500, 300}, "Configuration", {}, &p).SetBold(true);
  forms::Control& timers = MAINC.Add(ControlKind::Frame, "frmTimer", 0, Bounds{60, 420, 4680, 3000}, "Timer", {}, &p);
  MAINC.Add(ControlKind::Label, "lbTimerHead", 0, Bounds{1500, 240, 3000, 255}, "Min     (Min:Sec)    Max", {}, &timers);
  static const char* kServices[] = {"Deboarding", "Catering", "Cleaning", "Fuelloading", "Boarding"};
  // The row number is the service number handed to cfgData->TimerSet, so the order of the names is
  // part of the data layout and not just of the design.
  for (int i = 0; i < 5; ++i) {
    const int top = 560 + i * 480;
    MAINC.Add(ControlKind::Label, "lbtimer", i, Bounds{60, top, 1100, 255}, kServices[i], {}, &timers);
    forms::Control& mn = MAINC.Add(ControlKind::HScrollBar, "sbTMin", i, Bounds{1180, top, 1200, 240}, "", {}, &timers);
    // Slider values are seconds: the minimum runs from 30 seconds to 20 minutes, the maximum below
    // from 1 to 30 minutes.
    mn.SetRange(30, 1200);
    mn.SetSteps(1, 10);
    MAINC.Add(ControlKind::Label, "lbTMin", i, Bounds{2400, top, 520, 255}, "", {}, &timers);
    forms::Control& mx = MAINC.Add(ControlKind::HScrollBar, "sbTMax", i, Bounds{2940, top, 1200, 240}, "", {}, &timers);
    mx.SetRange(60, 1800);
    mx.SetSteps(1, 10);
    MAINC.Add(ControlKind::Label, "lbTMax", i, Bounds{4160, top, 480, 255}, "", {}, &timers);
  }
  forms::Control& sounds = MAINC.Add(ControlKind::Frame, "frmSound", 0, Bounds{60, 3480, 4680, 2400}, "Sounds", {}, &p);
  MAINC.Add(ControlKind::Label, "lbSoundHead", 0, Bounds{1500, 240, 3000, 255}, "Inside      Cockpit    Outside", {}, &sounds);
  static const char* kRows[] = {"Announcements", "De-/Boarding ", "Jetway Warning", "Vehicles"};
  // Lowest and highest inside volume of each row. SetSoundSlider clamps to these limits, so
  // changing them also changes which stored values can be shown.
  static const int kInside[4][2] = {{31, 100}, {38, 100}, {1, 200}, {1, 100}};
  for (int i = 0; i < 4; ++i) {
    const int top = 600 + i * 420;
    MAINC.Add(ControlKind::Label, "lbSound", i, Bounds{60, top, 1400, 255}, kRows[i], {}, &sounds);
    forms::Control& in = MAINC.Add(ControlKind::HScrollBar, "sbSoundI", i, Bounds{1500, top, 1400, 240}, "", {}, &sounds);
    in.SetRange(kInside[i][0], kInside[i][1]);
    // Only rows 2 and 3 have an outside slider. SoundSlider returns null for the other two, and
    // its callers rely on that.
    if (i >= 2) {
      forms::Control& out = MAINC.Add(ControlKind::HScrollBar, "sbSoundO", i, Bounds{3060, top, 1400, 240}, "", {}, &sounds);
      out.SetRange(1, 1000);
    }
  }
  MAINC.Add(ControlKind::CheckBox, "cbMaxAnS", 0, Bounds{3060, 600, 1400, 255}, "maximum", {}, &sounds);
  forms::Control& push = MAINC.Add(ControlKind::Frame, "frmPush", 0, Bounds{60, 5940, 4680, 600}, "Pushback", {}, &p);
  MAINC.Add(ControlKind::CheckBox, "cbPushtext", 0, Bounds{120, 240, 4400, 255}, "Tail instead of Nose in Pushselect", {}, &push);
  MAINC.Add(ControlKind::Label, "soundinfo", 0, Bounds{120, 6600, 4560, 300}, "", {}, &p).SetForeColor(kRed);
  // OnClose tells the buttons apart by index: 3 leaves the panel without the save handshake, 4
  // runs it.
  MAINC.Add(ControlKind::CommandButton, "btnclose", 3, Bounds{120, 7020, 2220, 480}, "", {}, &p);
  MAINC.Add(ControlKind::CommandButton, "btnclose", 4, Bounds{2460, 7020, 2220, 480}, "", {}, &p);
}

void ConfigTool::BuildError(forms::Control& p) {
  ControlOptions centred;
  centred.align = forms::Align::Center;
  MAINC.Add(ControlKind::Label, "LabelError", 0, Bounds{240, 1200, 4320, 1800}, "", centred, &p);
  // Index 1 takes the same path in OnClose as the editor's close button, so leaving the error
  // panel also goes through LeaveEditor.
  MAINC.Add(ControlKind::CommandButton, "btnclose", 1, Bounds{1200, 6600, 2400, 480}, "", {}, &p);
}

void ConfigTool::WireEvents() {
  MAINC.On(Event::Click, "btnLang", [this](int i) { SetLang(i); });
  MAINC.On(Event::Click, "btnCOM", [this](int i) { OnCom(i); });
  MAINC.On(Event::Click, "btnclose", [this](int i) { OnClose(i); });
  MAINC.On(Event::Click, "btnExit", [this](int) { Unload(); });
  MAINC.On(Event::Timer, "TimerAll", [this](int) { WatchdogTick(); });
  MAINC.OnUnload([this] {
    // Unload sets the flag before it unloads the window, so these steps are skipped when it has
    // already done them.
    if (!unloading_) {  // closed from outside: the end steps still run
      unloading_ = true;
      // With no records loaded the file is left alone, otherwise an empty list would replace the
      // user's data.
      if (!AircraftRecords.empty()) WriteAircraftDataFile(AppPath + "\\RGWUSERDATA.DAT", AircraftRecords);
      if (LinkUp()) WriteWord(toolproto::CommandWordOffset, toolproto::NoCommand, toolproto::ServiceCommandKey);
      net_.CloseLink();
    }
  });

  // Settings panel: each change goes to cfgData at once.
  MAINC.On(Event::Change, "sbTMin", [this](int i) {
    const int v = C("sbTMin", i).Value();
    // cfgData is null until the settings panel is first opened, so each handler tests it before
    // passing a value on.
    if (cfgData) cfgData->TimerSet(i, toolproto::TimerMinimum, v);
    C("lbTMin", i).SetCaption(SecToMinSec(static_cast<short>(v)));
  });
  MAINC.On(Event::Change, "sbTMax", [this](int i) {
    const int v = C("sbTMax", i).Value();
    if (cfgData) cfgData->TimerSet(i, toolproto::TimerMaximum, v);
    C("lbTMax", i).SetCaption(SecToMinSec(static_cast<short>(v)));
  });
  MAINC.On(Event::Change, "sbSoundI", [this](int i) {
    if (cfgData) cfgData->soundVol(i, toolproto::SoundInside, C("sbSoundI", i).Value());
  });
  MAINC.On(Event::Change, "sbSoundO", [this](int i) {
    if (cfgData) cfgData->soundVol(i, toolproto::SoundOutside, C("sbSoundO", i).Value());
  });
  MAINC.On(Event::Click, "cbMaxAnS", [this](int) {
    forms::Control& slider = C("sbSoundI", 0);
    if (C("cbMaxAnS").Value() == 1) {
      slider.SetEnabled(false);
      // -1 stands in place of a volume while the box is ticked, and the slider is locked because
      // its position then has no meaning.
      if (cfgData) cfgData->soundVol(0, toolproto::SoundInside, -1);
    } else {
      slider.SetEnabled(true);
      // The volume is set directly as well as through the slider, so the -1 is replaced even if
      // the slider already stands at its maximum of 100 and does not move.
      if (cfgData) cfgData->soundVol(0, toolproto::SoundInside, slider.Max());
      slider.SetValue(slider.Max());
    }
  });
  MAINC.On(Event::Click, "cbPushtext", [this](int) {
    if (cfgData) cfgData->PushText(C("cbPushtext").Value() == 1);
  });

  // Editor.
  MAINC.On(Event::Click, "btnPara", [this](int i) { SelectPoint(i); });
  MAINC.On(Event::Click, "cbA", [this](int) { DoorActive(); });
  MAINC.On(Event::Change, "vScroll", [this](int k) { StepValue(k, false); });
  MAINC.On(Event::Change, "vScroll1", [this](int k) { StepValue(k, true); });
  MAINC.On(Event::Change, "Text", [this](int) { TypeChanged(); });
  MAINC.On(Event::Click, "btnSave", [this](int) {
    if (DataChanged) SaveAircraft();
    DataChanged = false;
  });
  MAINC.On(Event::Click, "btnPush", [this](int) {
    // The button disappears only after a successful write. On failure WriteCfg has shown its own
    // box and the button stays for another try.
    if (AirCfg && AirCfg->WriteCfg(false)) {
      C("btnPush").SetVisible(false);
      C("error").SetCaption("aircraft.cfg updated");
    }
  });
  MAINC.On(Event::Click, "btnPushdef", [this](int) {
    if (AirCfg && AirCfg->WriteCfg(true)) {
      C("btnPushdef").SetVisible(false);
      C("error").SetCaption("aircraft.cfg reseted");
    }
  });
}

// The choice is stored in the registry on each call, so a click on a language button lasts beyond
// this run. errtext is replaced along with the captions to keep later messages in the same
// language.
void ConfigTool::SetLang(int l) {
  lang = l;
  for (int i = 0; i < 4; ++i) C("btnLang", i).SetBold(i == l);
  for (const LanguageCaption& c : Captions(l)) C(c.control, c.index).SetCaption(c.text);
  errtext = ErrorTexts(l);
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language", static_cast<int32_t>(lang), false);
}

void ConfigTool::SetStatusBar(const std::string& text, bool success) {
  forms::Control& bar = C("StatusBar");
  bar.SetCaption(text);
  // An empty text clears the bar to the normal face colour, whatever success says.
  bar.SetBackColor(text.empty() ? GetSysColor(COLOR_BTNFACE) : success ? kGreen : kRed);
}

std::string ConfigTool::GetSystemLocaleInfo(LCID item) {
  char buffer[255];
  const int n = GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, item, buffer, sizeof buffer);
  // The returned length includes the closing null character, which n - 1 leaves out: for "." the
  // call returns 2 and one character is kept. 0 means failure and gives an empty string.
  return n == 0 ? std::string() : std::string(buffer, n - 1);
}

void ConfigTool::StatusColor(COLORREF color) { C("lbStatus").SetBackColor(color); }

void ConfigTool::OnCom(int index) {
  C("frmBase").SetVisible(false);
  // Lets the window repaint before the slow link calls, so that the loading label shows while no
  // panel covers it.
  forms::DoEvents();
  if (index == 1) {
    DataChanged = false;
    C("frmInfo").Tag = "ON";
    // The order matters: the link is tested first, and the geometry is sent only once an aircraft
    // has loaded. The first step that fails leads to the error panel.
    if (LinkUp() && LoadSimAircraft() && SendGeometry()) {
      C("frmInfo").SetVisible(true);
    } else {
      C("frmError").SetVisible(true);
    }
  } else if (index == 4) {
    DataChanged = false;
    C("frmCFG").Tag = "ON";
    if (LinkUp() && LoadServiceSettings()) {
      C("frmCFG").SetVisible(true);
      C("soundinfo").SetCaption("");
    } else {
      C("frmError").SetVisible(true);
    }
  }
}

void ConfigTool::OnClose(int index) {
  if (index == 0 || index == 1) {
    // LeaveEditor can refuse, and then the editor stays open and the program does not end either,
    // even with argload set.
    if (!LeaveEditor()) return;
    C("frmBase").SetVisible(true);
  } else if (index == 3) {
    C("frmCFG").SetVisible(false);
    C("frmBase").SetVisible(true);
  } else if (index == 4) {
    SaveHandshake();
    // After saving, the panel stays open so that the result in soundinfo can be read. With argload
    // set the program goes on to end.
    if (!argload) return;
  }
  if (argload) Unload();
}

bool ConfigTool::LoadServiceSettings() {
  if (!LinkUp()) return false;
  // The old object is unbound before it is replaced, so it can no longer write to the panel. The
  // new one is bound before FillForm, which sets the controls through that binding.
  if (cfgData) cfgData->Bind(nullptr);
  cfgData = std::make_unique<toolproto::cCONF>(net_, false);
  cfgData->Bind(this);
  if (!cfgData->readData()) return false;
  cfgData->FillForm();
  return true;
}

// Sends one word in two steps: it is placed in the link's buffer, then written as a block of 2
// bytes. Success needs both a completed transfer and a reply result of 0. The cast keeps the low
// 16 bits of the offset, so offsets from 0 to 65535 pass unchanged.
bool ConfigTool::WriteWord(int32_t offset, int16_t value, toolproto::BlockKey key) {
  net_.PlaceWord(value);
  return net_.WriteBlock(static_cast<uint16_t>(offset), 2, key.key0, key.key1, 0) && net_.ReplyResult() == 0;
}

void ConfigTool::SaveHandshake() {
  if (!LinkUp()) return;
  auto failed = [] { forms::MsgBox("Error saving Config", MB_OK | MB_ICONERROR, "Error"); };
  if (!WriteWord(toolproto::CommandWordOffset, toolproto::SaveSettingsCommand, toolproto::ServiceCommandKey)) {
    failed();
    return;
  }
  forms::Control& info = C("soundinfo");
  // The command word doubles as the acknowledgement: any value other than the save command means
  // that the other side has taken it. The word is polled up to five times, a second apart. If it
  // never changes, the method ends without a box and the pause hint stays on the panel.
  for (int round = 0; round < 5; ++round) {
    WaitSeconds(1);
    if (!net_.ReadBlock(1, toolproto::CommandWordOffset, 2, toolproto::ServiceCommandKey.key0,
                        toolproto::ServiceCommandKey.key1, 0) ||
        net_.ReplyData().size() < 2) {
      failed();
      return;
    }
    const auto data = net_.ReplyData();
    // The low byte comes first: bytes 0x34 and 0x12 give 0x1234.
    const int16_t word = static_cast<int16_t>(data[0] | (data[1] << 8));
    if (word != toolproto::SaveSettingsCommand) {
      info.SetForeColor(kGreen);
      info.SetCaption("Save successfull");
      return;
    }
    info.SetForeColor(kRed);
    info.SetCaption("Please disable PAUSE in FS!!");
  }
}

void ConfigTool::Unload() {
  if (unloading_) return;
  // Set before anything else, so that neither a second call nor the window's unload handler
  // repeats the steps below.
  unloading_ = true;
  // The watchdog is stopped first, so it cannot run while the link is being closed.
  MAINC.GetTimer("TimerAll").SetEnabled(false);
  if (!AircraftRecords.empty() && !WriteAircraftDataFile(AppPath + "\\RGWUSERDATA.DAT", AircraftRecords))
    forms::MsgBox("Error while writing RGWUSERDATA.DAT File: " + AppPath + "\\RGWUSERDATA.DAT",
                  MB_OK | MB_ICONERROR, "Error");
  MAINC.Hide();
  // Clears the command word while the link is still open; after CloseLink it could no longer be
  // written.
  if (LinkUp()) WriteWord(toolproto::CommandWordOffset, toolproto::NoCommand, toolproto::ServiceCommandKey);
  net_.CloseLink();
  MAINC.Unload();
}

// SettingsPanel.
std::string ConfigTool::Tag() const { return const_cast<forms::Form&>(MAINC)("frmCFG").Tag; }
void ConfigTool::SetTag(const std::string& tag) { C("frmCFG").Tag = tag; }

void ConfigTool::SetTimerSlider(int service, int which, int value) {
  forms::Control& s = C(which == toolproto::TimerMinimum ? "sbTMin" : "sbTMax", service);
  // Stored times outside the slider's range are pulled to its nearest end: 10 becomes 30 for a
  // minimum, 2000 becomes 1800 for a maximum. The label is set from the clamped value, so it
  // agrees with the slider.
  const int v = std::clamp(value, s.Min(), s.Max());
  s.SetValue(v);
  C(which == toolproto::TimerMinimum ? "lbTMin" : "lbTMax", service).SetCaption(SecToMinSec(static_cast<short>(v)));
}

// Uses Find and may return null, because not every category has a slider on both sides. The cast
// lets the const SoundSliderRange share this lookup.
forms::Control* ConfigTool::SoundSlider(int category, int side) const {
  return const_cast<forms::Form&>(MAINC).Find(side == toolproto::SoundInside ? "sbSoundI" : "sbSoundO", category);
}

void ConfigTool::SetSoundSlider(int category, int side, int value) {
  // A volume of 20 for category 0 inside is shown as 31, the lower end of that slider. A missing
  // slider is skipped without an error.
  if (forms::Control* s = SoundSlider(category, side)) s->SetValue(std::clamp(value, s->Min(), s->Max()));
}

toolproto::SliderRange ConfigTool::SoundSliderRange(int category, int side) const {
  if (forms::Control* s = SoundSlider(category, side)) return {s->Min(), s->Max()};
  // An empty range tells the caller that this category has no slider on that side.
  return {0, 0};
}

void ConfigTool::EnableSoundSlider(int category, int side, bool enabled) {
  if (forms::Control* s = SoundSlider(category, side)) s->SetEnabled(enabled);
}

void ConfigTool::SetMaximumBox(bool ticked) { C("cbMaxAnS").SetValue(ticked ? 1 : 0); }
void ConfigTool::SetTailBox(bool ticked) { C("cbPushtext").SetValue(ticked ? 1 : 0); }

}  // namespace rgw::config
