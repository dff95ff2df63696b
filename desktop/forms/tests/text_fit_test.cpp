// Every form of the four desktop programs, made in this process as the programs make them and
// loaded with real windows, in every language of each program: each label, button, check box,
// option button and group box caption must show its whole text, measured with the control's
// own font in the room the control gives it. Texts that the programs put into a control while
// they run (status texts, results, the editor's messages) are measured in that control too.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/registry_functions.h"
#include "config_tool.h"
#include "deleter_forms.h"
#include "forms.h"
#include "manager/manager_main.h"
#include "manager/nesk_dialog.h"
#include "remote_menu.h"
#include "remote_tool.h"
#include "temp_folder.h"
#include "text_fit.h"

namespace rgw::forms {
namespace {

using driver::MeasureTextFit;
using driver::TextFit;

// A text a program puts into one of its controls while it runs.
struct RunningText {
  std::string form, control;
  int index;
  std::string text;
};

std::string Describe(const Form& form, const Control& c, const std::string& text, const TextFit& fit) {
  return form.Name() + "." + c.Name() + "(" + std::to_string(c.Index()) + ") \"" + text + "\": needs " +
         std::to_string(fit.need.cx) + "x" + std::to_string(fit.need.cy) + " px, has " +
         std::to_string(fit.room.cx) + "x" + std::to_string(fit.room.cy);
}

// Loads every form there is and lists every control whose text does not fit.
std::vector<std::string> Misfits(const std::vector<RunningText>& running = {}) {
  std::vector<std::string> misfits;
  for (Form* form : AllForms())
    if (!form->Loaded()) form->Load();
  for (Form* form : AllForms()) {
    for (const auto& c : form->Controls()) {
      const TextFit fit = MeasureTextFit(*c);
      if (!fit.fits) misfits.push_back(Describe(*form, *c, c->Caption(), fit));
    }
    for (const RunningText& r : running) {
      if (r.form != form->Name()) continue;
      Control* c = form->Find(r.control, r.index);
      if (!c) {
        misfits.push_back(r.form + "." + r.control + " is missing");
        continue;
      }
      const TextFit fit = MeasureTextFit(*c, r.text);
      if (!fit.fits) misfits.push_back(Describe(*form, *c, r.text, fit));
    }
  }
  return misfits;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "\n  " + l;
  return s;
}

// The product's Language value, put back as it was when the test ends (the language switches
// of the manager and the configuration tool write it).
class KeepLanguageValue {
 public:
  KeepLanguageValue() : before_(ReadRegistry(HKEY_LOCAL_MACHINE, kKey, "Language")) {}
  ~KeepLanguageValue() {
    if (const std::int32_t* n = std::get_if<std::int32_t>(&before_))
      WriteRegistry(HKEY_LOCAL_MACHINE, kKey, "Language", *n, false);
    else if (const std::string* s = std::get_if<std::string>(&before_))
      WriteRegistry(HKEY_LOCAL_MACHINE, kKey, "Language", *s, true);
    else
      DeleteRegValue(HKEY_LOCAL_MACHINE, kKey, "Language");
  }

 private:
  static constexpr const char* kKey = manager::ProductKey;
  RegistryValue before_;
};

TEST(TextFit, MeasuresWithTheControlsFontAndLayout) {
  Form form("FitProbe", "Probe", {0, 0, 6000, 3000});
  Control& wide = form.Add(ControlKind::Label, "wide", 0, {0, 0, 3000, 255}, "Short text");
  Control& narrow = form.Add(ControlKind::Label, "narrow", 0, {0, 300, 600, 255}, "Two words");
  Control& tall = form.Add(ControlKind::Label, "tall", 0, {0, 600, 600, 600}, "Two words");
  Control& button = form.Add(ControlKind::CommandButton, "button", 0, {0, 1300, 900, 375}, "A long caption");
  Control& box = form.Add(ControlKind::CheckBox, "box", 0, {0, 1700, 1500, 255}, "Tick");
  Control& group = form.Add(ControlKind::Frame, "group", 0, {0, 2000, 700, 600}, "A long group title");
  Control& text = form.Add(ControlKind::TextBox, "text", 0, {2000, 2000, 300, 300}, "typed text of any length");
  form.Load();
  EXPECT_TRUE(MeasureTextFit(wide).fits);
  const TextFit wrapped = MeasureTextFit(narrow);  // wraps onto a second line it has no room for
  EXPECT_FALSE(wrapped.fits);
  EXPECT_LE(wrapped.need.cx, wrapped.room.cx);
  EXPECT_GT(wrapped.need.cy, wrapped.room.cy);
  EXPECT_TRUE(MeasureTextFit(tall).fits);  // the same words on two lines of a taller label
  EXPECT_FALSE(MeasureTextFit(button).fits);
  EXPECT_TRUE(MeasureTextFit(button, "OK").fits);
  EXPECT_TRUE(MeasureTextFit(box).fits);
  EXPECT_FALSE(MeasureTextFit(box, "A caption far longer than the box is wide").fits);
  EXPECT_FALSE(MeasureTextFit(group).fits);
  EXPECT_TRUE(MeasureTextFit(text).fits);  // a text box's content is the user's
  // A bigger font of the same text needs more room.
  const TextFit small = MeasureTextFit(wide);
  wide.SetFontSize(18);
  EXPECT_GT(MeasureTextFit(wide).need.cy, small.need.cy);
}

TEST(TextFit, RemovalToolForms) {
  remover::DeleterForms forms;
  std::vector<RunningText> running;
  for (const char* result : {"Deleted!", "Not Found!", "Error!", "- - -"})
    for (const char* label : {"lblRGWRE", "lblRGWRegistryEntries"}) running.push_back({"RGWDeleterV2", label, 0, result});
  const auto misfits = Misfits(running);
  EXPECT_TRUE(misfits.empty()) << Lines(misfits);
}

TEST(TextFit, ConfigurationToolFormsInEveryLanguage) {
  KeepLanguageValue keep;
  rgw::test::TempFolder folder;
  config::ConfigTool tool(config::ToolSetup{folder.path(), ""});
  tool.Window().Load();
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(lang);
    tool.SetLang(lang);
    std::vector<RunningText> running = {
        {"MAINC", "lbStatus", 0, "Disconnected"},   {"MAINC", "lbStatus", 0, "Local"},
        {"MAINC", "lbFSVersion", 0, "FSX"},         {"MAINC", "lbFSVersion", 0, "FS9"},
        {"MAINC", "soundinfo", 0, "Save successfull"}, {"MAINC", "soundinfo", 0, "Please disable PAUSE in FS!!"},
        {"MAINC", "error", 0, "aircraft.cfg updated"}, {"MAINC", "error", 0, "aircraft.cfg reseted"},
        {"MAINC", "error", 0, "Error to get Data from FS"}, {"MAINC", "error", 0, "Error to send Data to FS"},
        {"MAINC", "lbName", 0, "Error!!!"},
    };
    for (const std::string& message : tool.errtext) running.push_back({"MAINC", "error", 0, message});
    const auto misfits = Misfits(running);
    EXPECT_TRUE(misfits.empty()) << Lines(misfits);
  }
}

TEST(TextFit, ManagerFormsInEveryLanguage) {
  KeepLanguageValue keep;
  rgw::test::TempFolder folder;
  manager::ManagerMain main(manager::ProgramSetup{folder.path(), "RGWHelp", ""});
  manager::WireManagerParts(main);
  std::unique_ptr<Form> nesk = manager::MakeNeskDialog();
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(lang);
    main.SetLang(lang);
    const auto misfits = Misfits({{"MAIN", "lbFSVersion", 0, "FSX"}, {"MAIN", "lbFSVersion", 0, "FS9"}});
    EXPECT_TRUE(misfits.empty()) << Lines(misfits);
  }
}

TEST(TextFit, RemoteToolForms) {
  remote::RemoteOptions options;
  options.registryRoot = HKEY_CURRENT_USER;
  options.registryKey = "Software\\RGW Tests\\TextFit";  // complete: no connection dialog at the load
  options.useSecondCpu = false;
  WriteRegistry(options.registryRoot, options.registryKey, "RemoteIP", std::string("127.0.0.1"), true);
  WriteRegistry(options.registryRoot, options.registryKey, "RemotePort", std::string("19540"), true);
  WriteRegistry(options.registryRoot, options.registryKey, "HideWindow", std::string("1"), true);
  {
    remote::RemoteTool tool(options);
    tool.MAIN.Load();
    tool.Watchdog().SetEnabled(false);
    std::vector<RunningText> running = {
        {"MAIN", "lbStatus", 0, "Disconnected"}, {"MAIN", "lbStatus", 0, "Connecting..."},
        {"MAIN", "lbStatus", 0, "Local"},        {"MAIN", "lbStatus", 0, "Remote"},
        {"MAIN", "StatusBar", 0, "Activate Remote faild"}, {"MAIN", "StatusBar", 0, "Key send faild"},
        {"MAIN", "lberror", 0, remote::NoConnectionText},
        {"MAIN", "lberror", 0, remote::VersionTooOldText(2.44f)},
        {"CONFIG", "soundinfo", 0, "Save successfull"}, {"CONFIG", "soundinfo", 0, "Please disable PAUSE in FS!!"},
    };
    for (int i = 0; i < 5; ++i)
      for (const char* which : {"lbTMin", "lbTMax"}) running.push_back({"CONFIG", which, i, "30:00"});
    const auto misfits = Misfits(running);
    EXPECT_TRUE(misfits.empty()) << Lines(misfits);
  }
  DeleteRegKey(options.registryRoot, options.registryKey);
}

}  // namespace
}  // namespace rgw::forms
