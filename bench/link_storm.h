// The link under a storm of misbehaving TCP clients: a good client's data-channel reads over
// TCP while eight other connections misbehave at once (two never read their replies, two read
// only 30% of the time, two cycle connections as fast as they can, two send random bytes),
// against the same reads with no other client; with the simulator's tick intervals and its
// memory around the storm. The simulator runs in this process (LiveSim), so that its ticks can
// be timed; the misbehaving clients run on threads of their own.
#pragma once

#include <string>

#include "round_trips.h"
#include "sample_folder.h"
#include "sim_process.h"

namespace rgw::bench {

struct StormResult {
  bool ok = false;
  std::string error;
  Stats quiet, storm;            // the good client's read round trips, microseconds
  Stats quietTicks, stormTicks;  // the simulator's tick intervals, milliseconds
  double memoryBeforeKiB = 0, memoryAfterKiB = 0;
  int misbehaving = 0;           // connections misbehaving at once
  int ended = 0;                 // of their connections, those that ended (by the server or a reset)
  int cycles = 0;                // the cycling clients' cycles (two connections each)
};

// `simDesktop` holds the simulator's windows, `clientDesktop` the good client's (where no core
// window is found, so that it takes TCP).
StormResult MeasureStorm(const demo::SampleSources& sources, const demo::SessionDesktop& simDesktop,
                         const demo::SessionDesktop& clientDesktop, int reads);

}  // namespace rgw::bench
