// The product's airports as the manager keeps them: one cAirport per airport package
// RGWA_????_???.BGL of the product's AIRPORT folder (the data of its header, its wanted and
// its present activation state, its variation and its add-on file), and cListitem, one row of
// the airport list. Activation copies the package (and its companion file) into the product's
// SCENERY folder after the add-on's file operations and the variation's data; deactivation
// deletes the copies and gives the add-on back its restorable files. Nothing reaches the
// running simulator: it sees the result at its next start.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "manager/addon_cfg.h"
#include "manager/airport_package.h"

namespace rgw::manager {

class cAirport {
 public:
  explicit cAirport(const AddonContext& context);

  bool act = false;     // the package's copy lies in SCENERY
  bool newact = false;  // the wanted state: the tick of the airport list
  std::string Name;     // from the header; begins with the ICAO code
  std::string Filename;  // package file name without ".BGL"
  std::string ID;       // 4 characters from the header
  std::string icao;     // the first four characters of Name
  float BGLvers = 1;
  std::int16_t BGLFlag = 0;  // 0x10 usable in FS2004, 0x20 usable in FSX
  std::string SVari = "A";
  cAddonCFG Addon;
  bool Addonfound = false;

  // Reads the package header of folder\fileName. False for a name without ".BGL" or a header
  // that is not valid (no message), and after a message when the file cannot be read.
  bool init(const std::string& folder, const std::string& fileName);
  bool ReadCfGFile();
  bool CheckAddon(bool addfiles, bool onStart);
  bool IsAddonInstalled();
  // The package is usable in the running simulator.
  bool FSVersionCheck() const;
  // Installed (usable, add-on found) but switched off.
  bool InActive();
  // The list line: ICAO, TAB, the rest of the name.
  std::string GetText() const;
  // Writes the airport's line of the airport list export.
  void Drucke(std::FILE* file) const;
  bool GetVariation();
  // Brings act to newact by copying or deleting files.
  bool move();

  // Filename with RGWA replaced by RGW9 (FS2004) or RGWX (FSX).
  std::string CompanionName() const;

 private:
  bool ApplyVariation();
  const ManagerValues& values() const { return *ctx_.values; }
  ManagerDialogs& dialogs() const { return *ctx_.dialogs; }

  AddonContext ctx_;
};

// One row of the airport list.
struct cListitem {
  cAirport* apt = nullptr;
  // Red while the add-on is missing; light green when wanted, dark green when not.
  COLORREF Color() const;
};

// MAIN.lbAptItems: the rows of the airport list; a row's list data value is its 1-based
// position here.
using AirportListItems = std::vector<cListitem>;

// The mark of a wanted airport in the export's Active column.
inline constexpr const char* kExportActiveMark = "X";

}  // namespace rgw::manager
