// Configure: RGWConfig started for its door editor ("AIR") from the product folder on the
// simulator PC, over the window link: Door1 is moved live (the scenery's stairs follow) and
// saved into the aircraft's choreo.cfg; the editor is left. Then the user closes the simulator.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "desktop_program.h"
#include "session_context.h"
#include "world_places.h"

namespace rgw::demo {
namespace {

using forms::driver::Driver;

constexpr DWORD kSeenLimitMs = 20000;
constexpr int16_t kEditNoseWheel = 0x1040;  // ServiceCommand: the nose wheel shown in edit mode
constexpr int16_t kEditDoor1 = 0x1001;      // ... Door1
constexpr int kSteps = 10;              // fine steps of the door's x
constexpr int kClicks = 5;
constexpr DWORD kClickWaitMs = 3000;

std::string Door1Line(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Door1=", 0) == 0) return line;
  }
  return "";
}

}  // namespace

StepOutcome ConfigureStep(UserSession::Context& c) {
  const SampleSimulator& sim = c.sim;
  DesktopProgram config;
  DWORD startError = 0;
  std::string problem, name, before, after, saved;
  DemoSeen seen{};
  c.simDesktop.RunOn([&] {
    if (!config.Start(sim.product + "\\RGWConfig.exe", "AIR", sim.product, c.simDesktop, &startError)) return;
    Driver& d = config.drv();
    auto ctl = [&](const char* n, int index = 0) { return d.Find("MAINC", n, index); };
    if (!config.WaitFor([&] { return d.Shown(ctl("frmInfo")) && d.Caption(ctl("lbName")) == sim.aircraftTitle; })) {
      problem = "RGWConfig's door editor did not show the aircraft (\"" + d.Caption(ctl("lbName")) + "\"" +
                (config.BoxText().empty() ? "" : ", " + config.BoxText()) + ")";
      return;
    }
    name = d.Caption(ctl("lbName"));
    // The editor starts on the nose wheel, which the scenery shows in edit mode; then Door1
    // ("Front"): the scenery is told to show it instead, and its x is moved in fine steps.
    if (!WaitFor([&] { return c.watch->ReadSeen(seen) && seen.serviceCommand == kEditNoseWheel; }, kSeenLimitMs)) {
      problem = Format("the scenery did not get the editor's first point (ServiceCommand 0x%04X)",
                       static_cast<uint16_t>(seen.serviceCommand));
      return;
    }
    // A click that comes while the editor is still sending its first point is ignored by the
    // editor (its point buttons are locked meanwhile): the user clicks again.
    bool door1 = false;
    for (int click = 0; click < kClicks && !door1; ++click)
      door1 = d.Click(ctl("btnPara", 1)) &&
              WaitFor([&] { return c.watch->ReadSeen(seen) && seen.serviceCommand == kEditDoor1; }, kClickWaitMs);
    if (!door1) {
      problem = Format("the scenery did not get Door1's edit mode (ServiceCommand 0x%04X)",
                       static_cast<uint16_t>(seen.serviceCommand)) + ", the editor says \"" + d.Caption(ctl("error")) +
                "\"" + (config.BoxText().empty() ? "" : ", " + config.BoxText());
      return;
    }
    before = d.Caption(ctl("value1", 0));
    for (int i = 0; i < kSteps; ++i)
      if (!d.Scroll(ctl("vScroll", 0), SB_LINEDOWN)) problem = "the door editor's scroll bar did not move";
    after = d.Caption(ctl("value1", 0));
    const float x = std::strtof(after.c_str(), nullptr);
    if (!problem.empty()) return;
    if (!WaitFor([&] { return c.watch->ReadSeen(seen) && std::fabs(seen.door1[0] - x) < 0.001f; }, kSeenLimitMs)) {
      problem = "the scenery did not see Door1 at x " + after;
      return;
    }
    if (c.screens.enabled()) {
      std::string why;
      if (!c.screens.Capture(d.FindForm("MAINC"), "rgwconfig-door-editor", why)) c.Say("no picture: " + why);
    }
    if (!d.Click(ctl("btnSave")) || d.Caption(ctl("error")) != "Save was successful") {
      problem = "the door editor's save did not succeed (\"" + d.Caption(ctl("error")) + "\")";
      return;
    }
    saved = d.Caption(ctl("error"));
    // Leaving the editor ends the program (it was started for the editor) and the edit mode.
    d.Click(ctl("btnclose", 0));
    DWORD code = 0;
    config.WaitEnd(DesktopProgram::kWaitMs, &code);
    if (!WaitFor([&] { return c.watch->ReadSeen(seen) && seen.serviceCommand == 0; }, kSeenLimitMs))
      problem = "the scenery is still in the editor's edit mode";
  });
  if (startError) return Failed(Format("RGWConfig.exe could not start (error %lu)", startError));
  if (!name.empty()) c.Say("RGWConfig AIR started from Tarvolen\\RGW over the window link: door editor for \"" + name + "\"");
  if (!before.empty()) c.Say("Door1 x moved in the editor: " + before + " -> " + after + " (" + std::to_string(kSteps) + " fine steps)");
  if (!problem.empty()) return Failed(problem);

  // What the scenery made of it: the stairs follow the door.
  std::copy(std::begin(seen.door1), std::end(seen.door1), c.figures.movedDoor1);
  c.figures.movedAt = seen.aircraft;
  c.figures.movedStairs = seen.stairs;
  double right = 0, ahead = 0;
  InAircraftAxes(OffsetBetween(seen.aircraft.position, seen.stairs), HeadingDegrees(seen.aircraft.attitude.heading), right,
                 ahead);
  c.Say(Format("the scenery saw Door1 (%g, %g, %g): the stairs now at ", seen.door1[0], seen.door1[1], seen.door1[2]) +
        PlaceText(seen.stairs) + Format(", %.2f m %s and %.2f m %s of the aircraft", std::fabs(right),
                                        right < 0 ? "left" : "right", std::fabs(ahead), ahead < 0 ? "behind" : "ahead"));
  if (std::fabs(right - seen.door1[0]) > 0.05 || std::fabs(ahead - seen.door1[1]) > 0.05)
    return Failed("the stairs did not follow the moved door");
  c.figures.profileLine = Door1Line(sim.folder + "\\" + sim.aircraftFolder + "\\choreo.cfg");
  c.Say("\"" + saved + "\": " + sim.aircraftFolder + "\\choreo.cfg now holds " + c.figures.profileLine);
  const std::string& line = c.figures.profileLine;
  if (line.empty() || std::fabs(std::strtof(line.c_str() + 6, nullptr) - std::strtof(after.c_str(), nullptr)) > 0.001f)
    return Failed("choreo.cfg does not hold the moved Door1 (" + line + ")");

  if (c.options.serveSeconds > 0) {
    c.Say(Format("serving on 127.0.0.1:%d for %d s (NeskNET's TCP server is up for outside clients)", c.port,
                 c.options.serveSeconds));
    Sleep(static_cast<DWORD>(c.options.serveSeconds) * 1000);
  }
  // The user closes the simulator.
  DWORD exitCode = 1;
  const bool closed = c.CloseSimulator(&exitCode);
  const std::vector<std::string> deinit = TraceLines(c.Trace(), "deinit");
  c.Say("simulator closed (WM_CLOSE to its main window): deinit " + Joined(deinit) + Format("; exit code %lu", exitCode));
  if (!closed || exitCode != 0) return Failed("the simulator did not close cleanly");
  return Worked("Door1 x " + before + " -> " + after + " live in the scenery and saved in choreo.cfg; simulator closed");
}

}  // namespace rgw::demo
