// The simulator's scenery library as fs2004sim reads it: the areas of SCENERY.CFG in the
// simulator folder that are active, lowest layer first, and in each area's "scenery" folder
// the scenery files (*.BGL) that carry a scenery of the stand-in. The stand-in cannot draw the
// simulator's own scenery; a scenery file of ours (the product's airport packages, their
// companions, its object library) begins with the head of desktop/manager/airport_package.h,
// which tells where its scenery text lies: scenario words (fs2004/scenario.h) whose stream runs
// as the area's scenery while the simulator runs (a scenario's `aircraft` word is the flight's
// business, not the scenery's, and is not used here). Files without the head are the
// simulator's own scenery and are passed over.
#pragma once

#include <string>
#include <vector>

#include "fs2004/scenario.h"
#include "fs2004/trace.h"

namespace rgw::fs9 {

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

// The scenery text a scenery file of ours carries; false when the file has no head of ours or
// its head points outside the file.
bool SceneryTextOf(const std::string& file_bytes, std::string& text);

}  // namespace rgw::fs9
