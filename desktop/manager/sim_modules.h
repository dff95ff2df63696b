// The simulator modules that the manager carries in its product folder (DLLS\FS9, DLLS\FSX):
// copied into the simulator when the product's copy has a higher product version, and, for
// FSX, the registration of the core loader in the add-on launch list DLL.XML and the clean-up
// of its stale entries in the trusted list of FSX.CFG. Runs once per start of the manager.
#pragma once

#include <cstdint>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/text_lines.h"
#include "manager/manager_dialogs.h"
#include "manager/manager_values.h"

namespace rgw::manager {

// Major, minor, build, revision of a product version.
struct VersionQuad {
  std::uint32_t part[4] = {0, 0, 0, 0};
  bool operator==(const VersionQuad&) const = default;
};

// The product version of a file as four numbers; 0.0.0.0 for a missing file or one without
// a version resource.
VersionQuad GetVersionParts(const std::string& path);
// A version text cut at each "."; each piece read as a decimal number, missing pieces 0.
VersionQuad ParseVersionText(const std::string& text);
// True only when a is greater than b (major first; equal quadruples give false).
bool IsVersionNewer(const VersionQuad& a, const VersionQuad& b);

// One row of the install set: where the product keeps the module and where the simulator
// wants it; hint: a copy of it needs the user to confirm the simulator's security question.
struct ModuleCopy {
  std::string source, target;
  bool hint;
};
// The install set of the simulator found, in the order of installation (empty for none).
std::vector<ModuleCopy> InstallSet(const ManagerValues& values);

// The six lines of the loader's entry in DLL.XML and the 13 lines of a new DLL.XML (no tabs;
// the writer indents them).
LineList LoaderEntryLines();
LineList NewLaunchListLines();

// The launch list scanned and, when needed, repaired in memory (lines already split so that
// each tag stands on a line of its own).
struct LaunchListRepair {
  bool right = false;     // exactly one enabled loader entry with an accepted path
  bool afterEnd = false;  // text that is no comment follows the document's end
  bool replaced = false;  // loader entries were removed and/or the fresh one inserted
  bool failed = false;    // there was no place to insert the entry (no document end)
};
LaunchListRepair RepairLaunchList(LineList& lines, const std::string& fsPath);

// Removes the loader lines of the trusted section that are not trusted (not "=1" or "=2").
// Returns the number of lines removed.
int RemoveStaleTrustedLines(LineList& lines);

// "<prefix>" + yyyymmdd + hhmmss + ".RGW" in the folder.
std::string DatedBackupName(const std::string& folder, const std::string& prefix,
                            const SYSTEMTIME& when);

class NeskoraModules {
 public:
  // showHint: shows the hint window (modal) at the end of the installation when a change
  // needs the user to confirm the simulator's security questions. roamingFolder: the user's
  // roaming application data folder, asked anew by each check (the special folder when empty).
  NeskoraModules(const ManagerValues& values, ManagerDialogs& dialogs,
                 std::function<void()> showHint,
                 std::function<std::string()> roamingFolder = {});

  // 0 or a positive shell result: done; -1 a module source is missing, -10 DLL.XML could not
  // be read, repaired or written, -11 the FSX folders or copies failed, -20 the FS2004
  // folders could not be created.
  std::int16_t InstallSimModules();

  // -1: no source; 0: the source is not newer; else the shell's copy result (0 = copied).
  std::int16_t CopyIfNewer(const std::string& source, const std::string& target, bool hint);
  std::int16_t CheckDllXml();
  std::int16_t CheckFsxCfgTrusted();

  bool ShowHint = false;
  // Copies that the shell refused during the last installation ("target (shell code N)").
  std::vector<std::string> FailedCopies;

 private:
  std::int16_t InstallFS2004(const std::vector<ModuleCopy>& set);
  std::int16_t InstallFSX(const std::vector<ModuleCopy>& set);
  std::int16_t CopyRow(const ModuleCopy& row);
  void ReportFailedCopies();
  std::string Roaming() const;

  const ManagerValues& values_;
  ManagerDialogs& dialogs_;
  std::function<void()> showHint_;
  std::function<std::string()> roamingFolder_;
};

}  // namespace rgw::manager
