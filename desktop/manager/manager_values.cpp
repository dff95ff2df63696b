// The manager-wide values: folders derived from the product folder, and the message list.
#include "manager/manager_values.h"

#include "common/product_folder.h"

namespace rgw::manager {

const std::string& ManagerValues::ErrText(std::size_t number) const {
  // Static, so that the returned reference stays valid after the call.
  static const std::string kNone;
  if (number == 0 || number > errtext.size()) return kNone;
  return errtext[number - 1];
}

ManagerValues ValuesForProductFolder(const std::string& appPath, std::uint16_t fsType) {
  ManagerValues v;
  v.AppPath = appPath;
  v.AirportPath = appPath + "\\AIRPORT";
  v.SceneryPath = appPath + "\\SCENERY";
  const std::string fs = SimulatorFolderOf(appPath);
  v.FSPath = fs;
  v.NeskoraPath = fs + "\\Neskora";
  v.FSType = fsType;
  v.IsFS9 = (fsType & 0xFF00) == kFSTypeFS2004;
  v.IsFSX = !v.IsFS9;
  return v;
}

}  // namespace rgw::manager
