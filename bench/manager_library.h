// The manager's scenery library work on a large library, measured in this process: a generated
// FS2004 SCENERY.CFG of N areas (default areas, add-on areas in folders of their own, disabled
// areas, comments and keys the manager does not know, a cache area, no product area yet) is
// read, checked and rewritten by the manager's check, as at every start; against a raw read and
// write of the same bytes. Each size is laid out in a temporary simulator folder of its own.
#pragma once

#include <string>

namespace rgw::bench {

struct LibraryCost {
  bool ok = false;
  std::string error;
  int areas = 0;
  double checkMicros = 0;  // the manager's read, check and rewrite, per run
  double rawMicros = 0;    // a raw read and write of the same bytes, per run
  double folderMicros = 0; // of the check: the folder tests of the areas, per run
};

LibraryCost MeasureLibraryCheck(int areas, int runs);

}  // namespace rgw::bench
