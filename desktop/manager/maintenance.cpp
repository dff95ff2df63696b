// Maintenance of the product folder at start-up: obsolete files, the misnamed TNCM package,
// the FSX form of the airport data files, and the attribute reset before each change.
#include "manager/maintenance.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <string_view>

#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/language_choice.h"
#include "common/shell_operations.h"
#include "common/text_helpers.h"

namespace rgw::manager {
namespace {

constexpr DWORD kPlainFiles = 0;  // a search for plain and read-only files only
// The attributes that make MakeWritable act; a file with only the archive bit, for example, is
// left as it is.
constexpr DWORD kAttributesToReset = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 8;

constexpr std::string_view kOldLibraryFiles[] = {
    "RGW_L0000V1.BGL", "RGW_L0001V1.BGL", "RGW_L0002V1.BGL", "RGW_L0003V1.BGL",
    "RGW_L0004V1.BGL", "RGW_L0100V2.BGL", "RGW_L0110V2.BGL", "RGW_LE00V1.BGL",
    "RGW_LE00V2.BGL",  "RGW_LE01V1.BGL",  "RGW_LF00V1.BGL"};
constexpr std::string_view kOldDocuments[] = {"History_Deu.PDF", "History_ENG.PDF", "relnote_220_DEU.PDF",
                                              "relnote_220_ENG.PDF", "vademécum.pdf"};

// Each file the pattern lists (mask 7) in folder whose name the test picks: reset, then
// deleted. False at the first file that could not be reset or deleted.
bool DeleteListed(const std::string& folder, const std::string& pattern,
                  const std::function<bool(const std::string& upperName)>& obsolete) {
  // The list is complete before the first deletion, so removing files does not disturb the search.
  for (const FoundEntry& e : FindEntries(folder + "\\" + pattern, kFileMask)) {
    // The tests get the name in upper case and compare it with upper-case text, so the spelling on
    // disk does not matter.
    if (!obsolete(UpperCase(e.name))) continue;
    const std::string path = folder + "\\" + e.name;
    if (!MakeWritable(path) || !DeleteFiles(path, true, true)) return false;
  }
  return true;
}

// Expects upperName to be in upper case already; only the list entries are converted here.
bool OneOf(const std::string& upperName, auto const& names) {
  for (std::string_view n : names)
    if (upperName == UpperCase(std::string(n))) return true;
  return false;
}

// A texture of the current naming is "RGW-xx-yy-..." and not one of the retired vehicle and
// ground-staff sets.
bool ObsoleteTexture(const std::string& up) {
  if (!StartsWith(up, "RGW-")) return true;
  // The length test must come first, because up[9] needs ten characters. "RGW-AB-12-X.BMP" has its
  // dashes at 6 and 9 and stays, while "RGW-ABC-1.BMP" has a "C" at 6 and counts as obsolete.
  if (up.size() < 10 || up[6] != '-' || up[9] != '-') return true;
  return StartsWith(up, "RGW-VH-") || StartsWith(up, "RGW-GS-");
}

// "Exactly name": the search's first entry is spelled as given, case included.
bool FoundExactly(const std::string& path, const std::string& name) {
  const std::vector<FoundEntry> found = FindEntries(path, kPlainFiles);
  // Windows finds files without regard to case, so the name is compared again: "rgwa_tncm_ftl.bgl"
  // is found but does not match "RGWA_TNCM_FTL.BGL".
  return !found.empty() && found.front().name == name;
}

// True only when the file was there and has been deleted; a missing file and a failed deletion
// both give false.
bool RemoveIfExactly(const std::string& folder, const std::string& name) {
  const std::string path = folder + "\\" + name;
  if (!FoundExactly(path, name) || !MakeWritable(path)) return false;
  return DeleteFiles(path, true, true);
}

}  // namespace

bool MakeWritable(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // A file whose attributes cannot be read counts as done, so callers learn of a missing file only
  // from their next step.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & kAttributesToReset)) return true;
  // FILE_ATTRIBUTE_NORMAL replaces the whole set, so the archive bit goes too.
  return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
}

bool DeleteObsoleteFiles(const ManagerValues& values) {
  const std::string& app = values.AppPath;
  // Every file listed in DATA whose name does not begin with "DATA_" is deleted. A new kind of
  // file placed there needs that prefix to survive the next start.
  if (!DeleteListed(app + "\\DATA", "*.*", [](const std::string& up) { return !StartsWith(up, "DATA_"); }))
    return false;
  if (!DeleteListed(app + "\\TEXTURE", "*.*", ObsoleteTexture)) return false;
  const std::string old = app + "\\TEXTURE\\OLD";
  // RemoveTree runs only when the search lists something, so a missing OLD folder does not count
  // as a failure.
  if (!FindEntries(old + "\\*.*", kFileMask).empty() && !RemoveTree(old)) return false;
  // The pattern only narrows the search; the name list decides what goes, so current library files
  // stay.
  if (!DeleteListed(values.SceneryPath, "RGW_L*.*",
                    [](const std::string& up) { return OneOf(up, kOldLibraryFiles); }))
    return false;
  if (!DeleteListed(app, "*.PDF", [](const std::string& up) { return OneOf(up, kOldDocuments); })) return false;
  for (const char* folder : {"\\DLLS\\MODULES", "\\DLLS\\NESKORA"}) {
    const std::string path = app + folder;
    // The path has no wildcard, so the search looks for the folder itself rather than its
    // contents.
    if (!FindEntries(path, kFolderMask).empty() && !RemoveTree(path)) return false;
  }
  const std::string ebbr = values.AirportPath + "\\RGWA_EBBR_DFS_X.CFG";
  if (FileExists(ebbr) && !DeleteFiles(ebbr, true, true)) return false;
  return true;
}

// The wrong name has FTL where the right one has FLT. All three wrong files are removed, but only
// the result for the scenery folder decides about the message.
void RepairTncmFiles(const ManagerValues& values, ManagerDialogs& dialogs) {
  try {
    RemoveIfExactly(values.AirportPath, "RGWA_TNCM_FTL.BGL");
    RemoveIfExactly(values.AirportPath, "RGWA_TNCM_FTL.CFG");
    const bool removed = RemoveIfExactly(values.SceneryPath, "RGWA_TNCM_FTL.BGL");
    // The user is told only if the misnamed scenery file was really removed and no correctly named
    // one is there to take its place.
    if (removed && !FoundExactly(values.SceneryPath + "\\RGWA_TNCM_FLT.BGL", "RGWA_TNCM_FLT.BGL")) {
      if (values.lang == LangGerman)
        dialogs.Show("RGW hat einen Namensfehler im TNCM Airportfile behoben. Bitte den Haken bei diesem Airport "
                     "nochmals neu setzten!",
                     "TNCM FlyTampa Fehler behoben!", MessageIcon::Information);
      else
        dialogs.Show("RGW has corrected a filename error in the TNCM Airportfile. Please recheck this airport in "
                     "the list!",
                     "TNCM FlyTampa Error corrected!", MessageIcon::Information);
    }
  } catch (const std::exception& e) {
    dialogs.Show(std::string("Unkown Application Error in TNCM Check: ") + e.what(), "Application Error!",
                 MessageIcon::Information);
  }
}

// Works in two passes: first the *.FS9 files of the previous switch are deleted, then each airport
// with an *.FSX file is switched. The first pass must come first, so that the *.FS9 names are free
// for the renames.
bool CheckDataFSX(const ManagerValues& values, ManagerDialogs& dialogs) {
  constexpr const char* kTitle = "Application Error";
  const std::string data = values.AppPath + "\\DATA\\";
  try {
    for (const FoundEntry& e : FindEntries(data + "*.FS9", kFileMask)) {
      std::string path = data + e.name;
      if (!MakeWritable(path)) {
        dialogs.Show("Application error in CheckDataFSX: Error deleting file" + path, kTitle, MessageIcon::Error);
        return false;
      }
      ShellDelete(path, false, false);
      dialogs.ProcessEvents();
    }
    for (const FoundEntry& e : FindEntries(data + "*.FSX", kFileMask)) {
      // The name is cut at its first dot, so "DATA_X.FSX" gives the base "DATA_X", from which the
      // .DAT, .FSX and .FS9 names are built. A further dot in the name would shorten the base.
      const std::string base = data + e.name.substr(0, e.name.find('.'));
      const bool datReset = MakeWritable(base + ".DAT");
      const bool fsxReset = MakeWritable(base + ".FSX");
      bool renamed = false;
      if (datReset && fsxReset) {
        std::string dat = base + ".DAT";
        // The old .DAT has to move away before the .FSX can take its name. If this first rename
        // fails, the second is not tried and the .FSX file stays for a later start.
        if (ShellRename(dat, base + ".FS9") == 0) {
          std::string fsx = base + ".FSX";
          renamed = ShellRename(fsx, base + ".DAT") == 0;
        }
      }
      // A failed rename is reported for this airport and the loop goes on with the next one.
      if (!renamed)
        dialogs.Show("Application error in CheckDataFSX: Error rename file" + base, kTitle, MessageIcon::Error);
      dialogs.ProcessEvents();
    }
    return true;
  } catch (const std::exception& e) {
    dialogs.Show(std::string("Application error in CheckDataFSX: ") + e.what(), kTitle, MessageIcon::Error);
    return false;
  }
}

}  // namespace rgw::manager
