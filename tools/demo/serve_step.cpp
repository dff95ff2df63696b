// Serve: at the stand the stairs stand at Door1 and the service sound plays; RGWRemote, set up
// like a user on a second computer (a desktop where no core window is seen, so NeskCli takes
// TCP), shows the sample airport's service menu from its RemoteMenu block, and its F1
// "Pushback" starts the tow: the aircraft's position and heading are sampled until the tow
// program ends, and the menu says so.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "desktop_program.h"
#include "session_context.h"
#include "world_places.h"

namespace rgw::demo {
namespace {

using forms::driver::Driver;

constexpr DWORD kSeenLimitMs = 20000;
constexpr DWORD kTowLimitMs = 120000;   // the sample tow takes about 12 s of the simulator's time
constexpr DWORD kSampleEveryMs = 250;
constexpr double kStandTolerance = 0.05;  // metres: the stairs' place against Door1

std::string TowStepText(int16_t status) {
  switch (status) {
    case 0: return "ready";
    case 1: return "step 1, 5 m straight back";
    case 2: return "step 2, turn to heading 70";
    case -1: return "ended";
    default: return Format("status %d", status);
  }
}

}  // namespace

StepOutcome ServeStep(UserSession::Context& c) {
  // At the stand: the stairs at Door1 and the service sound.
  DemoSeen seen{};
  const bool stairsThere = WaitFor([&] {
    return c.watch->ReadSeen(seen) && seen.stairs.latitude != 0 && seen.sound != 0;
  }, kSeenLimitMs);
  if (!stairsThere)
    return Failed(seen.stairs.latitude == 0 ? "the sample airport placed no stairs"
                                            : "the service sound did not start (no sound handle in DemoSeen)");
  const double heading = HeadingDegrees(seen.aircraft.attitude.heading);
  double right = 0, ahead = 0;
  const Offset o = OffsetBetween(seen.aircraft.position, seen.stairs);
  InAircraftAxes(o, heading, right, ahead);
  c.figures.stairs = seen.stairs;
  std::copy(std::begin(seen.door1), std::end(seen.door1), c.figures.door1);
  c.Say(Format("stairs at Door1 (%g, %g, %g): ", seen.door1[0], seen.door1[1], seen.door1[2]) + PlaceText(seen.stairs) +
        Format(", %.2f m %s and %.2f m %s of the aircraft's reference point, %.2f m up", std::fabs(right),
               right < 0 ? "left" : "right", std::fabs(ahead), ahead < 0 ? "behind" : "ahead", o.up));
  if (std::fabs(right - seen.door1[0]) > kStandTolerance || std::fabs(ahead - seen.door1[1]) > kStandTolerance ||
      std::fabs(o.up - seen.door1[2]) > kStandTolerance)
    return Failed("the stairs do not stand at Door1");
  c.Say(Format("service sound %s playing (NeskCore's sound 0x%08lX)", c.sim.sound.c_str(),
               static_cast<unsigned long>(seen.sound)));
  if (c.screens.enabled()) {
    c.simDesktop.RunOn([&] {
      std::string why;
      if (!c.screens.Capture(c.simulator.MainWindow(), "simulator-service-menu", why)) c.Say("no picture: " + why);
    });
  }

  // RGWRemote on the second computer.
  DesktopProgram remote;
  DWORD startError = 0;
  std::string problem, header, top, key1, status, answer;
  bool soundButton = false;
  std::vector<TowSample>& tow = c.figures.tow;
  tow.clear();
  c.remoteDesktop.RunOn([&] {
    if (!remote.Start(c.sim.product + "\\RGWRemote.exe", "", c.sim.product, c.remoteDesktop, &startError)) return;
    Driver& d = remote.drv();
    HWND setting = nullptr;
    if (!remote.WaitFor([&] { return (setting = d.FindForm("Setting")) && d.Shown(setting); })) {
      problem = "RGWRemote did not ask for its connection (no Setting dialog)";
      return;
    }
    if (!d.SetText(d.FindControl(setting, "tbIP"), "127.0.0.1") ||
        !d.SetText(d.FindControl(setting, "tbPort"), std::to_string(c.port)) ||
        !d.Click(d.FindControl(setting, "btnSaveConfig"))) {
      problem = "RGWRemote's Setting dialog did not take the address";
      return;
    }
    auto ctl = [&](const char* name, int index = 0) { return d.Find("MAIN", name, index); };
    if (!remote.WaitFor([&] { return d.Caption(ctl("lbStatus")) == "Remote" && d.Caption(ctl("tbKey", 0)) == "Pushback"; },
                        kSeenLimitMs)) {
      problem = "RGWRemote shows no service menu (status \"" + d.Caption(ctl("lbStatus")) + "\", " +
                d.Caption(ctl("StatusBar")) + ")";
      return;
    }
    // "Sound" opens the service settings dialog once the field's settings have been read.
    soundButton = remote.WaitFor([&] { return d.Enabled(ctl("btnCont", 4)); }, kSeenLimitMs);
    status = d.Caption(ctl("lbStatus"));
    header = d.Caption(ctl("tbHeader"));
    top = d.Caption(ctl("tbTop"));
    key1 = d.Caption(ctl("btnkey", 0)) + " " + d.Caption(ctl("tbKey", 0));
    if (c.screens.enabled()) {
      std::string why;
      if (!c.screens.Capture(d.FindForm("MAIN"), "rgwremote-menu", why)) c.Say("no picture: " + why);
    }
    if (!d.Click(ctl("btnkey", 0))) {
      problem = "RGWRemote's F1 did not take the click";
      return;
    }
    // The tow, as the scenery sees it, until its program has ended.
    const DWORD start = GetTickCount();
    DemoSeen now{};
    while (GetTickCount() - start < kTowLimitMs) {
      if (c.watch->ReadSeen(now) && (now.towStatus != 0 || !tow.empty()))
        tow.push_back({(GetTickCount() - start) / 1000.0, now.towStatus, now.aircraft});
      if (!tow.empty() && tow.back().status == -1) break;
      Sleep(kSampleEveryMs);
    }
    if (tow.empty() || tow.back().status != -1) {
      problem = tow.empty() ? "the tow did not start" : "the tow did not end";
      return;
    }
    remote.WaitFor([&] { return d.Caption(ctl("tbTop")) == "Pushback complete"; }, kSeenLimitMs);
    answer = d.Caption(ctl("tbTop"));
    d.Close(d.FindForm("MAIN"));
    DWORD code = 0;
    remote.WaitEnd(DesktopProgram::kWaitMs, &code);
  });
  if (startError) return Failed(Format("RGWRemote.exe could not start (error %lu)", startError));
  if (!header.empty())
    c.Say("RGWRemote on the second computer's desktop, set up for 127.0.0.1:" + std::to_string(c.port) + ": \"" +
          status + "\"; shows \"" + header + "\", \"" + top + "\", " + key1);
  if (!header.empty())
    c.Say(std::string("RGWRemote's \"Sound\" (the service settings) ") +
          (soundButton ? "enabled: the field's timers and sound levels were read" : "stays disabled"));
  if (!problem.empty()) return Failed(problem);
  if (!soundButton) return Failed("RGWRemote could not read the field's service settings");
  c.Say("F1 \"Pushback\" chosen in RGWRemote");

  // A few samples: the start, each change of step, one in the middle of the turn, the end.
  const fs9::PoseBlock& stand = c.figures.parked;
  std::vector<size_t> shown;
  for (size_t i = 0; i < tow.size(); ++i)
    if (i == 0 || tow[i].status != tow[i - 1].status) shown.push_back(i);
  size_t turnFrom = 0, turnTo = 0;
  for (size_t i = 0; i < tow.size(); ++i) {
    if (tow[i].status == 2 && !turnFrom) turnFrom = i;
    if (tow[i].status == 2) turnTo = i;
  }
  if (turnFrom && turnTo > turnFrom + 1) shown.push_back((turnFrom + turnTo) / 2);
  std::sort(shown.begin(), shown.end());
  for (size_t i : shown) {
    const TowSample& s = tow[i];
    const Offset o = OffsetBetween(stand.position, s.pose.position);
    c.Say(Format("tow t=%5.1f s, %-28s ", s.seconds, TowStepText(s.status).c_str()) + PlaceText(s.pose.position) +
          Format(", heading %5.1f, ", HeadingDegrees(s.pose.attitude.heading)) + Metres(o.north) + " m north and " +
          Metres(o.east) + " m east of the stand");
  }
  if (answer != "Pushback complete") return Failed("RGWRemote does not show the end of the tow (\"" + answer + "\")");
  c.Say("RGWRemote shows \"" + answer + "\"; RGWRemote closed");
  const Offset moved = OffsetBetween(stand.position, tow.back().pose.position);
  return Worked(Format("menu shown over TCP, pushback ended %.2f m from the stand at heading %.1f",
                       std::hypot(moved.north, moved.east), HeadingDegrees(tow.back().pose.attitude.heading)));
}

}  // namespace rgw::demo
