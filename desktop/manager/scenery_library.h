// The simulator's scenery library file in memory: where it is found, its areas with the keys
// the manager understands, the checks and repairs of the list, and the form in which it is
// written back after a dated, verified backup.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "manager/manager_dialogs.h"
#include "manager/manager_values.h"

namespace rgw::manager {

// One area of the library.
class cScnCfgEntry {
 public:
  std::int32_t ID = 0;
  std::string Area;  // the header line as read or rebuilt
  std::string Title;
  std::string LayerS;
  std::int32_t Layer = 0;
  std::string ActiveS;
  bool active = false;
  std::string RequiredS;
  bool Required = false;
  std::string LocalS, RemoteS;
  std::string Pfad;  // the area's folder, absolute, without a trailing "\SCENERY"
  bool Cache = false;
  bool defDir = false;
  std::int16_t err = 0;  // 0 usable, 1 not examined further, 2 broken header, -1 check failed
  std::vector<std::string> Other;
  bool Done = false;
  bool HasAddon = false;

  // Takes one line of the area; false only when it corrected or rejected a broken header.
  bool AddData(const std::string& line, const ManagerValues& values, ManagerDialogs& dialogs);
  // Appends the area's block, each line ended by CR LF.
  void WriteData(std::string& out, const ManagerValues& values) const;

  // False when the user had the area switched off.
  bool DirCheck(ManagerDialogs& dialogs);
  // Product airport files lying in a foreign area.
  void RGWFileCheck(const ManagerValues& values, ManagerDialogs& dialogs);
};

// Where the library file of a simulator lies and where its backups go.
struct LibraryLocation {
  std::string file;     // "" when none is present
  std::string CFGPath;  // folder of the backups
  bool newScenery = false;
};
LibraryLocation FindLibraryFile(const ManagerValues& values);

// The backup name for a local time: CFGPath\scenery-RGW-yyyymmddhhmmss.cfg.
std::string BackupName(const std::string& cfgPath, const SYSTEMTIME& when);

// The whole library (one instance in the manager, kept for the whole run).
class cScnCfg {
 public:
  cScnCfg(const ManagerValues& values, ManagerDialogs& dialogs)
      : values_(values), dialogs_(dialogs) {}

  std::string CFGPath;
  std::vector<cScnCfgEntry> SCNDIR;
  std::vector<std::string> Other;
  bool Changed = false;
  std::int32_t MaxLayer = 0, MaxArea = 0;
  // Orders of the areas, as positions in SCNDIR.
  std::vector<std::size_t> LayerSort, IDSort, PathSort;
  bool Layererror = false, IDerror = false, Patherror = false;
  std::string Patherrtext;
  bool nomsg = false;
  std::string FilePath;  // the file that was read

  // Loads, checks and, when anything changed, saves; true when the manager may go on.
  bool Check(const std::string& art);
  // Backup and rewrite of the file at path.
  bool SaveCfg(const std::string& path);
  // The file's new content: the lines outside areas, then every area's block.
  std::string Render() const;

  bool RGWLayerCheck();
  void disableDupPath();

  // Loading alone (the first part of Check): false after the message was shown.
  bool Load();
  // The orderings and renumberings.
  void SortLayers();
  void SortIDs();
  void RenumberLayers();
  void RenumberIDs();
  void SetAreaID(std::size_t position);
  void GroupPaths();

 private:
  bool IsProductArea(const cScnCfgEntry& e) const;
  void MakeProductArea(cScnCfgEntry& e) const;
  const ManagerValues& values_;
  ManagerDialogs& dialogs_;
};

}  // namespace rgw::manager
