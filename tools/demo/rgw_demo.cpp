// rgw_demo: the sample session of `./rgw demo` as a program.
//   rgw_demo [--serve SECONDS] [--folder DIR] [--port N]
// Lays out the sample simulator folder (default: build\demo\FS9), runs the session and prints
// its transcript; exits 0 only when every step worked. With --serve the simulator stays up on
// 127.0.0.1:19540 (unless --port says otherwise) for that many seconds before the shutdown.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sample_session.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: rgw_demo [--serve SECONDS] [--folder DIR] [--port N]\n");
  return 2;
}

bool Number(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end || v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr long kServePort = 19540;
  long serve = 0, port = -1;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--serve" && value) { if (!Number(argv[++i], 1, 86400, serve)) return Usage(); }
    else if (a == "--port" && value) { if (!Number(argv[++i], 0, 65535, port)) return Usage(); }
    else if (a == "--folder" && value) folder = argv[++i];
    else return Usage();
  }
  rgw::demo::SessionOptions options;
  options.sources.buildDir = rgw::demo::SampleSources::BuildDirOfProgram();
  options.sources.testdataDir = rgw::demo::SampleSources::Native(RGW_TESTDATA_DIR);
  options.folder = folder.empty() ? options.sources.buildDir + "\\demo\\FS9" : folder;
  options.port = static_cast<int>(port >= 0 ? port : serve ? kServePort : 0);
  options.serveSeconds = static_cast<int>(serve);
  options.print = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  rgw::demo::SampleSession session(options);
  const bool ok = session.Run();
  const int total = static_cast<int>(session.steps().size());
  if (ok) {
    std::printf("rgw demo: all %d steps worked\n", total);
  } else {
    std::printf("rgw demo: %d of %d steps failed:", session.failures(), total);
    for (const auto& s : session.steps())
      if (!s.ok) std::printf(" %s;", s.name.c_str());
    std::printf("\n");
  }
  return ok ? 0 : 1;
}
