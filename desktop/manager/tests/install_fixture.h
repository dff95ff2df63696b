// A simulator folder with the product folder and its module sources, and a roaming
// application data folder of its own, for the installation tests.
#pragma once

#include <windows.h>

#include <string>

#include "common/file_search.h"
#include "manager/manager_values.h"
#include "recording_dialogs.h"
#include "temp_folder.h"

namespace rgw::manager::test {

// Which version resource a module file carries.
enum class Ver { None, Low, High };

// The files lie in the bin folder next to the test program's folder, so they have to be built
// before these tests run. Ver::None still gives a real file, just one without a version.
inline std::string VersionFixture(Ver v) {
  const char* name = v == Ver::High  ? "common_version_fixture_high.dll"
                     : v == Ver::Low ? "common_version_fixture.dll"
                                     : "common_no_version_fixture.dll";
  return rgw::test::TestProgramFolder() + "\\..\\bin\\" + name;
}
inline const char* kLowText = "10.0.61637.0";
// Three of the four parts are above 32767, so code that reads them as signed 16-bit numbers would
// get negative values.
inline const char* kHighText = "65535.40000.7.32768";

inline bool IsFolder(const std::string& p) {
  DWORD a = GetFileAttributesA(p.c_str());
  // The first test is needed: INVALID_FILE_ATTRIBUTES has all bits set, so a missing path would
  // otherwise pass as a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
inline bool Exists(const std::string& p) {
  return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The folders live as long as this object, so keep it alive while paths taken from it are in use.
struct InstallFolder {
  rgw::test::TempFolder temp;
  ManagerValues values;
  RecordingDialogs dialogs;
  int hints = 0;

  explicit InstallFolder(std::uint16_t fsType) {
    // Parents come before their children, because CreateDirectoryA makes only the last part of a
    // path.
    for (const char* d : {"FS", "FS\\MODULES", "FS\\Tarvolen", "FS\\Tarvolen\\RGW",
                          "FS\\Tarvolen\\RGW\\DLLS", "FS\\Tarvolen\\RGW\\DLLS\\FS9",
                          "FS\\Tarvolen\\RGW\\DLLS\\FSX", "Roaming", "Roaming\\Microsoft",
                          "Roaming\\Microsoft\\FSX"})
      CreateDirectoryA((temp / d).c_str(), nullptr);
    values = ValuesForProductFolder(temp / "FS\\Tarvolen\\RGW", fsType);
  }
  std::string Roaming() const { return temp / "Roaming"; }
  std::string FsxFolder() const { return temp / "Roaming\\Microsoft\\FSX"; }
  std::string Fs(const std::string& rel) const { return temp / ("FS\\" + rel); }
  // Follows the simulator type given to the constructor: for an FS9 setup "A.dll" gives
  // AppPath\DLLS\FS9\A.dll, otherwise the FSX folder is used.
  std::string Source(const std::string& name) const {
    return values.AppPath + (values.IsFS9 ? "\\DLLS\\FS9\\" : "\\DLLS\\FSX\\") + name;
  }
  // Backups in the FSX folder whose name starts with the prefix.
  std::vector<std::string> Backups(const std::string& prefix) const {
    // Full paths are returned, ready to be read by the caller.
    std::vector<std::string> names;
    for (const FoundEntry& e : FindEntries(FsxFolder() + "\\" + prefix + "*.RGW", kFileMask))
      names.push_back(FsxFolder() + "\\" + e.name);
    return names;
  }
};

// FALSE lets the copy replace a module that is already there, so a test can swap versions in
// place.
inline bool PutModule(const std::string& path, Ver v) {
  return CopyFileA(VersionFixture(v).c_str(), path.c_str(), FALSE) != 0;
}

}  // namespace rgw::manager::test
