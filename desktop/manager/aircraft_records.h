// The manager's aircraft servicing records: read from the user's and the shipped aircraft
// data files, completed by one record for every aircraft folder of the simulator (writing the
// aircraft's profile file where a known aircraft has none), and written back at exit.
#pragma once

#include <string>
#include <vector>

#include "geometry/aircraft_record.h"
#include "manager/manager_dialogs.h"
#include "manager/manager_values.h"

namespace rgw::manager {

// The aircraft folders of the simulator (relative to FSPath: "Aircraft\<name>" for FS2004,
// "SimObjects\Airplanes\<name>" for FSX) that get a record: no AI or repaint-pack folders and
// none whose name ends in "MY".
std::vector<std::string> AircraftFolders(const ManagerValues& values);

// The record of the folder (found by its name, or appended), with the aircraft's profile
// read, or written from the record when the aircraft has none and the record knows its type.
cISData& AddAircraftFolder(std::vector<cISData>& records, const std::string& folder, const ManagerValues& values,
                           ManagerDialogs& dialogs);

// A new list: the user's data file (or, when it is missing or breaks off, the shipped one
// as well), then every aircraft folder. A box when no aircraft was found at all.
std::vector<cISData> LoadAircraftData(const ManagerValues& values, ManagerDialogs& dialogs);

// The exit's write of the user's data file; nothing is written for an empty list. False
// after the box when the file cannot be written.
bool SaveAircraftData(const std::vector<cISData>& records, const ManagerValues& values, ManagerDialogs& dialogs);

}  // namespace rgw::manager
