// MAIN's design (the top strip, the three panels and the "Loading ... " label behind them),
// the manager's message boxes, the language switch, the status line and the button panel.
#include <windows.h>
#include <shellapi.h>

#include "common/process_functions.h"
#include "common/registry_functions.h"
#include "manager/language_texts.h"
#include "manager/manager_main.h"

namespace rgw::manager {
namespace {

using forms::Bounds;
using forms::ControlKind;
using forms::ControlOptions;
using forms::Event;

// All three panels share this one rectangle, so showing two at once would put one over the other.
// The bottom edge is 480 + 7575 = 8055, inside the window's height of 8730.
constexpr int kPanelWidth = 4815;
constexpr int kPanelHeight = 7575;
constexpr int kPanelTop = 480;

forms::FormOptions WindowOptions() {
  forms::FormOptions o;
  o.controlBox = false;
  o.centered = true;
  return o;
}

}  // namespace

void FormsDialogs::Show(const std::string& text, const std::string& title, MessageIcon icon) {
  // Any icon other than Error and Warning is shown as Information.
  const UINT style = icon == MessageIcon::Error     ? MB_ICONSTOP
                     : icon == MessageIcon::Warning ? MB_ICONWARNING
                                                    : MB_ICONINFORMATION;
  forms::MsgBox(text, MB_OK | style, title);
}

// Each set flag is added to the Yes/No style, so AskIcon::None leaves the box without an icon.
// Only the Yes button gives true.
bool FormsDialogs::Ask(const std::string& text, const std::string& title, AskIcon icon, bool foreground) {
  UINT flags = MB_YESNO;
  if (icon == AskIcon::Stop) flags |= MB_ICONSTOP;
  if (icon == AskIcon::Information) flags |= MB_ICONINFORMATION;
  if (foreground) flags |= MB_SETFOREGROUND;
  return forms::MsgBox(text, flags, title) == IDYES;
}

void FormsDialogs::ProcessEvents() { forms::DoEvents(); }

ManagerMain::ManagerMain(ProgramSetup setup)
    : setup_(std::move(setup)), MAIN("MAIN", ProgramTitle, Bounds{0, 0, 4905, 8730}, WindowOptions()) {
  MAIN.SetMain(true);
  BuildWindow();
  WireEvents();
}

ManagerMain::~ManagerMain() = default;

// Creates the strip, then the panels, then the loading label; the order of the Add calls decides
// what lies on top.
void ManagerMain::BuildWindow() {
  MAIN.Add(ControlKind::Label, "StatusBar", 0, Bounds{0, 0, 4830, 255}, "");
  static const char* kLangs[] = {"English", "Deutsch", "French", "Spanish"};
  // The array index doubles as the language number that SetLang receives. The buttons are 975 wide
  // but stand 960 apart, so neighbours overlap by 15; the last one ends at 3855, before the
  // version label at 3960.
  for (int i = 0; i < 4; ++i)
    MAIN.Add(ControlKind::CommandButton, "btnLang", i, Bounds{i * 960, 240, 975, 255}, kLangs[i]);
  MAIN.Add(ControlKind::Label, "lbFSVersion", 0, Bounds{3960, 240, 855, 255}, "").SetBold(true);

  // Each panel starts hidden; the caller gets its frame as the parent for the panel's own
  // controls.
  auto panel = [&](const char* name) -> forms::Control& {
    forms::Control& p = MAIN.Add(ControlKind::Frame, name, 0, Bounds{0, kPanelTop, kPanelWidth, kPanelHeight});
    p.SetVisible(false);
    return p;
  };
  BuildBase(panel("frmBase"));
  BuildAirportPlace(panel("frmAPT"));
  BuildSupport(panel("frmSupport"));
  // Added after the panels, so that it lies below them and is seen only while none is shown.
  ControlOptions centred;
  centred.align = forms::Align::Center;
  MAIN.Add(ControlKind::Label, "lbLoading", 0, Bounds{240, 3000, 4300, 600}, "Loading ... ", centred)
      .SetFontSize(18);
}

void ManagerMain::BuildBase(forms::Control& p) {
  MAIN.Add(ControlKind::Label, "frmBaseH", 0, Bounds{120, 120, 4575, 360}, "", {}, &p).SetBold(true);
  // There is no button 2, and OnCom decides by these index values, not by the position. The button
  // at k = 2 has index 3 and its top at 840 + 2 * 900 = 2640.
  const int order[] = {0, 1, 3, 4, 5};
  for (int k = 0; k < 5; ++k)
    MAIN.Add(ControlKind::CommandButton, "btnCOM", order[k], Bounds{600, 840 + k * 900, 3600, 600}, "", {}, &p);
  MAIN.Add(ControlKind::CommandButton, "btnExit", 0, Bounds{600, 6600, 3600, 600}, "", {}, &p);
}

// The airport panel's own controls are the airport activation's; here only its header.
void ManagerMain::BuildAirportPlace(forms::Control& p) {
  MAIN.Add(ControlKind::Label, "frmAPTH", 0, Bounds{120, 60, 4575, 300}, "", {}, &p).SetBold(true);
}

// Handlers are bound by control name and receive the index within the control array. The exit
// steps hang on the unload of MAIN rather than on btnExit.
void ManagerMain::WireEvents() {
  MAIN.On(Event::Click, "btnLang", [this](int i) { SetLang(i); });
  MAIN.On(Event::Click, "btnCOM", [this](int i) { OnCom(i); });
  MAIN.On(Event::Click, "btnclose", [this](int i) { OnClose(i); });
  MAIN.On(Event::Click, "btnSupport", [this](int i) { OnSupport(i); });
  MAIN.On(Event::Click, "btnExit", [this](int) { Exit(); });
  MAIN.OnUnload([this] { ExitSteps(); });
}

// Stores the language, marks its button, sets the captions, reloads the message list and saves the
// choice in the registry. A number outside 0 to 3 leaves no button bold and gives English
// captions.
void ManagerMain::SetLang(int l) {
  values.lang = static_cast<std::int16_t>(l);
  for (int i = 0; i < 4; ++i) C("btnLang", i).SetBold(i == l);
  for (const LanguageCaption& c : Captions(l)) {
    forms::Form* form = nullptr;
    if (MAIN.Name() == c.form) {
      form = &MAIN;
    } else {
      for (forms::Form* f : forms_)
        if (f->Name() == c.form) form = f;
    }
    // A caption for a form that has not been registered with AddForm is skipped, as is one for a
    // control that does not exist. Forms must therefore be added before the switch to get their
    // texts.
    if (!form) continue;
    if (*c.control == '\0') {
      form->SetCaption(c.text);
    } else if (forms::Control* control = form->Find(c.control, c.index)) {
      control->SetCaption(c.text);
    }
  }
  values.errtext = ErrorTexts(l);
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language", static_cast<std::int32_t>(values.lang), false);
}

void ManagerMain::SetStatusBar(const std::string& text, bool success) {
  forms::Control& bar = C("StatusBar");
  bar.SetCaption(text);
  // Empty text resets the bar to the normal button colour whatever success says; otherwise green
  // stands for success and red for failure.
  bar.SetBackColor(text.empty() ? GetSysColor(COLOR_BTNFACE) : success ? RGB(0, 255, 0) : RGB(255, 0, 0));
}

std::string ManagerMain::GetSystemLocaleInfo(LCID item) {
  char buffer[255];
  const int n = GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, item, buffer, sizeof buffer);
  // The returned length counts the terminating zero, so "DEU" comes back as n = 4 and three
  // characters are kept. A result of 0 means failure and gives an empty string.
  return n > 0 ? std::string(buffer, n - 1) : std::string();
}

bool ManagerMain::FSRunning(bool show) {
  // The caption of lbFSVersion is the process name searched for, so changing what that label shows
  // also changes this test.
  const bool running = IsProcessRunning(C("lbFSVersion").Caption());
  if (running && show) {
    if (values.lang == LangGerman)
      forms::MsgBox("Bitte den FS zunächst beenden!", MB_OK | MB_ICONSTOP, "FS aktiv");
    else
      forms::MsgBox("Please stop the FS first!", MB_OK | MB_ICONSTOP, "FS activ");
  }
  return running;
}

// The shell's "open" of a file of the product folder; false when the call itself failed.
bool ManagerMain::ShellStart(const std::string& file, const std::string& parameters) {
  // Empty parameters are passed as null, and the product folder becomes the working directory of
  // the started program.
  const HINSTANCE result =
      ShellExecuteA(MAIN.Handle(), "open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                    values.AppPath.c_str(), SW_SHOWNORMAL);
  // ShellExecute reports success only by values above 32; lower ones are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

// Hides the button panel first and then acts on the button. Each branch has to end by showing a
// panel, otherwise only the loading label is left on the window.
void ManagerMain::OnCom(int index) {
  forms::Control& base = C("frmBase");
  base.SetVisible(false);
  // Lets the window repaint without the button panel before a step that may take long.
  forms::DoEvents();
  if (index == 0) {
    // Without a hook the airport panel opens directly; a hook that returns false brings the button
    // panel back.
    if (!steps.OpenAirportPanel || steps.OpenAirportPanel(*this)) {
      C("frmAPT").SetVisible(true);
    } else {
      base.SetVisible(true);
    }
  } else if (index == 1 || index == 4) {
    // Buttons 1 and 4 both start the configuration tool and differ only in the word passed, AIR or
    // CFG. If elevation is needed, the user is asked to start the tool by hand instead.
    if (steps.NeedsElevation && steps.NeedsElevation(*this)) {
      if (values.lang == LangGerman)
        forms::MsgBox("Bitte RGWConfig.EXE aus dem RGW Verzeichnis \n" + values.AppPath + "\nstarten",
                      MB_OK | MB_ICONINFORMATION, "Bitte RGWConfig nutzen");
      else
        forms::MsgBox("Please start RGWConfig.EXE from the path\n" + values.AppPath, MB_OK | MB_ICONINFORMATION,
                      "Please use RGWConfig!");
    } else {
      ShellStart(values.AppPath + "\\RGWConfig.EXE", index == 1 ? "AIR" : "CFG");
    }
    base.SetVisible(true);
  } else if (index == 3) {
    const char* note = values.lang == LangGerman ? "\\relnote_DEU.pdf" : "\\relnote_ENG.pdf";
    if (!ShellStart(values.AppPath + note, ""))
      forms::MsgBox("Acrobat Reader or PDF file missing", MB_OK | MB_ICONSTOP, "Releasenote Display Error");
    base.SetVisible(true);
  } else if (index == 5) {
    C("frmSupport").SetVisible(true);
  } else {
    base.SetVisible(true);
  }
}

void ManagerMain::OnClose(int index) {
  // Index 5 matches the button in OnCom that opens the support panel; other indexes are ignored
  // here.
  if (index != 5) return;
  C("frmSupport").SetVisible(false);
  C("frmBase").SetVisible(true);
}

}  // namespace rgw::manager
