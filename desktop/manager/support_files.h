// The support collection: the simulator's configuration files copied into the product's
// SUPPORT folder beside a short information file, ready to be zipped and sent.
#pragma once

#include <string>

#include "manager/manager_values.h"

namespace rgw::manager {

// The folders the collection reads besides the simulator's own: the roaming application data
// folder (FS2004 and FSX configuration) and the common one (the FSX scenery library).
struct SupportFolders {
  std::string roamingAppData;
  std::string commonAppData;
};

// Empties (or creates) AppPath\SUPPORT, then writes Supportinfo.txt and copies the files that
// are there. False when no simulator was detected (the file then says so) or when the folder
// or the information file cannot be made.
bool CollectSupportFiles(const ManagerValues& values, const SupportFolders& folders);

}  // namespace rgw::manager
