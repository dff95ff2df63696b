// Windows version codes and names, and the elevation test.
#include "common/os_version.h"

#include <array>

#include "common/handles.h"

namespace rgw {

// Maps a Windows version record to a small code by an ordered chain of tests, and a code to its
// name by table index. GetOSVersion fills the record and OsCodeOf judges it without a system call,
// so it also works on a hand-made record. IsAdmin is independent of the codes.
std::int32_t SignedWord(std::int32_t number) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(number & 0xFFFF));
}

int OsCodeOf(const OSVERSIONINFOA& info) {
  const DWORD platform = info.dwPlatformId, major = info.dwMajorVersion, minor = info.dwMinorVersion;
  // Windows 9x repeats the version in the high word, so only the low word is compared: 0x040A07CE
  // gives 1998.
  const std::int32_t build = SignedWord(static_cast<std::int32_t>(info.dwBuildNumber));
  if (platform == 1 && major == 4 && minor == 0) return build < 951 ? 1 : 7;
  if ((platform == 1 && major > 4) || (major == 4 && minor == 10)) return build < 1999 ? 2 : 8;
  if ((platform == 1 && major > 4) || (major == 4 && minor > 10)) return 9;
  if (platform != 2) return kOsUnknown;
  if (major == 3) return minor < 51 ? 3 : 4;
  if (major == 4) return 5;
  if (major == 5) {
    if (minor == 0) return 6;
    if (minor == 1) return 10;
    if (minor == 2) return 11;
    return kOsUnknown;
  }
  if (major == 6 && minor == 0) return kOsVista;
  if (major == 6 && minor == 1) return kOsWindows7;
  if (major > 6 || (major == 6 && minor >= 2)) return kOsWindows8;
  return kOsUnknown;
}

int GetOSVersion() {
  OSVERSIONINFOA info{};
  // GetVersionExA requires the size to be set before the call.
  info.dwOSVersionInfoSize = sizeof info;
  static_assert(sizeof(OSVERSIONINFOA) == 148);
  if (GetVersionExA(&info) != 1) return kOsUnknown;
  return OsCodeOf(info);
}

std::string GetOSName(int code) {
  // The position is the code, so the order is fixed: index 12 is "WinVista".
  static constexpr std::array<const char*, 15> kNames = {
      "OSUnkown", "Win95",     "Win98", "WinNT35", "WinNT351", "WinNT4",   "Win2000",
      "Win95OSR2", "Win98SE", "WinMe", "WinXP",   "Win2003",  "WinVista", "Windows7",
      "Windows8/10"};
  if (code < 0 || code >= static_cast<int>(kNames.size())) return kNames[0];
  return kNames[static_cast<std::size_t>(code)];
}

bool IsAdmin() {
  // Only success matters; the owner closes the handle on return.
  ServiceHandle manager(OpenSCManagerA(nullptr, nullptr, 0xE0000000));
  return static_cast<bool>(manager);
}

}  // namespace rgw
