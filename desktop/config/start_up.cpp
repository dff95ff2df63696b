// RGWConfig's start: the single-instance checks, the language, the caption, the product
// folder and simulator checks, and the aircraft records read from the data files and the
// simulator's aircraft folders.
#include <cmath>

#include "common/command_line.h"
#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/file_version.h"
#include "common/os_version.h"
#include "common/product_folder.h"
#include "common/process_functions.h"
#include "common/registry_functions.h"
#include "common/text_helpers.h"
#include "common/wait_seconds.h"
#include "config_tool.h"
#include "geometry/aircraft_data_file.h"
#include "language_texts.h"

namespace rgw::config {
namespace {

bool Found(const std::string& path, DWORD mask) { return !FindEntries(path, mask).empty(); }

}  // namespace

// False ends the program before the message loop starts; the reason has been shown in a box by
// then.
bool ConfigTool::FormLoad() {
  const auto twice = [] {
    forms::MsgBox("Application already running!", MB_OK | MB_ICONINFORMATION, "Don't start twice");
    return false;
  };
  if (forms::PreviousInstanceRunning(ProgramTitle)) {
    // An instance that is just closing gets one second to disappear before the second look
    // decides.
    WaitSeconds(1);
    if (forms::PreviousInstanceRunning(ProgramTitle)) return twice();
  }
  if (ManagerRunningTwice()) return twice();
  // Needed before the start-up sequence, since the caption names the system.
  OSBaseVersion = GetOSVersion();
  return StartUpSequence();
}

std::string ConfigTool::CaptionText() const {
  // Working in whole hundredths keeps both decimals: 2.44 gives 244 and "2.44", 2.05 gives 205 and
  // "2.05".
  const long hundredths = std::lround(VERSION * 100);
  std::string version = std::to_string(hundredths / 100) + "." + std::to_string(hundredths / 10 % 10) +
                        std::to_string(hundredths % 10);
  // A third decimal becomes a letter: 2.441 gives p = 244.1, q = 244 and 96 + 1, an "a". Rounding
  // p to three decimals first removes the floating-point remainder that would otherwise add a
  // letter to 2.44.
  const float p = static_cast<float>(std::round(VERSION * 100 * 1000) / 1000);
  const float q = std::trunc(p);
  if (p != q) version += static_cast<char>(96 + std::lround((p - q) * 10));
  return std::string(ProgramTitle) + " " + version + " (on " + GetOSName(OSBaseVersion) +
         (IsAdmin() ? "-Admin Mode)" : ")");
}

void ConfigTool::ReadLanguage() {
  const RegistryValue stored = ReadRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language");
  int l;
  // Only a numeric registry value is taken as the language; any other result falls back to the
  // system locale.
  if (const int32_t* n = std::get_if<int32_t>(&stored)) {
    l = *n;
  } else {
    l = LanguageFromLocaleName(GetSystemLocaleInfo(LOCALE_SENGLANGUAGE));
  }
  SetLang(l);
}

bool ConfigTool::StartUpSequence() {
  VERSION = 2.44;
  // Off during the start, because a tick would work with records and paths not set up yet.
  MAINC.GetTimer("TimerAll").SetEnabled(false);
  for (const char* panel : {"frmBase", "frmInfo", "frmCFG", "frmError"}) {
    forms::Control& p = C(panel);
    forms::Bounds b = p.GetBounds();
    b.left = 0;
    b.top = 480;
    p.SetBounds(b);
    p.SetVisible(false);
  }
  words_ = SplitCommandLine(setup_.arguments, 10);
  ReadLanguage();
  MAINC.SetCaption(CaptionText());

  // Trailing backslashes go because file names are appended with their own "\\".
  AppPath = setup_.appPath;
  while (!AppPath.empty() && AppPath.back() == '\\') AppPath.pop_back();
  // The comparison ignores case and accepts the folder pair anywhere in the path.
  if (UpperCase(AppPath).find("\\TARVOLEN\\RGW") == std::string::npos) {
    forms::MsgBox("RGWConfig started from wrong Path: Must be <FS>\\Tarvolen\\RGW", MB_OK | MB_ICONERROR,
                  "Installation Error!");
    return false;
  }
  FSPath = SimulatorFolderOf(AppPath);
  if (!CheckSimulator()) return false;

  // The window is shown and its messages handled before the reading of all aircraft folders
  // begins.
  MAINC.Show();
  forms::DoEvents();
  LoadAircraftData();
  C("frmBase").SetVisible(true);
  forms::Timer& timer = MAINC.GetTimer("TimerAll");
  // The first tick comes after one second; WatchdogTick itself then changes the interval to ten.
  timer.SetInterval(1000);
  timer.SetEnabled(true);

  if (words_.size() < 2) return true;  // word 0 is not used: the words are 1-based
  C("frmBase").SetVisible(false);
  // With a start word the connection is tried at once instead of at the first timer tick.
  WatchdogTick();
  int boundaries = 0;
  // Counts changes of the clock's second, so the wait lasts between two and three seconds: begun
  // at 10.4, it ends at 13.0. DoEvents keeps messages flowing meanwhile. The start word is carried
  // out even if no link came up.
  for (time_t last = time(nullptr); !LinkUp() && boundaries < 3;) {
    forms::DoEvents();
    Sleep(5);
    const time_t now = time(nullptr);
    if (now != last) {
      ++boundaries;
      last = now;
    }
  }
  // The words are compared exactly, in capitals; an unknown word just brings the base panel back.
  if (words_[1] == "AIR") {
    argload = true;
    OnCom(1);
  } else if (words_[1] == "CFG") {
    argload = true;
    OnCom(4);
  } else {
    C("frmBase").SetVisible(true);
  }
  return true;
}

// FSX needs both of its files and is tested first, so it wins if FS9.EXE is there too. The IsFSX
// flag set here later selects the aircraft folder and is compared with the running simulator's
// version by the watchdog.
bool ConfigTool::CheckSimulator() {
  if (Found(FSPath + "\\FSX.EXE", 0) && Found(FSPath + "\\SIMSCHEDULER.DLL", 0)) {
    FSType = 0x0A00;
    C("lbFSVersion").SetCaption("FSX");
    IsFSX = true;
  } else if (Found(FSPath + "\\FS9.EXE", 0)) {
    FSType = 0x0900;
    C("lbFSVersion").SetCaption("FS9");
    IsFS9 = true;
  } else {
    forms::MsgBox("No FS Executable files (FS9.EXE or FSX.EXE) found in FS Main Path!", MB_OK | MB_ICONERROR,
                  "Installation Error");
    return false;
  }
  if (!IsFSX) return true;
  const std::string g3d = FSPath + "\\G3D.DLL";
  if (!Found(g3d, kFileMask)) {
    forms::MsgBox("The FSX DLL named g3d.dll could not be found in the FS Main Directory:\n" + FSPath,
                  MB_OK | MB_ICONERROR, "FSX DLL missing!");
    return false;
  }
  ClearAttributes(g3d);
  const std::string version = GetFileVersionText(g3d);
  // Only these two versions are accepted; a newer one is refused as well.
  if (version != "10.0.61637.0" && version != "10.0.61472.0") {
    forms::MsgBox("Wrong FSX Version: RGW need SP2 or XPack installed!\nFile:" + g3d + "\nVersion:" + version,
                  MB_OK | MB_ICONERROR, "FSX missing Supportpack!");
    return false;
  }
  return true;
}

void ConfigTool::ReadDataFile(const std::string& path, bool userFile) {
  std::vector<cISData> read;
  const DataFileRead result = ReadAircraftDataFile(path, read, userFile);
  for (cISData& r : read) {
    r.Name = UpperCase(r.Name);
    // The first record of a name wins, so a file read later only adds aircraft that are still
    // missing.
    if (!FindAircraft(AircraftRecords, r.Name)) AircraftRecords.push_back(std::move(r));
  }
  if (!result.complete && userFile) {
    std::string text = "Error while reading RGWUSERDATA.DAT File";
    // The records after the broken one are kept beside the file, since the file is
    // rewritten from the records read when the program ends.
    if (!result.remainderCopy.empty()) text += "\nThe unread part was kept in " + result.remainderCopy;
    forms::MsgBox(text, MB_OK | MB_ICONERROR, "Error while reading User-Aircraft-Parameterfile");
    // The standard file fills the gaps left by a broken user file. The call passes false for
    // userFile, so it cannot repeat itself.
    if (FileExists(AppPath + "\\RGWDATA.DAT")) ReadDataFile(AppPath + "\\RGWDATA.DAT", false);
  }
}

void ConfigTool::LoadAircraftData() {
  AircraftRecords.clear();
  // The old index would point into the cleared list.
  CurrentRecord = -1;
  if (FileExists(AppPath + "\\RGWUSERDATA.DAT")) {
    // A complete user file replaces the standard file altogether; the two are not merged.
    ReadDataFile(AppPath + "\\RGWUSERDATA.DAT", true);
  } else if (FileExists(AppPath + "\\RGWDATA.DAT")) {
    ReadDataFile(AppPath + "\\RGWDATA.DAT", false);
  }
  const std::string base = IsFSX ? "SimObjects\\Airplanes\\" : "Aircraft\\";
  for (const FoundEntry& e : FindEntries(FSPath + "\\" + base + "*", kFolderMask)) {
    const std::string up = UpperCase(e.name);
    if (e.name == "." || e.name == ".." || !(e.attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (up.find("AI PAI") != std::string::npos) continue;
    // Unlike the tests around it, this one is case-sensitive, as it looks at the name as found;
    // FS9 leaves out only the longer prefix.
    if (e.name.find(IsFSX ? "WOA_" : "WOA_AIA") != std::string::npos) continue;
    if (up.size() >= 2 && up.compare(up.size() - 2, 2, "MY") == 0) continue;
    // The folder is passed relative to the simulator folder, the same form LoadSimAircraft uses.
    AddAircraftFolder(base + e.name);
  }
  if (AircraftRecords.empty())
    forms::MsgBox("No Aircraft found! Please check if RGWConfig.EXE is in the correct directory:\n<FsMain>\\Tarvolen\\RGW",
                  MB_OK | MB_ICONERROR, "Error reading Aircrafts");
}

// Finds or creates the record of a folder and has its profile provided in both cases. The
// reference returned holds only until the next record is added.
cISData& ConfigTool::AddAircraftFolder(const std::string& folder) {
  const size_t slash = folder.find('\\');
  // Only the part up to the first backslash is dropped: "Aircraft\Jet1" gives "Jet1", but
  // "SimObjects\Airplanes\Jet1" gives "Airplanes\Jet1".
  const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  cISData* record = FindAircraft(AircraftRecords, name);
  if (!record) {
    cISData fresh;
    fresh.Name = UpperCase(name);
    fresh.filen = folder;
    AircraftRecords.push_back(std::move(fresh));
    // Taken after push_back, which may move the whole vector.
    record = &AircraftRecords.back();
  }
  record->ProvideProfile(folder, FSPath, sink_);
  return *record;
}

}  // namespace rgw::config
