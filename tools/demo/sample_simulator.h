// The sample FS2004 installation of the user session, before and while the product is
// installed: an empty simulator folder as the manager's start-up expects one (the program
// FS9.EXE, which is the stand-in simulator, its MODULES\Main.DLL, the scenery library with
// its areas' folders, one aircraft, the simulator's sound folder), then the product image laid
// into Tarvolen\RGW and the registry values the installer writes.
#pragma once

#include <string>

#include "sample_folder.h"

namespace rgw::demo {

struct SampleSimulator {
  std::string folder;          // the simulator folder, no trailing backslash
  std::string product;         // folder\Tarvolen\RGW
  std::string aircraftFolder;  // as the simulator names it: relative to the folder
  std::string aircraftTitle;   // from its aircraft.cfg
  std::string sound;           // the service sound's file, relative to the folder
};

// The aircraft of the sample folder and the service sound the sample airport plays.
inline constexpr const char* kSampleAircraft = "Aircraft\\b737_800";
inline constexpr const char* kSampleAircraftTitle = "RGW Sample 737-800";
inline constexpr const char* kServiceSound = "SOUND\\GROUNDPOWER.WAV";

// Lays the folder out afresh (an old one is removed first) from the fixture folder
// testdata\demo\FS9 and the stand-in's files in build\bin. False with `error`.
bool LayOutSampleSimulator(const std::string& buildDir, const std::string& testdataDir,
                           const std::string& folder, SampleSimulator& out, std::string& error);

// Copies the image's tree into the product folder; `files` counts the files copied.
bool LayInProductImage(const std::string& image, const std::string& product, int& files,
                       std::string& error);

// The installer's key with the simulator folder in its FS2004 value.
bool WriteInstallerValues(const std::string& simFolder, std::string& error);

}  // namespace rgw::demo
