// The per-tick cost of our modules in a busy scene, measured in this process on the stand-in
// simulator's deterministic tick: NeskCore, NeskChor and NeskNET loaded from a temporary
// simulator folder, the sample airport's stream running (data channel open, door profile,
// service blocks), 64 script threads waiting in timed waits, several interface windows shown,
// and NeskChor's system-variable refresh on its callback; against the stand-in's empty tick
// (a folder with no modules of ours). Call on a thread that may own windows.
#pragma once

#include <string>

namespace rgw::bench {

struct TickCost {
  bool ok = false;
  std::string error;
  double emptyMicros = 0;  // per tick, no modules of ours
  double busyMicros = 0;   // per tick, the busy scene
  // The measurement's own spread: the ticks run in kRepetitions runs (the empty tick's before
  // and after the busy scene's), and each figure's spread is how far its runs' means lie
  // apart.
  double emptySpread = 0;
  double busySpread = 0;
  int scriptThreads = 0;
  int interfaceWindows = 0;
};

constexpr int kRepetitions = 5;

TickCost MeasureTickCost(const std::string& buildDir, const std::string& testdataDir, int ticks);

}  // namespace rgw::bench
