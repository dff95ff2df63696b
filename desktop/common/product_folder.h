// Where the product lives: the product folder "\Tarvolen\RGW" inside the simulator folder,
// from which the manager and the configuration tool run, and the simulator folder they derive
// from their own folder by taking that tail away.
#pragma once

#include <string>
#include <string_view>

namespace rgw {

inline constexpr std::string_view kProductSubfolder = "\\Tarvolen\\RGW";

// The folder with "\Tarvolen\RGW" (in any case) taken off its end; a trailing backslash is
// dropped first. A folder that does not end so comes back unchanged: the same text higher up
// the path ("C:\Games\Tarvolen\RGW-Old\FS9\Tarvolen\RGW") belongs to the simulator folder.
std::string SimulatorFolderOf(std::string productFolder);

}  // namespace rgw
