// The outside scenery-object add-on SODE as the manager meets it: where its two generations
// keep their configuration files, and the swap of an add-on's SODE configuration file for the
// product's version (and back), so that the add-on's jetways are not shown twice.
#pragma once

#include <string>

#include "manager/manager_values.h"

namespace rgw::manager {

// The configuration roots of the installed SODE generations; "" where none is installed.
struct SodeRoots {
  std::string SodeRootOld;  // 1.2.x: FSPath\SODE, when it holds the SODE program
  std::string SodeRootNew;  // 1.3.x: <common application data>\12bPilot\SODE
  bool Any() const { return !SodeRootOld.empty() || !SodeRootNew.empty(); }
};

// The roots for this simulator and this machine's common application data folder.
SodeRoots FindSode(const ManagerValues& values);
// The same with the common application data folder given.
SodeRoots FindSodeIn(const std::string& fsPath, const std::string& commonAppData);

// SODE results: 1 swapped or restored, 0 nothing to do, -1 malformed entry or the product's
// file missing, -2 a copy failed.
constexpr int kSodeSwapped = 1;

// Puts the product's file (AirportPath\SODE\<file>) in place of the add-on's file of that
// name in <root>\<folder>, keeping the add-on's own as <base>.ORGbeforeRGW the first time.
int InstallSodeFile(const std::string& root, const std::string& entry,
                    const std::string& addonName, const ManagerValues& values);
// Gives the add-on its own file back from the backup and deletes the backup.
int RestoreSodeFile(const std::string& root, const std::string& entry,
                    const std::string& addonName);

}  // namespace rgw::manager
