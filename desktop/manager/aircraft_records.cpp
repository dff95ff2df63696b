// Loading and saving the manager's aircraft records (the record itself, its data files and
// its profile file belong to the geometry library).
#include "manager/aircraft_records.h"

#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/text_helpers.h"
#include "geometry/aircraft_data_file.h"

namespace rgw::manager {
namespace {

// Appends the file's records whose keys are new, under their upper-cased keys. True when the
// file was read to its end. A record that breaks off ends the reading; what follows it is
// kept in a copy beside the file, since the exit rewrites the user's file from the list.
bool ReadDataFile(const std::string& path, std::vector<cISData>& records) {
  std::vector<cISData> read;
  const DataFileRead result = ReadAircraftDataFile(path, read, true);
  for (cISData& r : read) {
    r.Name = UpperCase(r.Name);
    if (!FindAircraft(records, r.Name)) records.push_back(std::move(r));
  }
  return result.complete;
}

}  // namespace

std::vector<std::string> AircraftFolders(const ManagerValues& values) {
  const std::string base = values.IsFSX ? "SimObjects\\Airplanes\\" : "Aircraft\\";
  std::vector<std::string> out;
  for (const FoundEntry& e : FindEntries(values.FSPath + "\\" + base + "*", kFolderMask)) {
    if (!(e.attributes & kAttrFolder) || e.name == "." || e.name == "..") continue;
    const std::string up = UpperCase(e.name);
    if (up.find("AI PAI") != std::string::npos) continue;
    if (up.find(values.IsFSX ? "WOA_" : "WOA_AIA") != std::string::npos) continue;
    if (up.size() >= 2 && up.compare(up.size() - 2, 2, "MY") == 0) continue;
    out.push_back(base + e.name);
  }
  return out;
}

cISData& AddAircraftFolder(std::vector<cISData>& records, const std::string& folder, const ManagerValues& values,
                           ManagerDialogs& dialogs) {
  const std::size_t slash = folder.find('\\');
  const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  cISData* record = FindAircraft(records, name);
  if (!record) {
    cISData fresh;
    fresh.Name = name;
    fresh.filen = folder;
    records.push_back(std::move(fresh));
    record = &records.back();
  }
  record->ProvideProfile(folder, values.FSPath, dialogs);
  return *record;
}

std::vector<cISData> LoadAircraftData(const ManagerValues& values, ManagerDialogs& dialogs) {
  std::vector<cISData> records;
  const std::string user = values.AppPath + "\\RGWUSERDATA.DAT";
  const std::string shipped = values.AppPath + "\\RGWDATA.DAT";
  const bool userComplete = FileExists(user) && ReadDataFile(user, records);
  if (!userComplete && FileExists(shipped)) ReadDataFile(shipped, records);
  for (const std::string& folder : AircraftFolders(values)) AddAircraftFolder(records, folder, values, dialogs);
  if (records.empty())
    dialogs.Show("No Aircraft found! Please check if RGWHELP.EXE is in the correct directory:\n"
                 "<FsMain>\\Tarvolen\\RGW",
                 "Error reading Aircrafts", MessageIcon::Error);
  return records;
}

bool SaveAircraftData(const std::vector<cISData>& records, const ManagerValues& values, ManagerDialogs& dialogs) {
  if (records.empty()) return true;
  if (WriteAircraftDataFile(values.AppPath + "\\RGWUSERDATA.DAT", records)) return true;
  dialogs.Show("Can not save Aircraft Data Save file!", "Error saving File", MessageIcon::Information);
  return false;
}

}  // namespace rgw::manager
