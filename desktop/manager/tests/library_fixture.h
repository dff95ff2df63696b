// A simulator folder for one test: a temporary FS folder with the product folder
// <FS>\Tarvolen\RGW, the manager values for it, and helpers for library files and backups.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/file_search.h"
#include "manager/manager_values.h"
#include "temp_folder.h"

namespace rgw::manager::test {

// Twelve empty entries come first so that the texts land on their real numbers: the first one gets
// index 12, which is entry 13, and the six together bring the table to 18 entries.
inline std::vector<std::string> EnglishErrText() {
  std::vector<std::string> t(12, "");
  t.push_back("No Scenery.cfg found, check Installation Path of RGW");
  t.push_back("Error while creating Backup of Scenery.cfg");
  t.push_back("RGW-Basepack not found in Scenery.cfg, Reinstall latest RGW Basepack");
  t.push_back("RGW-Basepack not at top position in the Scenery Library, should RGWHelp correct "
              "that?\n(if NO, maybe RGW will not work correct)");
  t.push_back("Error writing the newScenery.cfg");
  t.push_back("Scenery Library successful updated, please restart FS");
  return t;
}

// Turns "\n" into "\r\n". Pass only text with plain line feeds, as an existing CR would be
// doubled.
inline std::string CrLf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The temporary folder itself plays the simulator folder, so scenery.cfg lies directly in it, two
// levels above the product folder.
struct SimFolder {
  rgw::test::TempFolder temp;
  ManagerValues values;

  explicit SimFolder(std::uint16_t fsType = kFSTypeFS2004) {
    CreateDirectoryA((temp / "Tarvolen").c_str(), nullptr);
    CreateDirectoryA((temp / "Tarvolen\\RGW").c_str(), nullptr);
    CreateDirectoryA((temp / "Tarvolen\\RGW\\SCENERY").c_str(), nullptr);
    values = ValuesForProductFolder(temp / "Tarvolen\\RGW", fsType);
    // Has to follow the line above, which replaces the whole values object and would drop texts
    // set earlier.
    values.errtext = EnglishErrText();
  }
  std::string Library() const { return temp / "scenery.cfg"; }
  // Writes the bytes unchanged; a caller that wants CR LF line ends applies CrLf first.
  void WriteLibrary(const std::string& bytes) const {
    rgw::test::WriteFileBytes(Library(), bytes);
  }
  // A folder below the simulator folder, with its SCENERY sub-folder when asked.
  void MakeArea(const std::string& relative, bool withScenery) const {
    std::string path = temp.path();
    std::size_t start = 0;
    // Makes one level per round, since CreateDirectoryA cannot make missing parents. "Addon\City"
    // first makes Addon, then Addon\City; after the last part start is size + 1 and the loop ends.
    // A level that already exists just fails to be made, so areas may share parents.
    while (start <= relative.size()) {
      std::size_t end = relative.find('\\', start);
      if (end == std::string::npos) end = relative.size();
      path += "\\" + relative.substr(start, end - start);
      CreateDirectoryA(path.c_str(), nullptr);
      start = end + 1;
    }
    if (withScenery) CreateDirectoryA((path + "\\SCENERY").c_str(), nullptr);
  }
  // Looks in the simulator folder unless another folder is given, and returns full paths.
  std::vector<std::string> Backups(const std::string& folder = "") const {
    std::vector<std::string> names;
    const std::string where = folder.empty() ? temp.path() : folder;
    for (const FoundEntry& e : FindEntries(where + "\\scenery-RGW-*.cfg", kFileMask))
      names.push_back(where + "\\" + e.name);
    return names;
  }
};

// One area block in the written form.
inline std::string AreaBlock(const std::string& number, const std::string& title, int layer,
                             bool active, const std::string& local) {
  // Starts with a line feed, so blocks joined one after another, or after kGeneral, are parted by
  // an empty line. The number is a string so that a test can choose its digits, leading zeros
  // included.
  return "\n[Area." + number + "]\nTitle=" + title + "\nLayer=" + std::to_string(layer) +
         "\nActive=" + (active ? "TRUE" : "FALSE") + "\nRequired=FALSE\nLocal=" + local +
         "\nRemote=\n";
}

inline const char* kGeneral = "[General]\nTitle=FS2004 World Scenery\n";

}  // namespace rgw::manager::test
