// Laying out the sample simulator folder.
#include "sample_folder.h"

#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <sstream>

#include "fs2004/scenery_library.h"

namespace rgw::demo {
namespace {

// The sample aircraft as the product finds it: a folder of the simulator's Aircraft folder.
constexpr const char* kAircraftRelative = "Aircraft\\RGW Sample 738";
// Goes with kAircraftRelative into the scenario's aircraft line and into SampleFolder, so both
// name the same aircraft.
constexpr const char* kAircraftTitle = "RGW Sample 737-800";
// The sample airport's scenario file of the folder.
constexpr const char* kScenarioRelative = "Scenery\\RGW Sample\\sample-airport.scn";

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool MakeFolders(const std::string& path) {
  // Starting at 3 skips the drive root of an absolute path. For "C:\a\b" the loop makes "C:\a" at
  // i = 4, then "C:\a\b" at i = 6, where the end of the string counts as a separator.
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      const std::string part = path.substr(0, i);
      // A folder that is already there is no failure, which lets callers pass paths that partly
      // exist.
      if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    }
  }
  return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  const size_t cut = path.find_last_of('\\');
  if (cut != std::string::npos && !MakeFolders(path.substr(0, cut))) return false;
  // Binary mode keeps the "\r\n" that callers write from becoming "\r\r\n".
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Copies depth first and stops at the first failure, leaving what was copied so far in place.
// `files` is only added to, through all levels of the recursion, so the caller sets its starting
// value.
bool CopyTree(const std::string& from, const std::string& to, int& files, std::string& error) {
  if (!MakeFolders(to)) {
    error = "cannot make " + to;
    return false;
  }
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((from + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) {
    error = "cannot read " + from;
    return false;
  }
  bool ok = true;
  do {
    const std::string name = found.cFileName;
    // These two entries stand for the folder itself and its parent; following them would recurse
    // without end. `continue` still evaluates the loop condition, so the search moves on to the
    // next entry.
    if (name == "." || name == "..") continue;
    const std::string source = from + "\\" + name, target = to + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A failure further down has already filled `error` with the exact path, so it is passed up
      // unchanged, and ok ends the loop so that FindClose still runs.
      ok = CopyTree(source, target, files, error);
    } else if (CopyFileA(source.c_str(), target.c_str(), FALSE)) {
      ++files;
    } else {
      error = "cannot copy " + source + " to " + target;
      ok = false;
    }
  } while (ok && FindNextFileA(h, &found));
  FindClose(h);
  return ok;
}

void RemoveFolder(const std::string& path) {
  if (!Exists(path)) return;
  std::string from = path;
  from.push_back('\0');  // the shell wants a double NUL
  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationA(&op);
}

std::string SampleSources::BuildDirOfProgram() {
  char exe[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string dir(exe, n);
  // Two cuts take the program's name and then its folder off: "C:\build\bin\x.exe" becomes
  // "C:\build\bin", then "C:\build".
  dir.resize(dir.find_last_of('\\'));  // the program's folder
  dir.resize(dir.find_last_of('\\'));  // the build folder
  return dir;
}

std::string SampleSources::Native(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool SampleAirportScenario(const std::string& buildDir, std::string& text, std::string& error) {
  const std::string package = buildDir + "\\dist\\Tarvolen\\RGW\\" + kSampleAirportPackage;
  std::ifstream in(package, std::ios::binary);
  if (!in) {
    // LayOutSampleFolder recognises this prefix and takes the path after it, so the wording must
    // stay the same in both places.
    error = "not built yet: " + package;
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string scenery;
  if (!fs9::SceneryTextOf(bytes.str(), scenery)) {
    error = package + " carries no scenery of the stand-in";
    return false;
  }
  // The aircraft line goes ahead of the package's scenery. `text` is set only here, so it keeps
  // its old content on failure.
  text = std::string("aircraft \"") + kAircraftRelative + "\" \"" + kAircraftTitle + "\"\r\n" + scenery;
  return true;
}

bool LayOutSampleFolder(const SampleSources& sources, const std::string& path, int port,
                        SampleFolder& out, std::vector<std::string>& missing, std::string& error) {
  const std::string image = sources.buildDir + "\\dist\\Tarvolen\\RGW";
  struct Copy { std::string from; std::string to; };
  const std::vector<Copy> copies = {
      {sources.buildDir + "\\bin\\fs2004_main.dll", "Modules\\Main.DLL"},
      {image + "\\DLLS\\FS9\\NeskCore2004.DLL", "Modules\\NeskCore2004.DLL"},
      {image + "\\DLLS\\FS9\\NeskChor.DLL", "Modules\\NeskChor.DLL"},
      {image + "\\DLLS\\FS9\\NeskNet.DLL", "Neskora\\bin\\NeskNET.DLL"},
      {sources.testdataDir + "\\geometry\\tool-written\\choreo.cfg",
       std::string(kAircraftRelative) + "\\choreo.cfg"},
  };
  missing.clear();
  // All sources are checked before anything is deleted or written, and each absent one is listed
  // rather than just the first.
  for (const Copy& c : copies)
    if (!Exists(c.from)) missing.push_back(c.from);
  std::string airport;
  if (!SampleAirportScenario(sources.buildDir, airport, error)) {
    // The prefix "not built yet: " is 15 characters long, so substr(15) leaves the bare package
    // path for the list. Any other error means the package was found but gave no scenery, and ends
    // the layout at once.
    if (error.rfind("not built yet: ", 0) == 0) missing.push_back(error.substr(15));
    else return false;
  }
  if (!missing.empty()) return false;

  // From here on the old folder is given up; a return above this line leaves it as it was.
  RemoveFolder(path);
  for (const Copy& c : copies) {
    const std::string to = path + "\\" + c.to;
    // CopyFileA does not create folders, so the target's parent is made first. This is also how
    // the aircraft's folder comes into being, through its choreo.cfg.
    if (!MakeFolders(to.substr(0, to.find_last_of('\\'))) ||
        !CopyFileA(c.from.c_str(), to.c_str(), FALSE)) {
      error = "cannot write " + to;
      return false;
    }
  }
  if (!WriteBytes(path + "\\" + kScenarioRelative, airport)) {
    error = "cannot write " + path + "\\" + kScenarioRelative;
    return false;
  }
  // The core's settings: the TCP server starts with NeskCore, on loopback.
  std::ostringstream cfg;
  cfg << "[Net]\r\nStart=1\r\nIPAddr=127.0.0.1\r\nPort=" << port << "\r\n";
  if (!WriteBytes(path + "\\Neskora\\NeskCore.CFG", cfg.str())) {
    error = "cannot write " + path + "\\Neskora\\NeskCore.CFG";
    return false;
  }
  // `out` is filled only once everything is written, so a failed layout leaves it untouched. The
  // trace path is just a name at this point; no file is made for it here.
  out.path = path;
  out.scenario = path + "\\" + kScenarioRelative;
  out.aircraft = path + "\\" + kAircraftRelative;
  out.aircraftFolder = kAircraftRelative;
  out.aircraftTitle = kAircraftTitle;
  out.tracePath = path + "\\fs2004sim-trace.txt";
  out.port = port;
  return true;
}

}  // namespace rgw::demo
