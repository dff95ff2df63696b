// The start-up's maintenance of the product folder: the removal of files that older product
// versions left behind, the repair of a misnamed airport package, the FSX switch of the
// airport data files, and the attribute reset that these steps (and the elevation repair)
// make before they touch a file.
#pragma once

#include <string>

#include "manager/manager_dialogs.h"
#include "manager/manager_values.h"

namespace rgw::manager {

// A file that is read-only, hidden, system or carries the volume bit gets normal attributes.
// True when nothing had to be done, when the reset worked and when the attributes cannot be
// read (the file is missing); false only when the reset failed.
bool MakeWritable(const std::string& path);

// Removes what older versions left in the product folder, step by step; the first failure
// ends it silently (the rest waits for the next start). False when it ended early.
bool DeleteObsoleteFiles(const ManagerValues& values);

// Removes the airport package that older versions shipped under a wrong name, and tells the
// user to tick the airport again when its correct file is not in the scenery area.
void RepairTncmFiles(const ManagerValues& values, ManagerDialogs& dialogs);

// FSX only: the FSX forms of the airport data files (*.FSX) become the data files (*.DAT),
// the FS2004 forms are kept as *.FS9 until the next start removes them. False after a message.
bool CheckDataFSX(const ManagerValues& values, ManagerDialogs& dialogs);

}  // namespace rgw::manager
