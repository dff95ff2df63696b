// Fly: the user sets the link's TCP port in the core's settings file and starts the simulator
// (the sample folder's FS9.EXE) with the sample aircraft at the sample airport's stand. The
// simulator loads our modules from where the manager put them and runs the sceneries of its
// library's active areas, among them the activated sample airport's.
#include <windows.h>

#include "common/text_helpers.h"
#include "session_context.h"
#include "world_places.h"

namespace rgw::demo {
namespace {

// Stand 1 of the sample airport: where the flight begins.
constexpr double kStandLatitude = 46.75, kStandLongitude = 7.25, kStandAltitude = 480, kStandHeading = 90;
constexpr DWORD kStartLimitMs = 60000;  // a first Wine start of the simulator can be slow
constexpr uint16_t kFs2004Version = 0x901;

}  // namespace

StepOutcome FlyStep(UserSession::Context& c) {
  const SampleSimulator& sim = c.sim;
  // The network settings of the core, as the user sets them.
  const std::string settings = sim.folder + "\\Neskora\\NeskCore.CFG";
  const std::string port = std::to_string(c.port);
  if (!WritePrivateProfileStringA("Net", "IPAddr", "127.0.0.1", settings.c_str()) ||
      !WritePrivateProfileStringA("Net", "Port", port.c_str(), settings.c_str()))
    return Failed("cannot write " + settings);
  c.Say("link port set in Neskora\\NeskCore.CFG: [Net] IPAddr=127.0.0.1, Port=" + port);

  c.simTrace = c.options.folder + "\\fs9-trace.txt";
  DeleteFileA(c.simTrace.c_str());
  const std::string at = Format("%g,%g,%g,%g", kStandLatitude, kStandLongitude, kStandAltitude, kStandHeading);
  const std::string words = "--sim \"" + sim.folder + "\" --library --aircraft \"" + sim.aircraftFolder +
                            "\" --at " + at + " --trace \"" + c.simTrace + "\"";
  DWORD error = 0;
  if (!c.simulator.Start(sim.folder + "\\FS9.EXE", words, c.simDesktop.fullName(), &error, sim.folder))
    return Failed(Format("FS9.EXE could not start (error %lu)", error));
  c.Say(Format("FS9.EXE started on the simulator PC's desktop (process %lu): %s", c.simulator.pid(), words.c_str()));

  // The sceneries the library's active areas hold, each once run.
  std::vector<std::string> sceneries, ran, failed;
  WaitFor([&] {
    const std::string trace = c.Trace();
    sceneries.clear();
    ran.clear();
    failed.clear();
    for (const std::string& l : TraceLines(trace, "library"))
      if (l.rfind("scenery ", 0) == 0 && l.find(" refused") == std::string::npos)
        sceneries.push_back(l.substr(8, l.find(':') - 8));
    for (const std::string& l : TraceLines(trace, "scenario")) {
      const size_t open = l.rfind(" (");
      if (open == std::string::npos || l.back() != ')') continue;
      const std::string name = l.substr(open + 2, l.size() - open - 3);
      (l.rfind("stream ran", 0) == 0 ? ran : failed).push_back(name);
    }
    return (!sceneries.empty() && ran.size() + failed.size() >= sceneries.size()) || !c.simulator.Running();
  }, kStartLimitMs);
  const std::string trace = c.Trace();
  for (const std::string& l : TraceLines(trace, "library")) c.Say("scenery library: " + l);
  for (const std::string& l : TraceLines(trace, "flight")) c.Say("flight: " + l);
  for (const std::string& l : TraceLines(trace, "scenario")) c.Say("scenery: " + l);
  if (!failed.empty()) return Failed("the scenery of " + Joined(failed) + " failed");
  std::string package;
  for (const std::string& name : ran)
    if (UpperCase(name).rfind("RGWA_", 0) == 0) package = name;
  if (package.empty())
    return Failed(sceneries.empty() ? std::string("the library's active areas hold no scenery of the stand-in")
                                    : "the activated airport package's scenery did not run");

  // The airport's service menu in an interface window of the simulator.
  std::vector<std::string> menuLines;
  WaitFor([&] {
    menuLines.clear();
    for (const std::string& l : TraceLines(c.Trace(), "textwin")) {
      const size_t text = l.find(" text=");
      if (l.rfind("line ", 0) == 0 && text != std::string::npos) menuLines.push_back("\"" + l.substr(text + 6) + "\"");
    }
    return menuLines.size() >= 2;
  }, kStartLimitMs);
  c.Say("the simulator shows the airport's service menu in an interface window: " + Joined(menuLines));
  if (menuLines.size() < 2) return Failed("the sample airport opened no service menu in the simulator");

  // Our modules, from where the manager installed them.
  struct Wanted {
    const char* name;
    std::string folder;
    std::string found;
  } wanted[] = {{"NeskCore2004.DLL", sim.folder + "\\MODULES", ""},
                {"NeskChor.DLL", sim.folder + "\\MODULES", ""},
                {"NeskNET.DLL", sim.folder + "\\Neskora\\BIN", ""}};
  for (const std::string& path : c.simulator.LoadedModulePaths()) {
    const size_t cut = path.find_last_of('\\');
    for (Wanted& w : wanted)
      if (UpperCase(path.substr(cut + 1)) == UpperCase(w.name) && UpperCase(path.substr(0, cut)) == UpperCase(w.folder))
        w.found = path.substr(sim.folder.size() + 1);
  }
  std::vector<std::string> loaded, missing;
  for (const Wanted& w : wanted) (w.found.empty() ? missing : loaded).push_back(w.found.empty() ? w.name : w.found);
  c.Say("loaded in the simulator's process: " + Joined(loaded) + "; init: " + Joined(TraceLines(trace, "init")));
  if (!missing.empty()) return Failed("not loaded from the manager's folders: " + Joined(missing));

  // The session's own link client, and what the scenery sees.
  c.watch = std::make_unique<SceneryWatch>(c.simDesktop);
  if (!c.watch->Open(kStartLimitMs)) return Failed("no answer from the core window NeskCoreFS");
  uint16_t version = 0;
  if (!c.watch->ReadVersion(version) || version != kFs2004Version)
    return Failed(Format("the data channel gives the simulator version 0x%04X (want 0x0901)", version));
  DoorGeometry doors{};
  if (!c.watch->ReadDoors(doors)) return Failed("no reply to the read of DoorProfile");
  c.Say(Format("DoorProfile from the manager's choreo.cfg: type %.4s, Door1 (%g, %g, %g, %g)", doors.type,
               doors.door1[0], doors.door1[1], doors.door1[2], doors.door1[3]));
  DemoSeen seen{};
  const bool placed = WaitFor([&] {
    return c.watch->ReadSeen(seen) && seen.aircraft.position.latitude != 0;
  }, kStartLimitMs);
  if (!placed) return Failed("the sample airport's block DemoSeen shows no aircraft");
  c.figures.parked = seen.aircraft;
  c.Say("the user aircraft \"" + sim.aircraftTitle + "\" at stand 1: " + PlaceText(seen.aircraft.position) +
        Format(", heading %.1f", HeadingDegrees(seen.aircraft.attitude.heading)));
  return Worked("our modules loaded from MODULES and Neskora\\BIN; the activated airport's scenery runs (" + package +
                ")");
}

}  // namespace rgw::demo
