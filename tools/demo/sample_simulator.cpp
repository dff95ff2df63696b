// Laying out the sample FS2004 installation and installing the product image into it.
#include "sample_simulator.h"

#include <windows.h>

#include "fs2004/flight.h"
#include "registry_state.h"
#include "sample_folder.h"
#include "wave_bytes.h"

namespace rgw::demo {
namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The simulator's own folders that hold nothing the session needs, but that its library and
// the manager's checks name.
constexpr const char* kEmptyFolders[] = {"Scenery\\World\\scenery", "Addon Scenery\\scenery", "SOUND"};

// The simulator's own ground-power sound: half a second of silent 8-bit samples, looped by the airport.
wavetest::Wave ServiceSoundWave() {
  wavetest::Wave w;
  w.samples = 4000;
  return w;
}

}  // namespace

bool LayOutSampleSimulator(const std::string& buildDir, const std::string& testdataDir,
                           const std::string& folder, SampleSimulator& out, std::string& error) {
  const std::string fixture = testdataDir + "\\demo\\FS9";
  const std::string program = buildDir + "\\bin\\fs2004sim.exe";
  const std::string mainLibrary = buildDir + "\\bin\\fs2004_main.dll";
  for (const std::string& p : {fixture, program, mainLibrary}) {
    if (!Exists(p)) {
      error = "not built yet: " + p;
      return false;
    }
  }
  RemoveFolder(folder);
  int files = 0;
  if (!CopyTree(fixture, folder, files, error)) return false;
  for (const char* f : kEmptyFolders) {
    if (!MakeFolders(folder + "\\" + f)) {
      error = "cannot make " + folder + "\\" + f;
      return false;
    }
  }
  // The simulator's program and main library; a sound of its own that the airport plays.
  if (!CopyFileA(program.c_str(), (folder + "\\FS9.EXE").c_str(), FALSE) ||
      !MakeFolders(folder + "\\MODULES") ||
      !CopyFileA(mainLibrary.c_str(), (folder + "\\MODULES\\Main.DLL").c_str(), FALSE) ||
      !WriteBytes(folder + "\\" + kServiceSound, wavetest::WaveBytes(ServiceSoundWave()))) {
    error = "cannot write the simulator's files into " + folder;
    return false;
  }
  out.folder = folder;
  out.product = folder + "\\Tarvolen\\RGW";
  out.aircraftFolder = kSampleAircraft;
  out.aircraftTitle = rgw::fs9::AircraftTitle(folder, kSampleAircraft);
  out.sound = kServiceSound;
  return true;
}

bool LayInProductImage(const std::string& image, const std::string& product, int& files,
                       std::string& error) {
  files = 0;
  if (!Exists(image + "\\RGWHelp.exe")) {
    error = "not built yet: " + image + "\\RGWHelp.exe";
    return false;
  }
  return CopyTree(image, product, files, error);
}

bool WriteInstallerValues(const std::string& simFolder, std::string& error) {
  const ProductKey key = InstallerKey();
  HKEY h;
  if (RegCreateKeyExA(key.root, key.path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &h,
                      nullptr) != ERROR_SUCCESS) {
    error = "cannot create " + KeyName(key.root, key.path);
    return false;
  }
  const LONG r = RegSetValueExA(h, kInstallerFs9Value, 0, REG_SZ, reinterpret_cast<const BYTE*>(simFolder.c_str()),
                                static_cast<DWORD>(simFolder.size() + 1));
  RegCloseKey(h);
  if (r != ERROR_SUCCESS) error = "cannot write " + KeyName(key.root, key.path) + "\\" + kInstallerFs9Value;
  return r == ERROR_SUCCESS;
}

}  // namespace rgw::demo
