// The simulator's scenery library as fs2004sim reads it: the areas of SCENERY.CFG in the
// simulator folder that are active, lowest layer first, and in each area's "scenery" folder
// the scenery files (*.BGL) that carry a scenery of the stand-in. The stand-in cannot draw the
// simulator's own scenery; a scenery file of ours carries, after a line that reads exactly
//
//   #fs2004sim scenery
//
// a scenario text (fs2004/scenario.h) up to the end of the file or its first NUL byte; its
// stream runs as the area's scenery while the simulator runs (the scenario's `aircraft` word
// is the flight's business, not the scenery's, and is not used here). Whatever comes before
// the line (a package header, for instance) is not read. Files without the line are the
// simulator's own scenery and are passed over.
#pragma once

#include <string>
#include <vector>

#include "fs2004/scenario.h"
#include "fs2004/trace.h"

namespace rgw::fs9 {

inline constexpr const char* kSceneryMarker = "#fs2004sim scenery";

struct LibraryArea {
  int layer = 0;
  std::string title;
  std::string local;   // as the library names it
  std::string folder;  // its scenery folder, absolute
};

struct LibraryScenery {
  std::string file;   // the scenery file, absolute
  std::string area;   // the area's title
  Scenario scenario;
};

// The active areas of the library file, in layer order (equal layers keep the file's order).
// False with `error` when the file cannot be read.
bool ReadSceneryLibrary(const std::string& library_file, const std::string& sim_folder,
                        std::vector<LibraryArea>& areas, std::string& error);

// The stand-in sceneries of the active areas of SCENERY.CFG in the simulator folder, in layer
// order and, within a folder, in name order. Every area and scenery found, and every one
// refused, is traced ("library" kind).
std::vector<LibraryScenery> LoadSceneryLibrary(const std::string& sim_folder, Trace& trace);

// The scenario text a scenery file carries after the marker line; false when it has none.
bool SceneryTextOf(const std::string& file_bytes, std::string& text);

}  // namespace rgw::fs9
