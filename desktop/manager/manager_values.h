// The manager-wide folders and values that the start-up settles once and every part of the
// manager reads: the product and simulator folders, the simulator kind and the numbered
// message list in the chosen language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rgw::manager {

constexpr std::uint16_t kFSTypeFS2004 = 0x0900;
constexpr std::uint16_t kFSTypeFSX = 0x0A00;

struct ManagerValues {
  std::string AppPath;      // the manager's own folder, <FS>\Tarvolen\RGW, no trailing "\"
  std::string AirportPath;  // AppPath & "\AIRPORT"
  std::string SceneryPath;  // AppPath & "\SCENERY"
  std::string FSPath;       // the simulator's main folder
  std::string NeskoraPath;  // FSPath & "\Neskora"
  bool IsFS9 = false;
  bool IsFSX = false;
  // This is the first start after the product was installed or updated; the airport check
  // reads it and clears it.
  bool firstload = false;
  // The command line held "RESYNC": no window, questions answered Yes, fewer messages.
  bool ResyncMode = false;
  std::uint16_t FSType = 0;  // readers test the high byte only
  std::int16_t lang = 0;
  // The numbered message list, entry 1 first; entries that are missing read as "".
  std::vector<std::string> errtext;

  bool FS2004() const { return (FSType & 0xFF00) == kFSTypeFS2004; }
  const std::string& ErrText(std::size_t number) const;
};

// The values of a product folder: the simulator folder is the product folder with its tail
// "\Tarvolen\RGW" taken off (compared without regard to case).
ManagerValues ValuesForProductFolder(const std::string& appPath, std::uint16_t fsType);

}  // namespace rgw::manager
