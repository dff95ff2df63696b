// The operating-system version code and name, and the administrator test.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace rgw {

// OS codes: 0 unknown, 1 Win95 ... 12 Vista, 13 Windows 7, 14 Windows 8 and later. Codes 12
// to 14 are Vista or later (elevation and file virtualisation possible).
constexpr int kOsUnknown = 0;
constexpr int kOsVista = 12;
constexpr int kOsWindows7 = 13;
constexpr int kOsWindows8 = 14;

// The code of this Windows, from GetVersionExA; 0 when the query fails.
int GetOSVersion();

// The code for a version record: the table of platforms, versions and builds. Every NT
// version from 6.2 on (also 10.0, which programs that declare themselves for it are told)
// gives 14.
int OsCodeOf(const OSVERSIONINFOA& info);

// "Win95" ... "Windows8/10"; any other code gives "OSUnkown".
std::string GetOSName(int code);

// True when the service control manager opens with generic read, write and execute access.
bool IsAdmin();

// The low 16 bits as a signed number: minus 65536 when bit 15 is set.
std::int32_t SignedWord(std::int32_t number);

}  // namespace rgw
