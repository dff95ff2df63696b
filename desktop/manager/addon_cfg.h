// One product airport's add-on compatibility file: the other maker's scenery of the same
// airport (the add-on), how its folder is recognised among the areas of the scenery library,
// and the file operations that make the add-on and the product work together. The file is
// shipped data that the manager only reads; the operations decide everything from which files
// exist, so each of them can run again over its own result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manager/manager_dialogs.h"
#include "manager/manager_values.h"
#include "manager/scenery_library.h"
#include "manager/sode.h"

namespace rgw::manager {

// What an add-on file needs of the running manager. Every pointer but library may not be null;
// a null library is searched as an empty one.
struct AddonContext {
  const ManagerValues* values = nullptr;
  ManagerDialogs* dialogs = nullptr;
  cScnCfg* library = nullptr;      // the scenery library loaded at start-up
  const SodeRoots* sode = nullptr;  // found once at start-up
  std::string* DeactError = nullptr;  // the start-up's list of add-ons that were not found
};

constexpr int kAddonNotSearched = -2;
constexpr int kAddonNotFound = -1;
constexpr int kAddonFound = 0;

class cAddonCFG {
 public:
  explicit cAddonCFG(const AddonContext& context) : ctx_(context) {}

  std::string icao;     // set by the airport after reading
  std::string scnname;  // NAME=
  std::string srcPath;  // AppPath\AIRPORT\<SOURCE=>
  std::string destPath;  // the add-on's SCENERY folder once located; before: DEFAULT= or ""
  std::vector<std::string> searchName;
  std::vector<std::string> AddFile, replaceFile, DisableFile, removeFile, ModiFile, copyDFile,
      SodeFile, SimObjFile;
  std::vector<std::size_t> dPathfound;  // position in the library's SCNDIR (at most one)
  std::vector<std::string> Variations;  // first character: the variation letter
  bool VariAvailable = false;
  std::string info;  // INFO=, "#" turned into CR LF
  int pathfound = kAddonNotSearched;

  // Reads AirportPath\<Filename>.CFG (under FSX <Filename>_X.CFG when present). False when the
  // airport has none (it then needs no add-on: pathfound 0) or on an error (after a message).
  bool ReadCfGFile(const std::string& Filename);
  // True when the add-on is in the library; searches on the first call.
  bool FindInstAddon(const std::string& Filename);

  // 0 add-on found (and, with addfiles, its files adapted); -1 not found or an unexpected
  // error; otherwise the code of the operation that failed (after its message).
  int CheckAddon(const std::string& Filename, bool addfiles, bool onStart);
  // Gives the add-on back its disabled, SODE and SimObject files: 0, the failing restore's
  // code, or -1 for an unexpected error.
  int DeaktivateAddon();

  // The value of a key line: after the first "=", trimmed, every ".BGL" removed.
  static std::string GetName(const std::string& line);
  // The comma-separated items of a text (see the reader for the rules).
  static void GetStringList(const std::string& text, std::vector<std::string>& list);

 private:
  int CheckDest(const std::string& Filename);
  bool CheckPath(const std::string& folder, const std::string& Filename);
  bool ListsOperations() const;
  bool TermHolds(const std::string& folder, const std::string& term) const;
  void ApplyLine(const std::string& line);

  int RunOperations();
  int CopyProductFile(const std::string& entry, bool withBackup);
  int CopyDestFile(const std::string& entry);
  int DisableAddonFile(const std::string& entry);
  int RestoreAddonFile(const std::string& entry);
  int PatchAddonFile(const std::string& entry);
  int InstallSimObjFile(const std::string& entry);
  int RestoreSimObjFile(const std::string& entry);

  const ManagerValues& values() const { return *ctx_.values; }
  ManagerDialogs& dialogs() const { return *ctx_.dialogs; }

  AddonContext ctx_;
};

}  // namespace rgw::manager
