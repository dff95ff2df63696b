// fsxsim: the stand-in FSX as a program, in the part of NeskCoreX.
//   fsxsim --core DLL [--ticks N] [--build HEX] [--trace FILE] [--files DIR] [--choose TEXT]
// Lays out an FSX folder in a temporary folder (with the tree of DIR copied into it, e.g. the
// outside modules in Neskora\bin and link files in Neskora\K_AP), loads the core module DLL
// into its Neskora\bin, calls Init, runs N ticks (default 100; after the first half the user
// chooses the menu item whose text is TEXT, as FSX calls its routine), calls Deinit and prints
// the trace (or writes it into FILE).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fsx/fsx_host.h"
#include "simcommon/folder_files.h"

namespace {

int Usage() {
  fprintf(stderr,
          "usage: fsxsim --core DLL [--ticks N] [--build HEX] [--trace FILE] [--files DIR]\n"
          "              [--choose TEXT]\n");
  return 2;
}

// Copies the tree below `from` into `to`; false when a file cannot be copied.
bool CopyTree(const std::string& from, const std::string& to) {
  if (!rgw::simcommon::MakeAll(to)) return false;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((from + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ok = CopyTree(from + "\\" + name, to + "\\" + name);
    else ok = CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE) != 0;
  } while (ok && FindNextFileA(h, &found));
  FindClose(h);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string core, trace_file, files, choose;
  long ticks = 100;
  unsigned long build = rgw::fsx::kSimBuild;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    char* end = nullptr;
    if (a == "--core" && has_value) core = argv[++i];
    else if (a == "--trace" && has_value) trace_file = argv[++i];
    else if (a == "--files" && has_value) files = argv[++i];
    else if (a == "--choose" && has_value) choose = argv[++i];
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
  if (!sim.Prepare()) {
    fprintf(stderr, "fsxsim: could not lay out the FSX folder\n");
    return 1;
  }
  if (!files.empty() && !CopyTree(files, sim.sim_path() + ".")) {
    fprintf(stderr, "fsxsim: cannot copy %s into the FSX folder\n", files.c_str());
    return 1;
  }
  if (!sim.Start(core, static_cast<uint32_t>(build))) {
    fprintf(stderr, "fsxsim: could not start\n%s", sim.trace().Dump().c_str());
    return 1;
  }
  sim.RunTicks(static_cast<int>(ticks / 2));
  if (!choose.empty()) {
    const uint32_t item = sim.FindMenuItemByText(choose);
    if (!item || !sim.ChooseMenuItem(item)) sim.trace().Add("error", "no menu item '%s' to choose", choose.c_str());
  }
  sim.RunTicks(static_cast<int>(ticks - ticks / 2));
  sim.Stop();
  if (trace_file.empty()) printf("%s", sim.trace().Dump().c_str());
  return sim.init_result() == 0 ? 0 : 3;
}
