// The removal of the product: its registry keys, then the product folder that the installer's
// key names, and the result texts that the main window shows. It runs on the user-interface
// thread and never stops at a failed step.
#pragma once

#include <string>
#include <string_view>

namespace rgw::remover {

inline constexpr std::string_view kNoResult = "- - -";
inline constexpr std::string_view kDeleted = "Deleted!";
inline constexpr std::string_view kNotFound = "Not Found!";
inline constexpr std::string_view kError = "Error!";

struct RemovalResults {
  std::string registry{kNoResult};  // lblRGWRE
  std::string files{kNoResult};     // lblRGWRegistryEntries
  std::string simFolder;            // the last simulator folder read ("" none, "0" empty values)
};

// Removes every key of the product that opens and the product folder.
RemovalResults RunRemoval();

// The closing message for the two results.
std::string_view RemovalMessage(std::string_view files, std::string_view registry);

}  // namespace rgw::remover
