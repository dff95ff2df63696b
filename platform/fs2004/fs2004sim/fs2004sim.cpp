// fs2004sim: the stand-in FS2004 simulator as a program.
//   fs2004sim --sim DIR [--ticks N | --seconds S] [--tick-ms MS] [--trace FILE]
//             [--scenario FILE] [--library] [--aircraft FOLDER] [--at LAT,LON,ALT,HDG]
// Loads the modules of DIR\Modules, runs N ticks as fast as it can, or S seconds at the tick
// rate (real time), or - with neither - until the main window is closed; then shuts down.
// With a scenario file (fs2004/scenario.h) the user aircraft is put in place and the
// scenario's scenery stream runs on its tick rhythm. With --library the sceneries of the
// active areas of DIR\SCENERY.CFG run the same way (fs2004/scenery_library.h). --aircraft and
// --at are the flight: the user aircraft (a folder of DIR, titled by its aircraft.cfg) and
// where it stands (degrees, metres, degrees from north). In real time the program waits for the
// next tick in a message wait, so that the messages sent and posted to its windows (the core
// window's link traffic, the network module's hand-off) are handled between ticks, as the
// simulator's own message loop handles them.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fs2004/flight.h"
#include "fs2004/scenario.h"
#include "fs2004/scenery_library.h"
#include "fs2004/sim_host.h"

namespace {

int Usage() {
  fprintf(stderr,
          "usage: fs2004sim --sim DIR [--ticks N | --seconds S] [--tick-ms MS] [--trace FILE]\n"
          "                 [--scenario FILE] [--library] [--aircraft FOLDER]\n"
          "                 [--at LAT,LON,ALT,HDG]\n");
  return 2;
}

bool ParseNumber(const char* text, long& out) {
  char* end = nullptr;
  long v = strtol(text, &end, 10);
  if (!end || *end || v < 0) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sim, trace_file, scenario_file;
  rgw::fs9::Flight flight;
  bool library = false;
  long ticks = -1, seconds = -1, tick_ms = 55;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--sim" && has_value) sim = argv[++i];
    else if (a == "--trace" && has_value) trace_file = argv[++i];
    else if (a == "--scenario" && has_value) scenario_file = argv[++i];
    else if (a == "--library") library = true;
    else if (a == "--aircraft" && has_value) flight.aircraft_folder = argv[++i];
    else if (a == "--at" && has_value) {
      if (!rgw::fs9::ParsePlace(argv[++i], flight.pose)) return Usage();
      flight.placed = true;
    }
    else if (a == "--ticks" && has_value) { if (!ParseNumber(argv[++i], ticks)) return Usage(); }
    else if (a == "--seconds" && has_value) { if (!ParseNumber(argv[++i], seconds)) return Usage(); }
    else if (a == "--tick-ms" && has_value) {
      if (!ParseNumber(argv[++i], tick_ms) || tick_ms == 0) return Usage();
    } else return Usage();
  }
  if (sim.empty() || (ticks >= 0 && seconds >= 0)) return Usage();

  rgw::fs9::Scenario scenario;
  if (!scenario_file.empty()) {
    std::string error;
    if (!rgw::fs9::Scenario::Load(scenario_file, scenario, error)) {
      fprintf(stderr, "fs2004sim: scenario %s: %s\n", scenario_file.c_str(), error.c_str());
      return 2;
    }
  }

  rgw::fs9::SimHostOptions options;
  options.sim_folder = sim;
  options.tick_ms = static_cast<uint32_t>(tick_ms);
  rgw::fs9::SimHost host(options);
  if (!trace_file.empty() && !host.trace().OpenFile(trace_file)) {
    fprintf(stderr, "fs2004sim: cannot write the trace file %s\n", trace_file.c_str());
    return 1;
  }
  if (!host.Start()) {
    fprintf(stderr, "fs2004sim: the simulator could not start\n");
    return 1;
  }
  std::vector<std::unique_ptr<rgw::fs9::ScenarioRunner>> runners;
  if (!scenario_file.empty()) {
    runners.push_back(std::make_unique<rgw::fs9::ScenarioRunner>(host, std::move(scenario)));
    runners.back()->Begin();
  }
  if (!flight.aircraft_folder.empty())
    flight.aircraft_title = rgw::fs9::AircraftTitle(sim, flight.aircraft_folder);
  rgw::fs9::FlyFlight(host, flight);
  if (library) {
    for (auto& scenery : rgw::fs9::LoadSceneryLibrary(sim, host.trace())) {
      const std::string name = scenery.file.substr(scenery.file.find_last_of('\\') + 1);
      runners.push_back(
          std::make_unique<rgw::fs9::ScenarioRunner>(host, std::move(scenery.scenario), name));
    }
  }
  auto tick = [&] {
    host.Tick();
    for (auto& runner : runners) runner->AfterTick();
  };
  if (ticks >= 0) {
    for (long i = 0; i < ticks && !host.quit_requested(); ++i) tick();
  } else {
    long total = seconds >= 0 ? seconds * 1000 / tick_ms : -1;
    for (long i = 0; (total < 0 || i < total) && !host.quit_requested(); ++i) {
      const DWORD start = GetTickCount();
      tick();
      for (;;) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= static_cast<DWORD>(tick_ms) || host.quit_requested()) break;
        MsgWaitForMultipleObjectsEx(0, nullptr, tick_ms - spent, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        host.PumpMessages();
      }
    }
  }
  host.Shutdown();
  return 0;
}
