// OS codes from version records, and from real processes that Wine tells different Windows
// versions (its per-program AppDefaults setting).
#include "common/os_version.h"

#include <windows.h>
#include <gtest/gtest.h>

#include "temp_folder.h"

namespace rgw {
namespace {

// Checks the mapping from version record to OS code with hand-made records, then the live query in
// separate processes. Version fills a record for OsCodeOf, and GetOSName is checked on the
// resulting code. For the live part, CodeUnderWineVersion copies the probe program, sets a Wine
// version for that copy, and takes the probe's exit code as the OS code.
OSVERSIONINFOA Version(DWORD platform, DWORD major, DWORD minor, DWORD build) {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  v.dwPlatformId = platform;
  v.dwMajorVersion = major;
  v.dwMinorVersion = minor;
  v.dwBuildNumber = build;
  return v;
}

TEST(OsCodeOf, MapsTheVersionTable) {
  // Only the low 16 bits of a 9x build count: 0x040A08AE has the low half 0x08AE, which is 2222
  // and so code 8. Unlisted pairs give 0, as does platform 3 even with the 6.1 of a known version.
  struct Case { DWORD platform, major, minor, build; int code; const char* name; } cases[] = {
      {1, 4, 0, 950, 1, "Win95"},        {1, 4, 0, 951, 7, "Win95OSR2"},
      {1, 4, 0, 0x040003B6, 1, "Win95"},  // 9x builds carry the version in the high half
      {1, 4, 10, 0x040A08AE, 8, "Win98SE"},
      {1, 4, 10, 1998, 2, "Win98"},      {1, 4, 10, 2222, 8, "Win98SE"},
      {1, 4, 90, 3000, 9, "WinMe"},      {2, 3, 50, 807, 3, "WinNT35"},
      {2, 3, 51, 1057, 4, "WinNT351"},   {2, 4, 0, 1381, 5, "WinNT4"},
      {2, 5, 0, 2195, 6, "Win2000"},     {2, 5, 1, 2600, 10, "WinXP"},
      {2, 5, 2, 3790, 11, "Win2003"},    {2, 6, 0, 6002, 12, "WinVista"},
      {2, 6, 1, 7601, 13, "Windows7"},   {2, 6, 2, 9200, 14, "Windows8/10"},
      {2, 6, 3, 9600, 14, "Windows8/10"}, {2, 10, 0, 19045, 14, "Windows8/10"},
      {2, 5, 3, 0, 0, "OSUnkown"},       {3, 6, 1, 0, 0, "OSUnkown"}};
  for (const Case& c : cases) {
    int code = OsCodeOf(Version(c.platform, c.major, c.minor, c.build));
    EXPECT_EQ(code, c.code) << c.platform << " " << c.major << "." << c.minor << " " << c.build;
    EXPECT_EQ(GetOSName(code), c.name);
  }
  EXPECT_EQ(GetOSName(15), "OSUnkown");
  EXPECT_EQ(GetOSName(-1), "OSUnkown");
}

TEST(SignedWord, SignExtendsTheLowHalf) {
  // The high half is ignored and bit 15 is the sign: 0xFFFF8001 has the low half 32769, and 32769
  // - 65536 is -32767.
  struct Case { std::int32_t in, out; } cases[] = {
      {0, 0}, {0x7FFF, 32767}, {0x8000, -32768}, {0xFFFF, -1},
      {0x12340005, 5}, {static_cast<std::int32_t>(0xFFFF8001), -32767}, {-1, -1}};
  for (const Case& c : cases) EXPECT_EQ(SignedWord(c.in), c.out) << c.in;
}

// Runs a copy of the probe under its own name, with Wine told to present the given version.
int CodeUnderWineVersion(const test::TempFolder& t, const std::string& wineVersion) {
  // Wine finds the setting by the program's file name, so the copy and the registry key must share
  // it; the process id keeps parallel runs from using the same key.
  std::string name = "rgw_os_" + wineVersion + "_" + std::to_string(GetCurrentProcessId()) + ".exe";
  std::string exe = t / name;
  std::string probe = test::TestProgramFolder() + "\\..\\bin\\common_probe.exe";
  // -100 matches none of the expected codes, so a failed copy shows up as a failed comparison.
  if (!CopyFileA(probe.c_str(), exe.c_str(), FALSE)) return -100;
  std::string key = "Software\\Wine\\AppDefaults\\" + name;
  // Has to be in place before the process starts, and the size includes the terminating NUL.
  RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "Version", REG_SZ, wineVersion.c_str(),
                  static_cast<DWORD>(wineVersion.size() + 1));
  std::string cmd = "\"" + exe + "\" os";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Stays 0xFFFF when the process cannot be started, which is no expected code either.
  DWORD code = 0xFFFF;
  if (CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    WaitForSingleObject(pi.hProcess, 60000);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  // Removed only after the wait, so the probe has had its time to run under the setting.
  RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
  return static_cast<int>(code);
}

TEST(GetOSVersion, FollowsTheVersionWindowsReports) {
  test::TempFolder t;
  struct Case { const char* wine; int code; } cases[] = {
      {"winxp", 10}, {"vista", 12}, {"win7", 13}, {"win8", 14}, {"win81", 14}, {"win10", 14}};
  for (const Case& c : cases) EXPECT_EQ(CodeUnderWineVersion(t, c.wine), c.code) << c.wine;

  OSVERSIONINFOA own{};
  own.dwOSVersionInfoSize = sizeof own;
  ASSERT_TRUE(GetVersionExA(&own));
  EXPECT_EQ(GetOSVersion(), OsCodeOf(own));
}

TEST(IsAdmin, OpensTheServiceManagerUnderWine) {
  EXPECT_TRUE(IsAdmin());  // Wine grants every user administrator rights
}

}  // namespace
}  // namespace rgw
