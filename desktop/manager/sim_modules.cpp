// The module copies of the installation: version comparison, the install set of each
// simulator, the module maker's folders in the simulator and the order of the steps.
#include "manager/sim_modules.h"

#include <windows.h>

#include <cstdio>

#include "common/atomic_file.h"
#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/file_version.h"
#include "common/special_folders.h"
#include "manager/manager_files.h"

namespace rgw::manager {
namespace {

constexpr const char* kCheckTitle = "Neskora Check";

// Creates the folder when a search does not find it; false with the Windows error otherwise.
bool EnsureFolder(const std::string& path, DWORD& error) {
  // Creates a single level, so callers must pass a parent before its child. The error is set only
  // when the creation fails.
  if (FolderExists(path)) return true;
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  error = GetLastError();
  // The folder may have appeared since the first search, which counts as success. A file of the
  // same name gives the same error code but fails the second search.
  return error == ERROR_ALREADY_EXISTS && FolderExists(path);
}

}  // namespace

VersionQuad ParseVersionText(const std::string& text) {
  VersionQuad v;
  std::size_t start = 0;
  // Reads up to four parts: 10.0.61637.0 gives 10, 0, 61637 and 0. An empty text yields one part
  // of 0, and parts not reached keep their initial values.
  for (int i = 0; i < 4 && start <= text.size(); ++i) {
    std::size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    std::uint64_t n = 0;
    // Reading stops at the first character that is no digit, so "2 beta" counts as 2.
    for (std::size_t p = start; p < end && text[p] >= '0' && text[p] <= '9'; ++p) {
      n = n * 10 + std::uint64_t(text[p] - '0');
      // Capping after each digit keeps the next multiplication well inside 64 bits, however long
      // the digit run is.
      if (n > 0xFFFFFFFFull) n = 0xFFFFFFFFull;
    }
    v.part[i] = static_cast<std::uint32_t>(n);
    start = end + 1;
  }
  return v;
}

VersionQuad GetVersionParts(const std::string& path) {
  return ParseVersionText(GetFileVersionText(path));
}

bool IsVersionNewer(const VersionQuad& a, const VersionQuad& b) {
  // The first differing part decides: 10.0 is newer than 9.9. Equal versions are not newer, so
  // CopyIfNewer leaves an equal module in place.
  for (int i = 0; i < 4; ++i)
    if (a.part[i] != b.part[i]) return a.part[i] > b.part[i];
  return false;
}

// The order of the rows matters: InstallFS2004 picks them by index and expects the two MODULES
// files before the one for BIN. Without a known simulator the set is empty.
std::vector<ModuleCopy> InstallSet(const ManagerValues& v) {
  if (v.IsFS9) {
    const std::string src = v.AppPath + "\\DLLS\\FS9\\";
    return {{src + "NeskCore2004.DLL", v.FSPath + "\\MODULES\\NeskCore2004.DLL", false},
            {src + "NeskChor.DLL", v.FSPath + "\\MODULES\\NeskChor.DLL", false},
            {src + "NeskNet.DLL", v.NeskoraPath + "\\BIN\\NeskNet.DLL", false}};
  }
  if (v.IsFSX) {
    const std::string src = v.AppPath + "\\DLLS\\FSX\\";
    const std::string bin = v.NeskoraPath + "\\bin\\";
    // This is the one row that asks for the hint window after an update.
    std::vector<ModuleCopy> set = {{src + "NeskCoreX.dll", v.NeskoraPath + "\\NeskCoreX.dll", true}};
    for (const char* name : {"NeskChorX.dll", "NeskChorX_AP.dll", "NeskNET.dll", "NeskNET_AP.dll",
                             "NSCX_SP2.dll", "NSCX_AP.dll", "Strell.dll"})
      set.push_back({src + name, bin + name, false});
    return set;
  }
  return {};
}

std::string DatedBackupName(const std::string& folder, const std::string& prefix,
                            const SYSTEMTIME& t) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u%02u%02u%02u", unsigned(t.wYear) % 10000u,
                unsigned(t.wMonth) % 100u, unsigned(t.wDay) % 100u, unsigned(t.wHour) % 100u,
                unsigned(t.wMinute) % 100u, unsigned(t.wSecond) % 100u);
  return folder + "\\" + prefix + stamp + ".RGW";
}

NeskoraModules::NeskoraModules(const ManagerValues& values, ManagerDialogs& dialogs,
                               std::function<void()> showHint,
                               std::function<std::string()> roamingFolder)
    : values_(values), dialogs_(dialogs), showHint_(std::move(showHint)),
      roamingFolder_(std::move(roamingFolder)) {}

// The supplied function takes the place of the system lookup when there is one; an empty function
// is allowed.
std::string NeskoraModules::Roaming() const {
  return roamingFolder_ ? roamingFolder_() : GetSpecialFolder(kRoamingAppData);
}

// Returns -1 when the source is missing, 0 when the target is already as new, and otherwise the
// result of the copy. CopyRow relies on the sign to tell these apart.
std::int16_t NeskoraModules::CopyIfNewer(const std::string& source, const std::string& target,
                                         bool hint) {
  if (FindEntries(source, kFileMask).empty()) return -1;
  if (!IsVersionNewer(GetVersionParts(source), GetVersionParts(target))) return 0;
  if (hint) ShowHint = true;
  return static_cast<std::int16_t>(CopyOver(source, target));
}

std::int16_t NeskoraModules::CopyRow(const ModuleCopy& row) {
  const std::int16_t r = CopyIfNewer(row.source, row.target, row.hint);
  // A missing source is reported at once and makes the callers stop; a failed copy is just noted,
  // and the remaining modules still get their turn.
  if (r < 0)
    dialogs_.Show("RGW can not find the module " + row.source +
                      ", please install RGW again or contact Support",
                  kCheckTitle, MessageIcon::Error);
  else if (r > 0)
    FailedCopies.push_back(row.target + " (shell code " + std::to_string(r) + ")");
  return r;
}

// A module that the shell could not replace (most often because the simulator holds it) is
// still the old one: the user hears of it, the installation goes on.
void NeskoraModules::ReportFailedCopies() {
  if (FailedCopies.empty()) return;
  std::string text = "RGW could not update these simulator modules:\n";
  for (const std::string& f : FailedCopies) text += "- " + f + "\n";
  text += "Please stop the Flight Simulator and start RGWHelp again.";
  dialogs_.Show(text, kCheckTitle, MessageIcon::Warning);
}

std::int16_t NeskoraModules::InstallFS2004(const std::vector<ModuleCopy>& set) {
  // The two modules for the simulator's own folder need no new directory, so they go before the
  // folders are created.
  for (int i = 0; i < 2; ++i) {
    const std::int16_t r = CopyRow(set[i]);
    if (r < 0) {
      ReportFailedCopies();
      return r;
    }
  }
  DWORD error = 0;
  // The parent comes first, and the second call is skipped if it fails, so error describes the
  // first failure.
  if (!EnsureFolder(values_.NeskoraPath, error) ||
      !EnsureFolder(values_.NeskoraPath + "\\BIN", error)) {
    dialogs_.Show("FS9: Error while creating Neskora Subdirectories:\n" + ErrorDescription(error),
                  kCheckTitle, MessageIcon::Error);
    ReportFailedCopies();
    return -20;
  }
  const std::int16_t last = CopyRow(set[2]);
  ReportFailedCopies();
  return last;
}

std::int16_t NeskoraModules::InstallFSX(const std::vector<ModuleCopy>& set) {
  const std::int16_t xml = CheckDllXml();
  // A negative result ends the installation before any folder or module is touched.
  if (xml < 0) return xml;
  DWORD error = 0;
  bool ok = true;
  // The empty entry stands for the main folder, which must exist before its subfolders. Once ok is
  // false the rest are skipped and the first error is kept.
  for (const char* sub : {"", "\\bin", "\\Link", "\\K_AP"})
    if (ok && !EnsureFolder(values_.NeskoraPath + sub, error)) ok = false;
  std::int16_t last = 0;
  if (ok) {
    for (const ModuleCopy& row : set) {
      last = CopyRow(row);
      if (last < 0) {
        ReportFailedCopies();
        return last;
      }
    }
    const std::string link = values_.NeskoraPath + "\\Link\\NkChorX.link";
    if (FileExists(link) && !DeleteFiles(link, true, true)) {
      error = GetLastError();
      ok = false;
    }
  }
  if (!ok) {
    dialogs_.Show("FSX: RGW can not create Neskora Data, contact Support:\n" +
                      ErrorDescription(error),
                  kCheckTitle, MessageIcon::Error);
    ReportFailedCopies();
    return -11;
  }
  // Runs after the modules are in place; the failure exits above do not reach it.
  CheckFsxCfgTrusted();
  ReportFailedCopies();
  // The hint is the last step, so it appears after the report of failed copies.
  if (ShowHint && showHint_) showHint_();
  return last;
}

std::int16_t NeskoraModules::InstallSimModules() {
  // Drops the failures of an earlier run, which would otherwise be reported again.
  FailedCopies.clear();
  const std::vector<ModuleCopy> set = InstallSet(values_);
  if (values_.IsFS9) return InstallFS2004(set);
  if (values_.IsFSX) return InstallFSX(set);
  return 0;
}

}  // namespace rgw::manager
