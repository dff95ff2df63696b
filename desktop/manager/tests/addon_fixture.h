// A simulator folder for the add-on tests: the product folder with its AIRPORT folder, an
// add-on's folders below the simulator folder, a scenery library in memory whose areas point
// at them, the SODE roots and the start-up's list of missing add-ons.
#pragma once

#include <windows.h>

#include <string>

#include "library_fixture.h"
#include "manager/addon_cfg.h"
#include "recording_dialogs.h"

namespace rgw::manager::test {

struct AddonFixture {
  SimFolder sim;
  RecordingDialogs dialogs;
  cScnCfg library{sim.values, dialogs};
  SodeRoots sode;
  std::string deactError;

  explicit AddonFixture(std::uint16_t fsType = kFSTypeFS2004) : sim(fsType) {
    CreateDirectoryA(sim.values.AirportPath.c_str(), nullptr);
  }
  AddonContext Context() { return {&sim.values, &dialogs, &library, &sode, &deactError}; }

  // A path below the simulator folder.
  std::string Path(const std::string& relative) const { return sim.temp / relative; }

  // Writes a file below the simulator folder, creating its folders, and sets its attributes.
  void Put(const std::string& relative, const std::string& bytes, DWORD attributes = 0) const {
    const std::size_t cut = relative.rfind('\\');
    if (cut != std::string::npos) sim.MakeArea(relative.substr(0, cut), false);
    const std::string path = Path(relative);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    rgw::test::WriteFileBytes(path, bytes);
    if (attributes) SetFileAttributesA(path.c_str(), attributes);
  }
  std::string Get(const std::string& relative) const {
    return rgw::test::ReadFileBytes(Path(relative));
  }
  bool Has(const std::string& relative) const {
    return GetFileAttributesA(Path(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // An area of the library on a folder below the simulator folder.
  cScnCfgEntry& AddArea(const std::string& relative, const std::string& title = "Area") {
    sim.MakeArea(relative, true);
    cScnCfgEntry e;
    e.ID = static_cast<std::int32_t>(library.SCNDIR.size()) + 1;
    e.Title = title;
    e.Pfad = Path(relative);
    e.active = true;
    library.SCNDIR.push_back(e);
    return library.SCNDIR.back();
  }
};

}  // namespace rgw::manager::test
