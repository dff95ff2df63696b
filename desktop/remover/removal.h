// The removal of the product: its registry keys, then the product folder that the installer's
// key names, and the result texts that the main window shows. It runs on the user-interface
// thread and never stops at a failed step. The installer's key, the only record of where the
// product folder is, goes last and only when the folder did not stay behind half removed, so
// that a later run can finish the folder.
#pragma once

#include <optional>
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
  bool installerKeyKept = false;    // the folder stayed, so its key was kept for the next run
};

// Removes every key of the product that opens and the product folder.
RemovalResults RunRemoval();

// The product folder the removal would delete, read from the installer's keys (the 32-bit
// view's value replaces the native one's) without changing anything; nothing when no plain
// product folder stands there.
std::optional<std::string> ProductFolderToRemove();

// The closing message for the two results.
std::string_view RemovalMessage(std::string_view files, std::string_view registry);

}  // namespace rgw::remover
