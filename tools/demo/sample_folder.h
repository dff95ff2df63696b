// A quick sample simulator folder for end-to-end tests and benchmarks: a stand-in FS2004 folder
// with our modules where the product installs them (NeskCore and NeskChor in Modules, NeskNET
// in Neskora\bin), NeskCore.CFG with the TCP server on, the sample aircraft with its
// choreo.cfg, and a scenario file of the sample airport (the user aircraft, then the service
// scenery of the product image's sample airport package). Every file comes from the build and
// the fixtures; a file that is missing is named, so that a caller can say which piece is not
// built yet. Also the file helpers of the sample session.
#pragma once

#include <string>
#include <vector>

namespace rgw::demo {

// Where the session takes its files from (Windows paths, no trailing backslash).
struct SampleSources {
  std::string buildDir;     // holds the bin and dist\Tarvolen\RGW folders
  std::string testdataDir;  // the source tree's testdata
  // The build folder above the running program's folder (build\bin, build\tests).
  static std::string BuildDirOfProgram();
  // The path with every '/' turned into '\'.
  static std::string Native(std::string path);
};

struct SampleFolder {
  std::string path;          // the simulator folder
  std::string scenario;      // the sample airport's scenario file
  std::string aircraft;      // the sample aircraft's folder
  std::string aircraftFolder;  // the same, relative to the simulator folder, as the simulator names it
  std::string aircraftTitle;
  std::string tracePath;     // where fs2004sim writes its trace
  int port = 0;              // the TCP server's port in NeskCore.CFG
};

// The product image's sample airport package, below the product folder.
inline constexpr const char* kSampleAirportPackage = "AIRPORT\\RGWA_XRGW_SMP.BGL";

// The scenario text of the quick folder's sample airport: its aircraft line and the scenery the
// image's sample airport package carries. False with `error` ("not built yet: PATH" when the
// package is missing).
bool SampleAirportScenario(const std::string& buildDir, std::string& text, std::string& error);

// Removes a folder and everything in it (nothing when it is not there).
void RemoveFolder(const std::string& path);
// Makes every missing folder of the path.
bool MakeFolders(const std::string& path);
// Writes the file with exactly these bytes (its folders made as needed).
bool WriteBytes(const std::string& path, const std::string& bytes);
// Copies a folder tree (files and folders); `files` counts the files; false with `error`
// naming what failed.
bool CopyTree(const std::string& from, const std::string& to, int& files, std::string& error);

// Lays the folder out afresh (an old one at `path` is emptied first). False with `missing`
// naming the files that were not found, or `error` saying what could not be written.
bool LayOutSampleFolder(const SampleSources& sources, const std::string& path, int port,
                        SampleFolder& out, std::vector<std::string>& missing, std::string& error);

}  // namespace rgw::demo
