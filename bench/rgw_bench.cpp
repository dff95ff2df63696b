// rgw_bench: the benchmarks of `./rgw bench`, each printed as one line
//   bench NAME: VALUE UNIT (baseline VALUE UNIT, ratio R) [more]
// with its bare baseline measured in the same run. Round trips are timed one by one: VALUE is
// their median, and the brackets give the 90th percentile and the mean beside the baseline's.
//   window_link_read  a data-channel read of SystemVars' version word through the window link
//                     (the tools' layer, NeskCli, the core window, NeskNET, NeskChor and the
//                     reply), against a bare WM_COPYDATA ping-pong of the same sizes between
//                     two processes;
//   tcp_link_read     the same read over TCP, against a bare loopback TCP ping-pong;
//   tcp_read_storm    the same read over TCP while eight other connections misbehave at once,
//                     against the same read with no other client; with the simulator's tick
//                     intervals and memory around the storm (link_storm.h);
//   busy_tick         the per-tick cost of the busy scene, against the stand-in's empty tick;
//   nesknet_memory    the simulator process's private bytes after 100,000 request-reply
//                     exchanges, against the same probe before them;
//   manager_library_N the manager's read, check and rewrite of a generated scenery library
//                     of N areas (1,000 and 10,000), against a raw read and write of the
//                     same bytes; the 10,000 line also gives the growth of the time per area.
// A benchmark that cannot run says why on its line; the program always exits 0, and it
// asserts nothing about speed. Names given on the command line run only those benchmarks.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "baseline_sizes.h"
#include "busy_scene.h"
#include "manager_library.h"
#include "link/win_handles.h"
#include "link_storm.h"
#include "round_trips.h"
#include "sample_folder.h"
#include "sim_process.h"

namespace {

using rgw::bench::Stats;
using rgw::demo::SampleSources;
using rgw::demo::SessionDesktop;
using rgw::demo::SimProcess;

constexpr int kRoundTrips = 5000;
constexpr int kWarmUp = 200;
constexpr int kMemoryExchanges = 100000;
constexpr int kMemoryWarmUp = 2000;   // per transport, before the first probe
constexpr int kTicks = 5000;
constexpr int kStormReads = 2000;

void Line(const char* name, double value, const char* unit, double baseline, const char* baseUnit) {
  std::printf("bench %s: %.2f %s (baseline %.2f %s, ratio %.2f)\n", name, value, unit, baseline,
              baseUnit, baseline > 0 ? value / baseline : 0.0);
  std::fflush(stdout);
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

void RoundTripLine(const char* name, const Stats& link, const Stats& bare) {
  std::printf("bench %s: %.2f us median (baseline %.2f us median, ratio %.2f)"
              " [p90 %.2f us vs %.2f us, ratio %.2f; mean %.2f us vs %.2f us; %zu round trips]\n",
              name, link.median, bare.median, Ratio(link.median, bare.median), link.p90, bare.p90,
              Ratio(link.p90, bare.p90), link.mean, bare.mean, link.count);
  std::fflush(stdout);
}

void NotMeasured(const char* name, const std::string& why) {
  std::printf("bench %s: not measured (%s)\n", name, why.c_str());
  std::fflush(stdout);
}

// --- the bare WM_COPYDATA ping-pong -------------------------------------------------------

bool g_replied = false;

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    g_replied = true;
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The round trips of the bare ping-pong; false with `why`.
bool CopyDataPingPong(const std::string& peer, const std::string& desktop, Stats& out,
                      std::string& why) {
  SimProcess process;
  DWORD error = 0;
  if (!process.Start(peer, "copydata", desktop, &error)) {
    why = "bench_peer did not start";
    return false;
  }
  HWND target = nullptr;
  if (!rgw::demo::WaitFor([&] { return (target = FindWindowA(rgw::bench::kPeerClass, nullptr)) != nullptr; },
               30000)) {
    why = "the peer's window did not appear";
    return false;
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ClientProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "RgwBenchClient";
  RegisterClassA(&wc);
  HWND own = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             wc.hInstance, nullptr);
  uint8_t request[rgw::bench::kRequestSize] = {};
  COPYDATASTRUCT data = {rgw::bench::kTag, sizeof request, request};
  const bool ok = rgw::bench::TimeRoundTrips(kWarmUp, kRoundTrips, [&] {
    g_replied = false;
    SendMessageA(target, WM_COPYDATA, reinterpret_cast<WPARAM>(own), reinterpret_cast<LPARAM>(&data));
    return g_replied;
  }, out, why);
  PostMessageA(target, WM_CLOSE, 0, 0);
  process.Wait(10000, nullptr);
  DestroyWindow(own);
  return ok;
}

// --- the bare loopback TCP ping-pong -------------------------------------------------------

bool TcpPingPong(const std::string& peer, Stats& out, std::string& why) {
  const int port = rgw::demo::FreeLoopbackPort();
  SimProcess process;
  DWORD error = 0;
  if (!port || !process.Start(peer, "tcp " + std::to_string(port), "", &error)) {
    why = "bench_peer did not start";
    return false;
  }
  rgw::link::WsaSession wsa;
  rgw::link::UniqueSocket s;
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(static_cast<u_short>(port));
  const bool connected = rgw::demo::WaitFor([&] {
    s.reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    return s && connect(s.get(), reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  }, 30000);
  if (!connected) {
    why = "could not connect to the peer";
    return false;
  }
  uint8_t request[rgw::bench::kRequestSize] = {};
  uint8_t reply[rgw::bench::kReplySize];
  const bool ok = rgw::bench::TimeRoundTrips(kWarmUp, kRoundTrips, [&] {
    if (send(s.get(), reinterpret_cast<const char*>(request), sizeof request, 0) != sizeof request)
      return false;
    for (size_t got = 0; got < sizeof reply;) {
      const int n = recv(s.get(), reinterpret_cast<char*>(reply) + got, int(sizeof reply - got), 0);
      if (n <= 0) return false;
      got += size_t(n);
    }
    return true;
  }, out, why);
  s.reset();
  process.Wait(10000, nullptr);
  return ok;
}

std::vector<std::string> g_wanted;  // empty: every benchmark

bool Wanted(const char* name) {
  return g_wanted.empty() ||
         std::find(g_wanted.begin(), g_wanted.end(), std::string(name)) != g_wanted.end();
}

// The manager's scenery library check, at two sizes, to show how it grows.
void ManagerLibraryLines() {
  double perArea1000 = 0;
  for (int areas : {1000, 10000}) {
    const rgw::bench::LibraryCost c = rgw::bench::MeasureLibraryCheck(areas, areas >= 10000 ? 3 : 10);
    const std::string name = "manager_library_" + std::to_string(areas);
    if (!c.ok) {
      NotMeasured(name.c_str(), c.error);
      continue;
    }
    const double perArea = c.checkMicros / areas;
    // The folder tests are system calls per area that the check must make; the rest is the
    // manager's own reading, checking and writing of the text, compared to the raw bytes too.
    const double rest = c.checkMicros - c.folderMicros;
    std::printf("bench %s: %.0f us (baseline %.0f us, ratio %.2f) [%.2f us per area", name.c_str(), c.checkMicros,
                c.rawMicros, c.rawMicros > 0 ? c.checkMicros / c.rawMicros : 0.0, perArea);
    if (areas == 1000) perArea1000 = perArea;
    else if (perArea1000 > 0) std::printf(", %.2f times the time per area of 1000 areas", perArea / perArea1000);
    std::printf("; folder tests of the areas %.0f us, the rest %.0f us, ratio %.2f]\n", c.folderMicros, rest,
                c.rawMicros > 0 ? rest / c.rawMicros : 0.0);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // "./rgw bench manager_library tcp_read_storm" runs those alone.
  g_wanted.assign(argv + 1, argv + argc);
  SampleSources sources;
  sources.buildDir = SampleSources::BuildDirOfProgram();
  sources.testdataDir = SampleSources::Native(RGW_TESTDATA_DIR);
  const std::string peer = sources.buildDir + "\\bin\\bench_peer.exe";
  SessionDesktop simDesktop("bench-sim"), tcpDesktop("bench-tcp"), tickDesktop("bench-tick");

  // The simulator with the sample folder, as in the sample session.
  rgw::demo::SampleFolder folder;
  std::vector<std::string> missing;
  std::string error;
  SimProcess sim;
  const bool needsSim = Wanted("window_link_read") || Wanted("tcp_link_read") || Wanted("nesknet_memory");
  bool simUp = needsSim && rgw::demo::LayOutSampleFolder(sources, sources.buildDir + "\\bench\\FS9",
                                             rgw::demo::FreeLoopbackPort(), folder, missing, error);
  std::string simWhy = simUp ? "" : missing.empty() ? error : "not built yet: " + missing.front();
  if (simUp) {
    DWORD startError = 0;
    simUp = sim.Start(sources.buildDir + "\\bin\\fs2004sim.exe",
                      "--sim \"" + folder.path + "\" --scenario \"" + folder.scenario +
                          "\" --trace \"" + folder.tracePath + "\"",
                      simDesktop.fullName(), &startError) &&
            rgw::demo::WaitFor([&] {
              return rgw::demo::ReadFileText(folder.tracePath).find("scenario stream ran") != std::string::npos;
            }, 60000);
    if (!simUp) simWhy = "the simulator or its sample airport did not start";
  }

  // Window link against WM_COPYDATA.
  std::string why;
  Stats bare, link;
  bool bareOk = false, linkOk = false;
  if (Wanted("window_link_read")) simDesktop.RunOn([&] { bareOk = CopyDataPingPong(peer, simDesktop.fullName(), bare, why); });
  if (!Wanted("window_link_read")) {
  } else if (!bareOk) NotMeasured("window_link_read", "baseline: " + why);
  else if (!simUp) NotMeasured("window_link_read", simWhy);
  else {
    simDesktop.RunOn([&] { linkOk = rgw::bench::TimeLinkReads("", 0, kWarmUp, kRoundTrips, link, why); });
    if (!linkOk) NotMeasured("window_link_read", why);
    else RoundTripLine("window_link_read", link, bare);
  }

  // TCP against a bare loopback ping-pong.
  if (!Wanted("tcp_link_read")) {
  } else if (!TcpPingPong(peer, bare, why)) NotMeasured("tcp_link_read", "baseline: " + why);
  else if (!simUp) NotMeasured("tcp_link_read", simWhy);
  else {
    tcpDesktop.RunOn([&] {
      linkOk = rgw::bench::TimeLinkReads("127.0.0.1", folder.port, kWarmUp, kRoundTrips, link, why);
    });
    if (!linkOk) NotMeasured("tcp_link_read", why);
    else RoundTripLine("tcp_link_read", link, bare);
  }

  // The simulator's memory before and after 100,000 exchanges, half on each transport.
  if (!Wanted("nesknet_memory")) {
  } else if (!simUp) {
    NotMeasured("nesknet_memory", simWhy);
  } else {
    // Both transports once warmed up, so that first-use allocations (the TCP client's record,
    // buffers, the hand-off queue) come before the first probe.
    bool a = false, b = false;
    Stats ignored;
    simDesktop.RunOn([&] { a = rgw::bench::TimeLinkReads("", 0, 0, kMemoryWarmUp, ignored, why); });
    tcpDesktop.RunOn([&] {
      b = rgw::bench::TimeLinkReads("127.0.0.1", folder.port, 0, kMemoryWarmUp, ignored, why);
    });
    const double before = double(sim.PrivateBytes()) / 1024;
    simDesktop.RunOn([&] {
      a = a && rgw::bench::TimeLinkReads("", 0, 0, kMemoryExchanges / 2, ignored, why);
    });
    tcpDesktop.RunOn([&] {
      b = b && rgw::bench::TimeLinkReads("127.0.0.1", folder.port, 0, kMemoryExchanges / 2, ignored, why);
    });
    const double after = double(sim.PrivateBytes()) / 1024;
    if (!a || !b) NotMeasured("nesknet_memory", why);
    else if (before <= 0 || after <= 0) NotMeasured("nesknet_memory", "the process's memory cannot be read");
    else Line("nesknet_memory", after, "KiB after 100000 exchanges", before, "KiB before");
  }
  if (sim.Running()) {
    simDesktop.RunOn([&] { sim.RequestClose(); });
    if (!sim.Wait(30000, nullptr)) sim.Kill();
  }

  // A good TCP client beside eight misbehaving ones, against the same client alone.
  if (Wanted("tcp_read_storm")) {
    SessionDesktop stormDesktop("bench-storm");
    const rgw::bench::StormResult r =
        rgw::bench::MeasureStorm(sources, stormDesktop, tcpDesktop, kStormReads);
    if (!r.ok) {
      NotMeasured("tcp_read_storm", r.error);
    } else {
      std::printf("bench tcp_read_storm: %.2f us median (baseline %.2f us median with no other"
                  " client, ratio %.2f) [p90 %.2f us vs %.2f us, ratio %.2f; %d connections"
                  " misbehaving at once, %d of theirs ended, %d cycles of the cycling ones;"
                  " simulator tick %.1f ms median,"
                  " %.1f ms p90 vs %.1f ms, %.1f ms alone, ratio %.2f; simulator's process"
                  " %.0f KiB after the storm vs %.0f KiB before, %+.0f KiB]\n",
                  r.storm.median, r.quiet.median, Ratio(r.storm.median, r.quiet.median),
                  r.storm.p90, r.quiet.p90, Ratio(r.storm.p90, r.quiet.p90), r.misbehaving,
                  r.ended, r.cycles, r.stormTicks.median, r.stormTicks.p90, r.quietTicks.median,
                  r.quietTicks.p90, Ratio(r.stormTicks.median, r.quietTicks.median),
                  r.memoryAfterKiB, r.memoryBeforeKiB, r.memoryAfterKiB - r.memoryBeforeKiB);
      std::fflush(stdout);
    }
  }

  // The busy scene's tick against the empty tick, in this process.
  rgw::bench::TickCost cost;
  if (Wanted("busy_tick")) tickDesktop.RunOn([&] { cost = rgw::bench::MeasureTickCost(sources.buildDir, sources.testdataDir, kTicks); });
  if (!Wanted("busy_tick")) {
  } else if (!cost.ok) NotMeasured("busy_tick", cost.error);
  else {
    // Our part of the tick is named only when it stands out of the measurement's own spread.
    const double ours = cost.busyMicros - cost.emptyMicros;
    const double noise = cost.emptySpread + cost.busySpread;
    char part[160];
    if (ours > noise)
      std::snprintf(part, sizeof part, "ours %.2f us of a 60 Hz frame's 16667 us (spread %.2f us)",
                    ours, noise);
    else
      std::snprintf(part, sizeof part, "our cost is below the measurement's noise (%.2f us against"
                    " a spread of %.2f us)", ours, noise);
    std::printf("bench busy_tick: %.2f us per tick (baseline %.2f us per tick, ratio %.2f)"
                " [%d script threads waiting, %d interface windows, data channel open; %s]\n",
                cost.busyMicros, cost.emptyMicros, Ratio(cost.busyMicros, cost.emptyMicros),
                cost.scriptThreads, cost.interfaceWindows, part);
  }

  if (Wanted("manager_library")) ManagerLibraryLines();
  return 0;
}
