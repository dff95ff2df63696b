// The registry keys that RGWDeleter removes. The product key of the desktop programs and the
// installer's key are removed in the native registry view and again under Wow6432Node (the
// 32-bit view on 64-bit Windows); the per-user settings key under HKEY_CURRENT_USER and under
// the running user's own hive in HKEY_USERS.
#pragma once

#include <string_view>

namespace rgw::remover {

inline constexpr std::string_view kProductGuid = "{7C2B94E1-3A5D-4F08-9E6B-D1A0C58F2374}";

// HKEY_LOCAL_MACHINE, native view.
inline constexpr std::string_view kProductKey = "SOFTWARE\\Tarvolen\\{7C2B94E1-3A5D-4F08-9E6B-D1A0C58F2374}";
inline constexpr std::string_view kInstallerKey = "SOFTWARE\\Tarvolen\\Ramp Ground Works";
// HKEY_LOCAL_MACHINE, the 32-bit view as the native view names it.
inline constexpr std::string_view kProductKeyWow = "SOFTWARE\\Wow6432Node\\Tarvolen\\{7C2B94E1-3A5D-4F08-9E6B-D1A0C58F2374}";
inline constexpr std::string_view kInstallerKeyWow = "SOFTWARE\\Wow6432Node\\Tarvolen\\Ramp Ground Works";

// The installer's values that hold the simulator folder, in the order they are asked.
inline constexpr std::string_view kSceneryPathFsx = "SceneryCFG_Path_FSX";
inline constexpr std::string_view kSceneryPathFs9 = "SceneryCFG_Path_FS9";

// Where the desktop forms layer keeps a program's saved settings for the user (below
// HKEY_CURRENT_USER, or below a user's hive in HKEY_USERS), and the product's key there.
inline constexpr std::string_view kFormsSettingsRoot = "Software\\RGW Forms Settings";
inline constexpr std::string_view kUserSettingsKey = "Software\\RGW Forms Settings\\{7C2B94E1-3A5D-4F08-9E6B-D1A0C58F2374}";

}  // namespace rgw::remover
