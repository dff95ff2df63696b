// CollectSupportFiles: the information file and the copies of the simulator's configuration.
#include "manager/support_files.h"

#include <windows.h>

#include "common/atomic_file.h"
#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/file_version.h"
#include "common/shell_operations.h"
#include "common/text_helpers.h"

namespace rgw::manager {
namespace {

// Gathers what support needs into the SUPPORT folder below the product. The folder is emptied or
// created first, then the active simulator decides the report's paths and the list of files, and
// each file is copied while its result line is added to the text. The report is written last, so
// it can name every outcome. A file that is not found does not make the whole call fail.
constexpr const char* kCrLf = "\r\n";

struct CollectedFile {
  std::string source;  // full path
  std::string name;    // expected name, upper case; the copy's name in SUPPORT
};

// Copies the file when a search for normal files finds it under its expected name.
bool CopyWhenFound(const CollectedFile& file, const std::string& support) {
  const std::vector<FoundEntry> found = FindEntries(file.source, 0);
  // The found name is upper-cased but file.name is not, so names in the tables below must be in
  // capitals or they never match.
  if (found.empty() || UpperCase(found.front().name) != file.name) return false;
  std::string source = file.source;
  return ShellCopy(source, support + "\\" + file.name, true) == 0;
}

}  // namespace

bool CollectSupportFiles(const ManagerValues& values, const SupportFolders& folders) {
  const std::string support = values.AppPath + "\\SUPPORT";
  const std::vector<FoundEntry> self = FindEntries(support, kFolderMask);
  // A plain file named SUPPORT fails the attribute test and goes to CreateDirectoryA, which
  // refuses an existing name, so the result is false.
  if (!self.empty() && UpperCase(self.front().name) == "SUPPORT" && (self.front().attributes & kAttrFolder)) {
    // Old copies must go first, or a file missing today would still lie there from an earlier run.
    if (!DeleteFiles(support + "\\*.*", true, true)) return false;
  } else if (!CreateDirectoryA(support.c_str(), nullptr)) {
    return false;
  }

  std::string text;
  auto line = [&](const std::string& l) { text += l + kCrLf; };
  std::vector<CollectedFile> files;
  if (values.IsFS9) {
    const std::string cfg = folders.roamingAppData + "\\Microsoft\\FS9";
    line("Active FS............: FS2004");
    line("Version of g3d.dll...: " + GetFileVersionText(values.FSPath + "\\Modules\\G3D.DLL"));
    line("FS Installpath.......: " + values.FSPath);
    line("RGW Installpath......: " + values.AppPath);
    line("FS9.CFG Path.........: " + cfg);
    line("Scenery.CFG Path.....: " + values.FSPath);
    // FS2004 keeps its scenery list in its own folder, while FSX below has it under the common
    // application data.
    files = {{cfg + "\\FS9.CFG", "FS9.CFG"},
             {values.FSPath + "\\SCENERY.CFG", "SCENERY.CFG"},
             {values.FSPath + "\\NEWSCENERY.CFG", "NEWSCENERY.CFG"}};
  } else if (values.IsFSX) {
    const std::string cfg = folders.roamingAppData + "\\Microsoft\\FSX";
    const std::string library = folders.commonAppData + "\\Microsoft\\FSX";
    line("Active FS............: FSX");
    line("Version of g3d.dll...: " + GetFileVersionText(values.FSPath + "\\G3D.DLL"));
    line("FS Installpath.......: " + values.FSPath);
    line("RGW Installpath......: " + values.AppPath);
    line("FSX.CFG and XML Path.: " + cfg);
    line("Scenery.CFG Path.....: " + library);
    files = {{cfg + "\\FSX.CFG", "FSX.CFG"},
             {cfg + "\\DLL.XML", "DLL.XML"},
             {library + "\\SCENERY.CFG", "SCENERY.CFG"}};
  } else {
    line("Active FS............: non");
    // The report is still written, but the result is false because no configuration was collected.
    WriteFileAtomically(support + "\\Supportinfo.txt", text);
    return false;
  }
  line(std::string(69, '-'));
  line("Files saved:");
  // The copy happens while the line is built, giving for example "DLL.XML SAVED". NOT FOUND also
  // stands for a copy the shell refused.
  for (const CollectedFile& f : files) line(f.name + (CopyWhenFound(f, support) ? " SAVED" : " NOT FOUND"));
  return WriteFileAtomically(support + "\\Supportinfo.txt", text);
}

}  // namespace rgw::manager
