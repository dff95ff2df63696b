// The busy scene and the empty tick.
#include "busy_scene.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core_services.h"
#include "fs2004/scenario.h"
#include "fs2004/sim_folder.h"
#include "fs2004/sim_host.h"
#include "sample_folder.h"
#include "script_assembler.h"
#include "script_interpreter.h"
#include "sim_process.h"

namespace rgw::bench {
namespace {

// Times the same simulator tick in two settings within one process: a host over an empty folder,
// then a host with the modules loaded plus waiting scripts, shown windows and a running scenario.
// Both averages go back in one TickCost. A step that fails returns early with its reason in error,
// and ok turns true only at the very end. The order matters: the scenario is begun and the core's
// service table found before scripts and windows are created through it, and these are taken down
// before the host shuts down.
constexpr int kScriptThreads = 64;
constexpr int kInterfaceWindows = 4;
constexpr int kWarmUpTicks = 200;

// The runs' means of one measurement.
struct PerTick {
  double total = 0;
  int runs = 0;
  double lowest = 0, highest = 0;
  double micros() const { return runs ? total / runs : 0; }
  double spread() const { return highest - lowest; }
  void Add(double mean) {
    lowest = runs == 0 ? mean : std::min(lowest, mean);
    highest = runs == 0 ? mean : std::max(highest, mean);
    total += mean;
    ++runs;
  }
};

void MicrosPerTick(fs9::SimHost& host, fs9::ScenarioRunner* runner, int ticks, PerTick& into) {
  for (int i = 0; i < kWarmUpTicks; ++i) {
    host.Tick();
    if (runner) runner->AfterTick();
  }
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  const int perRun = std::max(1, ticks / kRepetitions);
  for (int run = 0; run < kRepetitions; ++run) {
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    for (int i = 0; i < perRun; ++i) {
      host.Tick();
      if (runner) runner->AfterTick();
    }
    QueryPerformanceCounter(&b);
    into.Add(1e6 * double(b.QuadPart - a.QuadPart) / double(f.QuadPart) / perRun);
  }
}

// The empty tick, on a folder with no modules of ours.
bool EmptyTicks(int ticks, PerTick& into) {
  fs9::SimFolder empty = fs9::SimFolder::CreateTemp();
  fs9::SimHost host(fs9::SimHostOptions{empty.path(), 55});
  if (!empty.ok() || !host.Start()) return false;
  MicrosPerTick(host, nullptr, ticks, into);
  return true;
}

// An interface window's lines: a header and three items.
const char kLines[] = "Ground services\0Jetway\0Catering\0Pushback\0";

}  // namespace

TickCost MeasureTickCost(const std::string& buildDir, const std::string& testdataDir, int ticks) {
  TickCost cost;
  // The empty tick is measured before and after the busy scene, so that its spread takes in
  // how the machine's load drifts while the busy scene is measured.
  PerTick bare;
  if (!EmptyTicks(ticks / 2, bare)) {
    cost.error = "the stand-in did not start on an empty folder";
    return cost;
  }

  {  // the busy scene, gone before the empty tick is measured again (one host at a time)
    const std::string image = buildDir + "\\dist\\Tarvolen\\RGW\\DLLS\\FS9\\";
    fs9::SimFolder folder = fs9::SimFolder::CreateTemp();
    const int port = demo::FreeLoopbackPort();
    if (!folder.ok() || !folder.AddModule(image + "NeskCore2004.DLL") ||
        !folder.AddModule(image + "NeskChor.DLL") ||
        !folder.CopyFileTo(image + "NeskNet.DLL", "Neskora\\bin\\NeskNET.DLL") ||
        !folder.CopyFileTo(testdataDir + "\\geometry\\tool-written\\choreo.cfg",
                           "Aircraft\\RGW Sample 738\\choreo.cfg") ||
        !folder.WriteFile("Neskora\\NeskCore.CFG",
                          "[Net]\r\nStart=1\r\nIPAddr=127.0.0.1\r\nPort=" + std::to_string(port) +
                              "\r\n")) {
      cost.error = "the busy scene's folder could not be laid out (modules not built?)";
      return cost;
    }
    fs9::Scenario scenario;
    std::string text, error;
    if (!demo::SampleAirportScenario(buildDir, text, error) ||
        !fs9::Scenario::Parse(text, scenario, error)) {
      cost.error = "sample airport: " + error;
      return cost;
    }
    fs9::SimHost host(fs9::SimHostOptions{folder.path(), 55});
    if (!host.Start()) {
      cost.error = "the stand-in did not start with our modules";
      return cost;
    }
    const auto* core = reinterpret_cast<const neskcore::CoreLinkage*>(
        host.loader().FindById(fs9::kNeskCoreModuleId));
    if (!core) {
      cost.error = "NeskCore did not load";
      return cost;
    }
    const neskcore::CoreServiceTable& services = core->Services;
    fs9::ScenarioRunner runner(host, std::move(scenario));
    runner.Begin();
    host.RunTicks(2);
    runner.AfterTick();

    // 64 script threads, each waiting 10 s at a time, for ever.
    scripttest::ScriptAssembler waiting;
    waiting.Label("top").Op(neskcore::kOpWait, {scripttest::Imm(2560)})
        .Op(neskcore::kOpJump, {scripttest::Rel("top")});
    std::vector<std::unique_ptr<scripttest::PlacedScript>> scripts;
    for (int i = 0; i < kScriptThreads; ++i) {
      scripts.push_back(std::make_unique<scripttest::PlacedScript>(waiting));
      if (services.StartScript(scripts.back()->start()) == 1) ++cost.scriptThreads;
    }
    // Interface windows, shown.
    uint32_t parameters[18] = {0x600, 0x4C0, 0x1400, 0x400};
    std::vector<void*> windows;
    for (int i = 0; i < kInterfaceWindows; ++i) {
      const std::string name = "bench" + std::to_string(i);
      void* w = services.CreateInterfaceWindow(parameters, name.c_str(), "RGW", kLines, 0, nullptr, 0);
      if (w) {
        services.ShowInterfaceWindow(w, 0);
        windows.push_back(w);
      }
    }
    cost.interfaceWindows = static_cast<int>(windows.size());
    PerTick busy;
    MicrosPerTick(host, &runner, ticks, busy);
    cost.busyMicros = busy.micros();
    cost.busySpread = busy.spread();
    if (runner.runs() == 0 || !runner.last_run().ok) {
      cost.error = "the sample airport's stream did not run";
      return cost;
    }
    for (void* w : windows) services.DestroyInterfaceWindow(w);
    for (auto& s : scripts) services.StopScript(s->start());
    host.RunTicks(1);
    host.Shutdown();
  }
  if (!EmptyTicks(ticks / 2, bare)) {
    cost.error = "the stand-in did not start on an empty folder again";
    return cost;
  }
  cost.emptyMicros = bare.micros();
  cost.emptySpread = bare.spread();
  cost.ok = true;
  return cost;
}

}  // namespace rgw::bench
