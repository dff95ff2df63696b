// Elevation and the VirtualStore: whether the manager must run elevated because it lies below
// Program Files with User Account Control on, and the repair of what earlier unelevated runs
// left in the user's VirtualStore folder, where neither the simulator nor the product sees it:
// product and simulator files go back to their real places, stale copies are deleted.
#pragma once

#include <string>

#include "common/registry_functions.h"
#include "manager/manager_dialogs.h"
#include "manager/manager_values.h"

namespace rgw::manager {

// Both false until VistaPrgCheck has run; they keep their values for the run.
struct ElevationState {
  bool InProgramFiles = false;  // the manager's folder lies below Program Files
  bool NeedsElevation = false;  // InProgramFiles and User Account Control is on
};

// Sets the state from the Program Files folder and the EnableLUA policy value. False only when
// the Program Files folder cannot be found (after a message); the program then ends.
bool VistaPrgCheck(const ManagerValues& values, ManagerDialogs& dialogs, ElevationState& state);
// The same decision from given inputs: the Program Files folder ("" = not found) and the
// policy value as read (missing or not a number counts as on).
bool VistaPrgCheckWith(const ManagerValues& values, ManagerDialogs& dialogs,
                       const std::string& programFiles, const RegistryValue& enableLUA,
                       ElevationState& state);

// The two VirtualStore copies for a local application data folder.
std::string ProductCopyPath(const std::string& localAppData, const std::string& appPath);
std::string SimulatorCopyPath(const std::string& productCopy);

// True when the start may go on; false when a repair failed (the program then unloads).
bool VistaCheck(const ManagerValues& values, ManagerDialogs& dialogs,
                const ElevationState& state);
// The same with the local application data folder given ("" = not found).
bool VistaCheckIn(const ManagerValues& values, ManagerDialogs& dialogs,
                  const ElevationState& state, const std::string& localAppData);

// The repairs of the two copies; false after the error message.
bool RepairVirtualAppFolder(const std::string& productCopy, const ManagerValues& values,
                            ManagerDialogs& dialogs);
bool RepairVirtualFsFolder(const std::string& simulatorCopy, const ManagerValues& values,
                           ManagerDialogs& dialogs);

}  // namespace rgw::manager
