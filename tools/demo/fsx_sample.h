// The files of the session's FSX step, laid out below a folder that fsxsim copies into its FSX
// folder: the outside modules' stand-ins (the scene and network modules) and the sample module
// RGWSampleX.dll in Neskora\bin, the sample package in Neskora\Packages\RGW Sample, and one
// link file in Neskora\K_AP for each of the two. The package's start script writes
// [Sample] Started=1 into RGWSample.CFG beside it; its one menu item, "RGW Sample Services",
// writes [Sample] Chosen=1 there; its exit script [Sample] Stopped=1.
#pragma once

#include <string>

namespace rgw::demo {

inline constexpr const char* kFsxSampleMenuItem = "RGW Sample Services";
inline constexpr const char* kFsxSampleModule = "RGWSampleX.dll";
inline constexpr const char* kFsxSamplePackage = "Packages\\RGW Sample\\RGWSample.KSV";  // below Neskora
inline constexpr const char* kFsxSampleSettings = "RGWSample.CFG";                       // beside it

// The package file's bytes: the 44-byte header and the body with its scripts and menu table.
std::string FsxSamplePackage();

// False with `error` naming a file that is missing or cannot be written.
bool LayOutFsxSample(const std::string& buildDir, const std::string& folder, std::string& error);

}  // namespace rgw::demo
