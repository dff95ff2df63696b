// fsxsim: the stand-in FSX as a program, in the part of NeskCoreX.
//   fsxsim --core DLL [--ticks N] [--build HEX] [--trace FILE]
// Lays out an FSX folder in a temporary folder, loads the core module DLL into its
// Neskora\bin, calls Init, runs N ticks (default 100), calls Deinit and prints the trace.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fsx/fsx_host.h"

namespace {

int Usage() {
  fprintf(stderr, "usage: fsxsim --core DLL [--ticks N] [--build HEX] [--trace FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string core, trace_file;
  long ticks = 100;
  unsigned long build = rgw::fsx::kSimBuild;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    char* end = nullptr;
    if (a == "--core" && has_value) core = argv[++i];
    else if (a == "--trace" && has_value) trace_file = argv[++i];
    else if (a == "--ticks" && has_value) {
      ticks = strtol(argv[++i], &end, 10);
      if (!end || *end || ticks < 0) return Usage();
    } else if (a == "--build" && has_value) {
      build = strtoul(argv[++i], &end, 16);
      if (!end || *end) return Usage();
    } else {
      return Usage();
    }
  }
  if (core.empty()) return Usage();
  rgw::fsx::FsxHost sim;
  if (!trace_file.empty() && !sim.trace().OpenFile(trace_file)) {
    fprintf(stderr, "fsxsim: cannot write %s\n", trace_file.c_str());
    return 1;
  }
  if (!sim.Prepare() || !sim.Start(core, static_cast<uint32_t>(build))) {
    fprintf(stderr, "fsxsim: could not start\n%s", sim.trace().Dump().c_str());
    return 1;
  }
  sim.RunTicks(static_cast<int>(ticks));
  sim.Stop();
  printf("%s", sim.trace().Dump().c_str());
  return sim.init_result() == 0 ? 0 : 3;
}
