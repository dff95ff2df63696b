// rgw_demo: the sample session of `./rgw demo` as a program (user_session.h).
//   rgw_demo [--folder DIR] [--port N] [--serve SECONDS] [--image DIR] [--screens DIR]
// Runs the session in DIR (default: build\demo) and prints its report; exits 0 only when every
// step worked, 1 when a step failed (the last line names it), 2 on a wrong command line.
// --port fixes the link's TCP port (default: a free one; 19540 with --serve), --serve keeps
// the simulator up that long for outside clients before it is closed, --image installs
// another product image than build\dist\Tarvolen\RGW, --screens saves pictures of the
// programs' windows there (under an X display only; `./rgw demo --screens DIR`).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sample_folder.h"
#include "user_session.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: rgw_demo [--folder DIR] [--port N] [--serve SECONDS] [--image DIR] [--screens DIR]\n");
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
  rgw::demo::UserSessionOptions options;
  options.buildDir = rgw::demo::SampleSources::BuildDirOfProgram();
  options.testdataDir = rgw::demo::SampleSources::Native(RGW_TESTDATA_DIR);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--serve" && value) { if (!Number(argv[++i], 1, 86400, serve)) return Usage(); }
    else if (a == "--port" && value) { if (!Number(argv[++i], 0, 65535, port)) return Usage(); }
    else if (a == "--folder" && value) options.folder = argv[++i];
    else if (a == "--image" && value) options.image = argv[++i];
    else if (a == "--screens" && value) options.screens = argv[++i];
    else return Usage();
  }
  if (options.folder.empty()) options.folder = options.buildDir + "\\demo";
  options.port = static_cast<int>(port >= 0 ? port : serve ? kServePort : 0);
  options.serveSeconds = static_cast<int>(serve);
  options.print = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  rgw::demo::UserSession session(options);
  return session.Run() ? 0 : 1;
}
