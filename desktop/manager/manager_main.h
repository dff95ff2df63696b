// RGWHelp's main window MAIN and the program state behind it: the command-line words, the
// start-up sequence with its disabled state, the panels (button panel, airport panel,
// support panel), the language switch and the exit steps. One object per program run;
// everything runs on the user-interface thread.
//
// The parts of the manager that live in other files are connected through ManagerSteps: each
// hook is called at its place in the start-up, the panels or the exit; a hook that is not set
// is left out.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms.h"
#include "geometry/aircraft_record.h"
#include "manager/manager_dialogs.h"
#include "manager/manager_values.h"
#include "manager/scenery_library.h"

namespace rgw::manager {

constexpr const char* ProgramTitle = "RGWHelp";
constexpr const char* ProductKey = "SOFTWARE\\Tarvolen\\{7C2B94E1-3A5D-4F08-9E6B-D1A0C58F2374}";
constexpr float kManagerVersion = 2.44f;

// Message boxes of the manager, owned by its active form; questions are Yes/No boxes.
class FormsDialogs : public ManagerDialogs {
 public:
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool Ask(const std::string& text, const std::string& title, AskIcon icon, bool foreground) override;
  void ProcessEvents() override;
};

class ManagerMain;

// Where the other parts of the manager are called. Each hook gets the program object; the
// start-up calls them in the order of the members below.
struct ManagerSteps {
  // Load: true unless the Program Files folder cannot be found (it showed its message).
  std::function<bool(ManagerMain&)> VistaPrgCheck;
  // Whether a write into the product folder needs the elevated restart (set by VistaPrgCheck).
  std::function<bool(ManagerMain&)> NeedsElevation;
  // Load: the owner-drawn airport list on frmAPT (subclass, columns, status).
  std::function<void(ManagerMain&)> SubclassPanel;
  // Start-up step 2: true when the start may go on.
  std::function<bool(ManagerMain&)> VistaCheck;
  // FSX: locate the outside SODE add-on.
  std::function<void(ManagerMain&)> FindSode;
  // The simulator modules; a result below 0: the installation failed (it showed its messages).
  std::function<int(ManagerMain&)> InstallSimModules;
  // Create the custom texture configuration.
  std::function<void(ManagerMain&)> NewCustomAirports;
  // Build the airport list; true on success (it clears values.firstload).
  std::function<bool(ManagerMain&)> CheckAirport;
  // Offer to switch on installed airports that are off (Yes by itself in resync mode).
  std::function<void(ManagerMain&)> ActivateInactiveAirports;
  // btnCOM(0): fill the airport panel; true when it may be shown.
  std::function<bool(ManagerMain&)> OpenAirportPanel;
  // Exit step 1: write the texture tables (only when they were created).
  std::function<void(ManagerMain&)> CustomAirportsInitData;
  // Exit step 3: undo SubclassPanel.
  std::function<void(ManagerMain&)> UnsubclassPanel;
};

struct ProgramSetup {
  std::string appPath;      // the program's folder
  std::string programName;  // the program file's name without ".exe"
  std::string arguments;    // the command line after the program's path
};

// How the load event ended.
enum class LoadResult {
  Ended,     // the program ends now (its box was shown, or a restart was started)
  Running,   // the window waits for the user (ready or disabled)
};

class ManagerMain {
 public:
  explicit ManagerMain(ProgramSetup setup);
  ~ManagerMain();

  forms::Form& Window() { return MAIN; }
  forms::Control& C(std::string_view name, int index = 0) { return MAIN(name, index); }
  forms::Control* Find(std::string_view name, int index = 0) { return MAIN.Find(name, index); }
  // The frame of one panel ("frmBase", "frmAPT", "frmSupport"): other parts build their
  // controls on it.
  forms::Control& Panel(std::string_view name) { return MAIN(name); }
  // A further form whose captions the language switch sets and which the exit unloads
  // (the airport forms Sponsor and Variation).
  void AddForm(forms::Form& form) { forms_.push_back(&form); }

  // The load event: command line, single-instance tests, elevated restart, the airport list
  // set-up, then the start-up sequence.
  LoadResult FormLoad();

  // Public members of MAIN.
  bool FSRunning(bool show);
  static std::string GetSystemLocaleInfo(LCID item);
  void SetStatusBar(const std::string& text, bool success);
  void SetLang(int l);
  std::string CaptionText() const;
  // btnExit: unload MAIN, which runs the exit steps.
  void Exit();

  ManagerValues values;
  ManagerDialogs& Dialogs() { return dialogs_; }
  ManagerSteps steps;

  float VERSION = kManagerVersion;
  int OSBaseVersion = 0;
  bool inAdminMode = false;
  bool ResyncMode = false;
  std::int16_t ACCWarn = 0;
  std::unique_ptr<cScnCfg> ScnCFG;
  bool CustomAirportsMade = false;  // CAirports exists (NewCustomAirports ran)
  std::vector<cISData> AircraftRecords;
  std::string G3DVersion;            // FSX: version text of G3D.DLL
  bool DisabledState() const { return disabled_; }
  bool Ended() const { return ended_; }

 private:
  // Design.
  void BuildWindow();
  void BuildBase(forms::Control& panel);
  void BuildAirportPlace(forms::Control& panel);
  void BuildSupport(forms::Control& panel);
  void WireEvents();

  // Start-up.
  enum class Sequence { Ended, Disabled, Ready, Resynced };
  Sequence StartUpSequence();
  bool DetectSimulator();
  bool CheckFsxFiles();
  void ReadLanguage();
  Sequence Disable();
  bool ShellStart(const std::string& file, const std::string& parameters);

  // Panels.
  void OnCom(int index);
  void OnClose(int index);
  void OnSupport(int index);

  // Exit.
  void ExitSteps();
  bool RepaintHelperAtExit();
  void EndProgram();

  ProgramSetup setup_;
  std::vector<std::string> words_;
  forms::Form MAIN;
  FormsDialogs dialogs_;
  std::vector<forms::Form*> forms_;
  bool disabled_ = false;
  bool ended_ = false;
  bool skipExitSteps_ = false;
  bool exitStepsRun_ = false;
  bool firstloadAtStart_ = false;
};

// Connects the other parts of the manager: fills the hooks of ManagerSteps and builds their
// panels' controls. Called once, after the window's design and before the load event.
void WireManagerParts(ManagerMain& main);

// The start stamp of this installation: which program file was first started. It changes with
// every installation or update, which makes the next start the first one.
std::string InstallationStamp(const std::string& programPath);
// The registry value of the product key that keeps the stamp of one installation: named by
// the simulator and its folder, so that the installations of the product in FS2004 and in FSX
// on one computer each have their own first start.
std::string InstallStampName(bool fsx, const std::string& fsPath);

}  // namespace rgw::manager
