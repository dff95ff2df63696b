// The file-system path of a Windows special folder.
#pragma once

#include <string>

namespace rgw {

// CSIDL numbers the desktop programs ask for.
constexpr int kRoamingAppData = 26;  // FSX's DLL.XML and FSX.CFG
constexpr int kLocalAppData = 28;    // the VirtualStore root
constexpr int kCommonAppData = 35;   // FSX's scenery library
constexpr int kProgramFiles = 38;

// The folder's path without trailing backslash; "" when the shell knows no file-system path
// for it.
std::string GetSpecialFolder(int csidl);

}  // namespace rgw
