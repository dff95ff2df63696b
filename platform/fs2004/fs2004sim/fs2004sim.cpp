// fs2004sim: the stand-in FS2004 simulator as a program.
//   fs2004sim --sim DIR [--ticks N | --seconds S] [--tick-ms MS] [--trace FILE]
// Loads the modules of DIR\Modules, runs N ticks as fast as it can, or S seconds at the tick
// rate (real time), or - with neither - until the main window is closed; then shuts down.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fs2004/sim_host.h"

namespace {

int Usage() {
  fprintf(stderr,
          "usage: fs2004sim --sim DIR [--ticks N | --seconds S] [--tick-ms MS] [--trace FILE]\n");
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
  std::string sim, trace_file;
  long ticks = -1, seconds = -1, tick_ms = 55;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--sim" && has_value) sim = argv[++i];
    else if (a == "--trace" && has_value) trace_file = argv[++i];
    else if (a == "--ticks" && has_value) { if (!ParseNumber(argv[++i], ticks)) return Usage(); }
    else if (a == "--seconds" && has_value) { if (!ParseNumber(argv[++i], seconds)) return Usage(); }
    else if (a == "--tick-ms" && has_value) {
      if (!ParseNumber(argv[++i], tick_ms) || tick_ms == 0) return Usage();
    } else return Usage();
  }
  if (sim.empty() || (ticks >= 0 && seconds >= 0)) return Usage();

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
  if (ticks >= 0) {
    for (long i = 0; i < ticks && !host.quit_requested(); ++i) host.Tick();
  } else {
    long total = seconds >= 0 ? seconds * 1000 / tick_ms : -1;
    for (long i = 0; (total < 0 || i < total) && !host.quit_requested(); ++i) {
      DWORD start = GetTickCount();
      host.Tick();
      DWORD spent = GetTickCount() - start;
      if (spent < static_cast<DWORD>(tick_ms)) Sleep(tick_ms - spent);
    }
  }
  host.Shutdown();
  return 0;
}
