// MAIN's load event and start-up sequence: the command-line words, the single-instance tests
// and the elevated restart, the program's folders and the simulator kind, the calls into the
// other parts of the manager in their fixed order, the disabled state a failed step leaves,
// the caption, and the exit steps of the unload event.
#include <windows.h>
#include <shellapi.h>

#include <cmath>
#include <cstdio>

#include "manager/aircraft_records.h"
#include "common/atomic_file.h"
#include "common/command_line.h"
#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/file_version.h"
#include "common/os_version.h"
#include "common/process_functions.h"
#include "common/registry_functions.h"
#include "common/shell_operations.h"
#include "common/text_helpers.h"
#include "common/wait_seconds.h"
#include "manager/language_texts.h"
#include "manager/maintenance.h"
#include "manager/manager_main.h"

namespace rgw::manager {
namespace {

// FormLoad reads the start words and settles whether this process may go on, then StartUpSequence
// does the rest and its result decides between Running and Ended. The steps build on each other
// through shared state: the folder gives values, the detection sets the simulator flags, and later
// calls read both. Optional work hangs on the hooks in steps, and an unset hook is passed over. A
// failed step ends in EndProgram, which leaves without the exit work, or in Disable, which keeps
// the window open. RepaintHelperAtExit and ExitSteps later write back what the start loaded or
// displayed.
constexpr DWORD kNormalReadOnlyHidden = 3;
constexpr const char* kRepaintHelper = "\\RGW-REPAINTHELP.BGL";
constexpr const char* kAccelerationPack = "10.0.61637.0";
constexpr const char* kServicePack2 = "10.0.61472.0";

bool Found(const std::string& path, DWORD mask) { return !FindEntries(path, mask).empty(); }

// The repaint-help object file: a search (normal, read-only, hidden) whose found name equals
// the expected one upper-cased.
bool RepaintHelperIn(const std::string& folder) {
  // Only the first match is compared, with a backslash put before its name because the constant
  // starts with one.
  const std::vector<FoundEntry> found = FindEntries(folder + kRepaintHelper, kNormalReadOnlyHidden);
  return !found.empty() && "\\" + UpperCase(found.front().name) == kRepaintHelper;
}

// Both ends are inclusive. For a code outside the range the callers skip VistaPrgCheck,
// NeedsElevation and VistaCheck.
bool IsVistaOrLater(int os) { return os >= kOsVista && os <= kOsWindows8; }

// The fallback also applies when the value exists but holds something other than a 32-bit number,
// such as text.
std::int32_t StoredNumber(const char* name, std::int32_t missing) {
  const RegistryValue v = ReadRegistry(HKEY_LOCAL_MACHINE, ProductKey, name);
  const std::int32_t* n = std::get_if<std::int32_t>(&v);
  return n ? *n : missing;
}

}  // namespace

// Joins path, both file times and version with bars, so a change in any one of them gives a
// different stamp. A file whose attributes cannot be read gives an empty stamp.
std::string InstallationStamp(const std::string& programPath) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(programPath.c_str(), GetFileExInfoStandard, &data)) return {};
  // An installer writes the file anew (its creation time) or an other version of it (its
  // write time and version).
  char time[40];
  // Zero-padded fields give a fixed length: four times 8 digits, the dash and the terminator make
  // 34 characters, which fit the buffer of 40.
  wsprintfA(time, "%08lX%08lX-%08lX%08lX", data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime,
            data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
  return UpperCase(programPath) + "|" + time + "|" + GetFileVersionText(programPath);
}

// The simulator path is part of the registry value's name, upper-cased so that its spelling does
// not matter: FSX in "C:\Fs" gives "InstallStamp FSX C:\FS".
std::string InstallStampName(bool fsx, const std::string& fsPath) {
  return std::string("InstallStamp ") + (fsx ? "FSX " : "FS9 ") + UpperCase(fsPath);
}

std::string ManagerMain::CaptionText() const {
  // The program file's version a.b.c gives "a.bc".
  const std::string text = GetFileVersionText(setup_.appPath + "\\" + setup_.programName + ".exe");
  int major = 0, minor = 0, revision = 0;
  // Without three readable numbers, or with an all-zero version, the digits come from VERSION
  // instead: 2.15 becomes 215 hundredths and splits into 2, 1 and 5.
  if (std::sscanf(text.c_str(), "%d.%d.%d", &major, &minor, &revision) != 3 || text == "0.0.0.0") {
    const long hundredths = std::lround(VERSION * 100);
    major = static_cast<int>(hundredths / 100);
    minor = static_cast<int>(hundredths / 10 % 10);
    revision = static_cast<int>(hundredths % 10);
  }
  std::string version = std::to_string(major) + "." + std::to_string(minor) + std::to_string(revision);
  // A third decimal of VERSION becomes a letter, even when the digits came from the file. With
  // 2.152, p is 215.2, the remainder 0.2 times 10 is 2, and 96 + 2 is 'b', giving "2.15b".
  // Rounding to thousandths first keeps float noise from adding a letter to a plain 2.15.
  const float p = static_cast<float>(std::round(static_cast<double>(VERSION) * 100 * 1000) / 1000);
  const float whole = std::trunc(p);
  if (p != whole) version += static_cast<char>(96 + std::lround((p - whole) * 10));
  // Above Vista the restart word decides; below Windows 7 the account's rights are asked directly.
  const bool admin = (OSBaseVersion > kOsVista && inAdminMode) || (OSBaseVersion < kOsWindows7 && IsAdmin());
  return std::string(ProgramTitle) + " " + version + " (on " + GetOSName(OSBaseVersion) +
         (admin ? "-Admin Mode)" : ")");
}

LoadResult ManagerMain::FormLoad() {
  MAIN.Load();
  OSBaseVersion = GetOSVersion();
  words_ = SplitCommandLine(setup_.arguments, 10);
  // The word at index 0 is not examined, and the comparison is case-sensitive.
  for (std::size_t i = 1; i < words_.size(); ++i) {
    if (words_[i] == "VISTAREST") inAdminMode = true;
    if (words_[i] == "RESYNC") ResyncMode = true;
  }
  values.ResyncMode = ResyncMode;
  const bool vista = IsVistaOrLater(OSBaseVersion);
  if (vista && steps.VistaPrgCheck && !steps.VistaPrgCheck(*this)) {
    EndProgram();
    return LoadResult::Ended;
  }
  // The elevated restart carries VISTAREST and skips this whole block. Otherwise it could take the
  // first process, still closing, for a second instance, or ask for elevation again and restart
  // without end.
  if (!inAdminMode) {
    auto twice = [this] {
      forms::MsgBox("Application already running!", MB_OK | MB_ICONINFORMATION, "Don't start twice");
      EndProgram();
      return LoadResult::Ended;
    };
    if (forms::PreviousInstanceRunning(ProgramTitle)) {
      // The second look a second later lets an instance that is just closing disappear before the
      // user is told off.
      WaitSeconds(1);
      if (forms::PreviousInstanceRunning(ProgramTitle)) return twice();
    }
    if (ManagerRunningTwice()) {
      WaitSeconds(1);
      if (ManagerRunningTwice()) return twice();
    }
    if (vista && steps.NeedsElevation && steps.NeedsElevation(*this)) {
      const std::string program = setup_.appPath + "\\" + setup_.programName + ".exe";
      // RESYNC is handed on as well, because the new process knows its mode only from its command
      // line.
      ShellExecuteA(nullptr, "runas", program.c_str(), ResyncMode ? "VISTAREST RESYNC" : "VISTAREST", "",
                    SW_SHOWNORMAL);
      EndProgram();
      return LoadResult::Ended;
    }
  }
  if (steps.SubclassPanel) steps.SubclassPanel(*this);
  const Sequence s = StartUpSequence();
  // Disabled counts as Running, since the window stays open for the user to close.
  return s == Sequence::Ended || s == Sequence::Resynced ? LoadResult::Ended : LoadResult::Running;
}

void ManagerMain::ReadLanguage() {
  const RegistryValue stored = ReadRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language");
  // A stored number wins; a missing or non-numeric value falls back to the English name of the
  // system's language.
  if (const std::int32_t* n = std::get_if<std::int32_t>(&stored)) {
    SetLang(*n);
  } else {
    SetLang(LanguageFromLocaleName(GetSystemLocaleInfo(LOCALE_SENGLANGUAGE)));
  }
}

bool ManagerMain::DetectSimulator() {
  const std::string& fs = values.FSPath;
  // FSX needs both files and is tested first, so a folder holding both simulators counts as FSX,
  // while FSX.EXE alone goes on to the FS9 test.
  if (Found(fs + "\\SIMSCHEDULER.DLL", kNormalReadOnlyHidden) && Found(fs + "\\FSX.EXE", kFileMask)) {
    values.FSType = kFSTypeFSX;
    C("lbFSVersion").SetCaption("FSX");
    values.IsFSX = true;
    return true;
  }
  if (Found(fs + "\\FS9.EXE", kFileMask)) {
    values.FSType = kFSTypeFS2004;
    C("lbFSVersion").SetCaption("FS9");
    values.IsFS9 = true;
    return true;
  }
  dialogs_.Show("No FS Executable files (FS9.EXE or FSX.EXE) found in FS Main Path!", "Installation Error",
                MessageIcon::Error);
  return false;
}

bool ManagerMain::CheckFsxFiles() {
  const std::string g3d = values.FSPath + "\\G3D.DLL";
  if (!FileExists(g3d)) {
    dialogs_.Show("The FSX DLL named g3d.dll could not be found in the FS Main Directory:\n" + values.FSPath,
                  "FSX DLL missing!", MessageIcon::Error);
    return false;
  }
  MakeWritable(g3d);
  G3DVersion = GetFileVersionText(g3d);
  // The versions are compared as exact text, so a newer g3d.dll is refused like an older one.
  // G3DVersion is kept for the window-size warning later in the start.
  if (G3DVersion != kAccelerationPack && G3DVersion != kServicePack2) {
    dialogs_.Show("Wrong FSX Version: RGW need SP2 or XPack installed!\nFile:" + values.FSPath + "\\G3D.DLL\nVersion:" +
                      G3DVersion,
                  "FSX missing Supportpack!", MessageIcon::Error);
    return false;
  }
  if (steps.FindSode) steps.FindSode(*this);
  return true;
}

ManagerMain::Sequence ManagerMain::Disable() {
  disabled_ = true;
  // The window may not be shown yet (a failed detection comes before the start-up shows it,
  // and a resync run never shows it): the user must see it to leave it.
  MAIN.Show();
  // Button 2 is left as it is.
  for (int i : {0, 1, 3, 4}) C("btnCOM", i).SetEnabled(false);
  C("frmBase").SetVisible(true);
  return Sequence::Disabled;
}

ManagerMain::Sequence ManagerMain::StartUpSequence() {
  // Must be set before CaptionText runs, which reads it.
  VERSION = kManagerVersion;
  if (IsVistaOrLater(OSBaseVersion) && steps.VistaCheck && !steps.VistaCheck(*this)) {
    EndProgram();
    return Sequence::Ended;
  }
  MAIN.SetBounds(forms::Bounds{MAIN.GetBounds().left, MAIN.GetBounds().top, 4905, 8730});
  // The three panels share one position and start hidden; frmBase is shown at the end of the start
  // or by Disable.
  for (const char* name : {"frmBase", "frmAPT", "frmSupport"}) {
    forms::Control& p = C(name);
    forms::Bounds b = p.GetBounds();
    b.left = 0;
    b.top = 480;
    p.SetBounds(b);
    p.SetVisible(false);
  }
  ACCWarn = static_cast<std::int16_t>(StoredNumber("ACCWarning", 0));
  ReadLanguage();
  if (forms::Control* addons = Find("cbAddonList", 0)) addons->SetValue(StoredNumber("AddonSelect", 0) ? 1 : 0);
  MAIN.SetCaption(CaptionText());

  std::string app = setup_.appPath;
  while (!app.empty() && app.back() == '\\') app.pop_back();
  {
    // The assignment replaces all of values, so the language and texts that ReadLanguage has
    // already set up are carried across it, and ResyncMode is set once more.
    const std::int16_t lang = values.lang;
    std::vector<std::string> errtext = std::move(values.errtext);
    values = ValuesForProductFolder(app, 0);
    values.IsFS9 = values.IsFSX = false;  // the detection below decides
    values.lang = lang;
    values.errtext = std::move(errtext);
    values.ResyncMode = ResyncMode;
  }
  if (UpperCase(values.AppPath).find("\\TARVOLEN\\RGW") == std::string::npos) {
    dialogs_.Show("RGWHelp started from wrong Path: Must be <FS>\\Tarvolen\\RGW", "Installation Error!",
                  MessageIcon::Error);
    EndProgram();
    return Sequence::Ended;
  }
  // Has to come before the stamp, whose name depends on IsFSX.
  if (!DetectSimulator()) return Disable();
  // The first start after an installation or update is decided for this installation alone:
  // another simulator's installation of the product keeps a stamp of its own.
  const std::string programPath = values.AppPath + "\\" + setup_.programName + ".exe";
  const std::string stamp = InstallationStamp(programPath);
  const std::string stampName = InstallStampName(values.IsFSX, values.FSPath);
  const RegistryValue storedStamp = ReadRegistry(HKEY_LOCAL_MACHINE, ProductKey, stampName);
  const std::string* previous = std::get_if<std::string>(&storedStamp);
  // A missing, non-text or different stamp makes this a first start. The new stamp is stored only
  // after the airport check, so a start that ends in Disable before that is a first start again
  // next time.
  values.firstload = !previous || *previous != stamp;
  firstloadAtStart_ = values.firstload;

  if (values.IsFSX && !CheckFsxFiles()) return Disable();
  if (!ResyncMode) MAIN.Show();

  DeleteObsoleteFiles(values);
  forms::DoEvents();
  // Only a negative result stops the start; zero and positive counts go on.
  if (steps.InstallSimModules && steps.InstallSimModules(*this) < 0) return Disable();
  RepairTncmFiles(values, dialogs_);
  forms::DoEvents();
  AircraftRecords = LoadAircraftData(values, dialogs_);
  forms::DoEvents();
  ScnCFG = std::make_unique<cScnCfg>(values, dialogs_);
  if (!ScnCFG->Check("ADD")) return Disable();
  // The mask drops the low byte, so any type whose high byte matches FSX passes.
  if ((values.FSType & 0xFF00) == kFSTypeFSX) CheckDataFSX(values, dialogs_);
  if (steps.NewCustomAirports) {
    steps.NewCustomAirports(*this);
    // ExitSteps calls CustomAirportsInitData only when this is set.
    CustomAirportsMade = true;
  }
  // Unlike the steps before it, a failure here shows a box and the start continues, stamp
  // included.
  if (steps.CheckAirport && !steps.CheckAirport(*this))
    dialogs_.Show("Error while Updateing Airport BGL Files,\rplease uncheck all Airport, SAVE, and recheck all Airports",
                  "Error reading Datafiles", MessageIcon::Error);
  // The first start after this installation is over once the airport check has seen it.
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, stampName, stamp);

  if (RepaintHelperIn(values.AirportPath) && !FSRunning(false)) C("frmRepaintHelper").SetVisible(true);
  // The box begins as a picture of the scenery folder; at exit RepaintHelperAtExit makes the
  // folder match the box.
  if (RepaintHelperIn(values.SceneryPath)) C("cbRepainthelp").SetValue(1);
  // A new installation brings the warning back even if the user had switched it off.
  if (firstloadAtStart_) ACCWarn = 0;
  C("frmBase").SetVisible(true);

  // Values 0 and 1 ask; answering NO stores 2, which silences the question until the next first
  // start.
  if (values.IsFSX && G3DVersion == kAccelerationPack && ACCWarn < 2) {
    bool keep;
    if (values.lang == LangGerman)
      keep = dialogs_.Ask(
          "WICHTIG: Wenn das RGW Fenster im FS nur klein angezeigt wird, bitte mit der Maus den\nRahmen nach unten "
          "ziehen und das Fenster vergroessern!\n\nWenn diese Warnung nicht mehr angezeigt werden soll, bitte mit "
          "NEIN antworten.",
          "Hinweis für FSX + ACC Pack!", AskIcon::None, false);
    else
      keep = dialogs_.Ask(
          "IMPORTANT: If you see the RGW Window in the FS only as small line, please\nuse the mouse to resize the "
          "window, so that you see it complete!\n\nIf you don't want to see this Warning again, please answer "
          "with NO.",
          "Warinig for FSX + ACC Pack!", AskIcon::None, false);
    if (!keep) ACCWarn = 2;
    WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "ACCWarning", static_cast<std::int32_t>(ACCWarn), false);
  }
  if (steps.ActivateInactiveAirports) steps.ActivateInactiveAirports(*this);
  if (ResyncMode) {
    // The exit steps are not skipped here, so a resync run still saves the aircraft records.
    MAIN.Unload();
    ended_ = true;
    return Sequence::Resynced;
  }
  return Sequence::Ready;
}

void ManagerMain::EndProgram() {
  // Must be set before Unload, because the unload event leads to ExitSteps, which tests it.
  skipExitSteps_ = true;
  ended_ = true;
  MAIN.Unload();
}

void ManagerMain::Exit() { MAIN.Unload(); }

bool ManagerMain::RepaintHelperAtExit() {
  // A missing check box counts as not ticked, and a helper file in the scenery folder is then
  // deleted.
  const bool ticked = Find("cbRepainthelp") && C("cbRepainthelp").Value() == 1;
  const bool inScenery = RepaintHelperIn(values.SceneryPath);
  // Copying happens only when ticked and absent, deleting only when unticked and present; the
  // other two cases change nothing.
  if (ticked && !inScenery) {
    std::string source = values.AirportPath + kRepaintHelper;
    const int result = ShellCopy(source, values.SceneryPath + kRepaintHelper, true);
    if (result != 0) {
      std::string description = ErrorDescription(static_cast<DWORD>(result));
      // A code without a system text is shown as its number, for example "error 1234".
      if (description.empty()) description = "error " + std::to_string(result);
      dialogs_.Show("Error while Copy Repainthelper Files:" + description, "Copy Error", MessageIcon::Error);
      return false;
    }
  } else if (!ticked && inScenery) {
    DeleteFiles(values.SceneryPath + kRepaintHelper, true, true);
  }
  return true;
}

void ManagerMain::ExitSteps() {
  // The flag is set before the work starts, so a second unload event returns at once.
  if (skipExitSteps_ || exitStepsRun_) return;
  exitStepsRun_ = true;
  ended_ = true;
  if (CustomAirportsMade && steps.CustomAirportsInitData) steps.CustomAirportsInitData(*this);
  if (!RepaintHelperAtExit()) return;
  if (steps.UnsubclassPanel) steps.UnsubclassPanel(*this);
  // A false result here or from RepaintHelperAtExit ends the sequence, so the other forms are
  // unloaded only after both have succeeded.
  if (!SaveAircraftData(AircraftRecords, values, dialogs_)) return;
  for (forms::Form* f : forms_) f->Unload();
}

}  // namespace rgw::manager
