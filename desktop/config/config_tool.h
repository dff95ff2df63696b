// RGWConfig's window MAINC and the program state behind it: the start-up checks, the link
// watchdog, the panel switching, the service settings panel, the door and gear editor and the
// aircraft records. One object per program run; everything runs on the user-interface thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "aircraft_cfg.h"
#include "forms.h"
#include "geometry/aircraft_record.h"
#include "geometry/message_sink.h"
#include "net_functions.h"
#include "service_settings.h"
#include "settings_panel.h"

namespace rgw::config {

constexpr const char* ProgramTitle = "RGWConfig";
constexpr const char* ProductKey = "SOFTWARE\\Tarvolen\\{7C2B94E1-3A5D-4F08-9E6B-D1A0C58F2374}";
// Where the "Version Read Error" box sends the user.
constexpr const char* SupportForumAddress = "https://forum.tarvolen.example/rgw";

// Message boxes of the tool, owned by its active form.
class FormsMessageSink : public MessageSink {
 public:
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override;
};

struct ToolSetup {
  std::string appPath;    // the program's folder
  std::string arguments;  // the command line after the program's path
};

class ConfigTool : private toolproto::SettingsPanel {
 public:
  explicit ConfigTool(ToolSetup setup);
  ~ConfigTool() override;

  forms::Form& Window() { return MAINC; }
  // The form load: single-instance tests, then the start-up sequence. False when a check
  // failed and the program ends (its box was shown).
  bool FormLoad();

  // Public members of the window.
  void SetLang(int l);
  void SetStatusBar(const std::string& text, bool success);
  static std::string GetSystemLocaleInfo(LCID item);
  std::string CaptionText() const;

  double VERSION = 2.44;
  int16_t FSType = 0;
  int lang = 0;
  std::vector<std::string> errtext;
  std::unique_ptr<toolproto::cCONF> cfgData;
  int OSBaseVersion = 0;
  bool argload = false;
  std::unique_ptr<cAircraftCFG> AirCfg;
  ULONGLONG NetStatusDate = 0;  // seconds since the system start, at the last checks
  std::vector<cISData> AircraftRecords;
  int CurrentRecord = -1;  // index into AircraftRecords
  std::string CurrentAircraftFolder;
  int EditPoint = 0;
  bool DataChanged = false;

  std::string AppPath, FSPath;
  bool IsFS9 = false, IsFSX = false;

  toolproto::NetFunctions& Net() { return net_; }

  // Start-up pieces (also run by the tests on their own).
  bool StartUpSequence();
  void LoadAircraftData();
  cISData& AddAircraftFolder(const std::string& folder);
  void WatchdogTick();

 private:
  // Design of the window and its panels.
  void BuildWindow();
  void BuildBase(forms::Control& panel);
  void BuildEditor(forms::Control& panel);
  void BuildSettings(forms::Control& panel);
  void BuildError(forms::Control& panel);
  void WireEvents();
  forms::Control& C(const char* name, int index = 0) { return MAINC(name, index); }

  // Start-up.
  bool CheckSimulator();
  void ReadLanguage();
  void ReadDataFile(const std::string& path, bool userFile);

  // Link.
  bool LinkUp() const { return net_.LinkState() != toolproto::NoLink; }
  void ShowDisconnected();
  void StatusColor(COLORREF color);
  void ReArm();
  bool WriteWord(int32_t offset, int16_t value, toolproto::BlockKey key);

  // Panels.
  void OnCom(int index);
  void OnClose(int index);
  bool LoadServiceSettings();
  void SaveHandshake();
  void Unload();

  // Door and gear editor.
  bool LoadSimAircraft();
  void ShowAircraft(const std::string& folder);
  void SelectPoint(int i);
  void DoorActive();
  void StepValue(int k, bool coarse);
  void ApplyValue(int k);
  void TypeChanged();
  bool SendGeometry();
  bool SaveAircraft();
  bool AskSave();
  bool LeaveEditor();
  void ShowPushButtons();
  cISData* Record();
  cPara* SelectedPara();
  double FieldValue(int k);

  // SettingsPanel, for cfgData.
  std::string Tag() const override;
  void SetTag(const std::string& tag) override;
  void SetTimerSlider(int service, int which, int value) override;
  void SetSoundSlider(int category, int side, int value) override;
  toolproto::SliderRange SoundSliderRange(int category, int side) const override;
  void EnableSoundSlider(int category, int side, bool enabled) override;
  void SetMaximumBox(bool ticked) override;
  void SetTailBox(bool ticked) override;
  forms::Control* SoundSlider(int category, int side) const;

  ToolSetup setup_;
  std::vector<std::string> words_;
  forms::Form MAINC;
  toolproto::NetFunctions net_;
  FormsMessageSink sink_;
  bool unloading_ = false;
};

}  // namespace rgw::config
