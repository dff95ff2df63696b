// FSX: the stand-in FSX (fsxsim, in the part of the outside loader) starts the product's
// NSCX_AP.dll with the outside modules' stand-ins beside it; the core loads the sample link
// file's module and the sample package. Shown: the package's start script's effect, its menu
// item in the simulator's menu (chosen once), and the sample module's display object drawn.
#include <windows.h>

#include <sstream>

#include "fsx_sample.h"
#include "sample_folder.h"
#include "session_context.h"

namespace rgw::demo {
namespace {

constexpr int kTicks = 40;
constexpr DWORD kRunLimitMs = 60000;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A trace line with the stand-in's temporary FSX folder written as "<FSX>".
std::string Short(std::string line) {
  for (size_t at; (at = line.find("\\rgwfsx-")) != std::string::npos;) {
    const size_t end = line.find('\\', at + 1);
    const size_t from = line.find_last_of(" =", at);
    if (end == std::string::npos) break;
    const size_t start = from == std::string::npos ? 0 : from + 1;
    line.replace(start, end - start, "<FSX>");
  }
  return line;
}

}  // namespace

StepOutcome FsxStep(UserSession::Context& c) {
  const UserSessionOptions& o = c.options;
  const std::string files = o.folder + "\\FSX-files";
  RemoveFolder(files);
  std::string error;
  if (!LayOutFsxSample(o.buildDir, files, error)) return Failed(error);
  const std::string core = o.image + "\\DLLS\\FSX\\NSCX_AP.dll";
  if (GetFileAttributesA(core.c_str()) == INVALID_FILE_ATTRIBUTES) return Failed("not in the product image: " + core);
  c.Say("FSX files: Neskora\\bin\\NeskChorX_AP.dll and NeskNET_AP.dll (the outside modules' stand-ins), bin\\" +
        std::string(kFsxSampleModule) + " and " + kFsxSamplePackage + ", each named by a link file in Neskora\\K_AP");

  // The outside stand-ins record their calls into a file of the session's.
  const std::string trace = o.folder + "\\fsx-trace.txt", record = o.folder + "\\fsx-outside.txt";
  DeleteFileA(trace.c_str());
  DeleteFileA(record.c_str());
  SetEnvironmentVariableA("RGW_OUTSIDE_RECORD", record.c_str());
  SimProcess fsx;
  DWORD startError = 0, exitCode = 1;
  const std::string words = "--core \"" + core + "\" --files \"" + files + "\" --ticks " + std::to_string(kTicks) +
                            " --choose \"" + kFsxSampleMenuItem + "\" --trace \"" + trace + "\"";
  const bool started = fsx.Start(o.buildDir + "\\bin\\fsxsim.exe", words, c.simDesktop.fullName(), &startError, o.folder);
  SetEnvironmentVariableA("RGW_OUTSIDE_RECORD", nullptr);
  if (!started) return Failed(Format("fsxsim.exe could not start (error %lu)", startError));
  if (!fsx.Wait(kRunLimitMs, &exitCode)) {
    fsx.Kill();
    return Failed("fsxsim did not end");
  }
  const std::string text = ReadFileText(trace);
  c.Say("fsxsim (in the outside loader's part) ran " + std::to_string(kTicks) + " ticks: " +
        Joined(TraceLines(text, "init")) + Format(", exit code %lu", exitCode));
  for (const std::string& l : TraceLines(text, "log"))
    if (Contains(l, "RGWSample") || Contains(l, "RGW Sample") || Contains(l, "Module")) c.Say("core log: " + Short(l));
  std::vector<std::string> outside;
  std::istringstream recorded(ReadFileText(record));
  for (std::string l; std::getline(recorded, l);)
    if (Contains(l, "init")) outside.push_back(l.substr(0, l.find_last_not_of("\r") + 1));
  if (!outside.empty()) c.Say("outside stand-ins: " + Joined(outside));

  // The package: its start script's setting, its menu item, the item's script.
  std::vector<std::string>& settings = c.figures.fsxSettings;
  settings.clear();
  for (const std::string& l : TraceLines(text, "settings"))
    if (Contains(l, kFsxSampleSettings)) settings.push_back(l);
  for (const std::string& l : settings) c.Say("package script: " + Short(l));
  std::vector<std::string>& menu = c.figures.fsxMenu;
  menu.clear();
  for (const std::string& l : TraceLines(text, "menu"))
    if (l.rfind("append", 0) == 0 || l.rfind("insert", 0) == 0) menu.push_back(l.substr(l.find('\'')));
  c.Say("the simulator's menu: " + Joined(menu));
  const std::vector<std::string> chosen = TraceLines(text, "menu-chosen");
  if (!chosen.empty()) c.Say("chosen in the menu: " + Joined(chosen));
  // The sample module's display object, drawn at every frame.
  const std::vector<std::string> draws = TraceLines(text, "g3d");
  c.figures.fsxDraws = 0;
  for (const std::string& l : draws) c.figures.fsxDraws += Contains(l, "draw model");
  if (!draws.empty()) c.Say(Format("display object drawn %u times, first: ", static_cast<unsigned>(c.figures.fsxDraws)) + draws.front());
  for (const std::string& l : TraceLines(text, "error")) c.Say("fsxsim error: " + l);

  if (exitCode != 0) return Failed(Format("NSCX_AP.dll's Init failed (fsxsim exit code %lu)", exitCode));
  auto wrote = [&](const char* key) {
    for (const std::string& l : settings)
      if (Contains(l, std::string("[Sample] ") + key + "=1")) return true;
    return false;
  };
  if (!wrote("Started")) return Failed("the sample package's start script did not run");
  bool listed = false;
  for (const std::string& m : menu) listed |= Contains(m, std::string("'") + kFsxSampleMenuItem + "'");
  if (!listed) return Failed(std::string("the simulator's menu has no item \"") + kFsxSampleMenuItem + "\"");
  if (!wrote("Chosen")) return Failed("choosing the package's menu item ran no script");
  if (c.figures.fsxDraws == 0) return Failed("the sample module's display object was not drawn");
  if (!wrote("Stopped")) return Failed("the package's exit script did not run at the end");
  return Worked(Format("package started (Started=1), menu item \"%s\" chosen (Chosen=1), display object drawn %u times",
                       kFsxSampleMenuItem, static_cast<unsigned>(c.figures.fsxDraws)));
}

}  // namespace rgw::demo
