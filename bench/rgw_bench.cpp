// rgw_bench: the benchmarks of `./rgw bench`, each printed as one line
//   bench NAME: VALUE UNIT (baseline VALUE UNIT, ratio R)
// with its bare baseline measured in the same run:
//   window_link_read  a data-channel read of SystemVars' version word through the window link
//                     (the tools' layer, NeskCli, the core window, NeskNET, NeskChor and the
//                     reply), against a bare WM_COPYDATA ping-pong of the same sizes between
//                     two processes;
//   tcp_link_read     the same read over TCP, against a bare loopback TCP ping-pong;
//   busy_tick         the per-tick cost of the busy scene, against the stand-in's empty tick;
//   nesknet_memory    the simulator process's private bytes after 100,000 request-reply
//                     exchanges, against the same probe before them;
//   manager_library_N the manager's read, check and rewrite of a generated scenery library
//                     of N areas (1,000 and 10,000), against a raw read and write of the
//                     same bytes; the 10,000 line also gives the growth of the time per area.
// A benchmark that cannot run says why on its line; the program always exits 0, and it
// asserts nothing about speed.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

#include "baseline_sizes.h"
#include "busy_scene.h"
#include "manager_library.h"
#include "link/win_handles.h"
#include "net_functions.h"
#include "sample_folder.h"
#include "sim_process.h"

namespace {

using rgw::demo::SampleSources;
using rgw::demo::SessionDesktop;
using rgw::demo::SimProcess;
using rgw::toolproto::NetFunctions;

constexpr int kRoundTrips = 5000;
constexpr int kWarmUp = 200;
constexpr int kMemoryExchanges = 100000;
constexpr int kMemoryWarmUp = 2000;   // per transport, before the first probe
constexpr int kTicks = 5000;

class Stopwatch {
 public:
  Stopwatch() {
    QueryPerformanceFrequency(&f_);
    QueryPerformanceCounter(&a_);
  }
  double Micros() const {
    LARGE_INTEGER b;
    QueryPerformanceCounter(&b);
    return 1e6 * double(b.QuadPart - a_.QuadPart) / double(f_.QuadPart);
  }

 private:
  LARGE_INTEGER f_, a_;
};

void Line(const char* name, double value, const char* unit, double baseline, const char* baseUnit) {
  std::printf("bench %s: %.2f %s (baseline %.2f %s, ratio %.2f)\n", name, value, unit, baseline,
              baseUnit, baseline > 0 ? value / baseline : 0.0);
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

// Microseconds per round trip, or a negative value with `why`.
double CopyDataPingPong(const std::string& peer, const std::string& desktop, std::string& why) {
  SimProcess process;
  DWORD error = 0;
  if (!process.Start(peer, "copydata", desktop, &error)) {
    why = "bench_peer did not start";
    return -1;
  }
  HWND target = nullptr;
  if (!rgw::demo::WaitFor([&] { return (target = FindWindowA(rgw::bench::kPeerClass, nullptr)) != nullptr; },
               30000)) {
    why = "the peer's window did not appear";
    return -1;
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
  auto once = [&] {
    g_replied = false;
    SendMessageA(target, WM_COPYDATA, reinterpret_cast<WPARAM>(own), reinterpret_cast<LPARAM>(&data));
    return g_replied;
  };
  double micros = -1;
  for (int i = 0; i < kWarmUp; ++i) once();
  Stopwatch w;
  int answered = 0;
  for (int i = 0; i < kRoundTrips; ++i) answered += once() ? 1 : 0;
  micros = w.Micros() / kRoundTrips;
  if (answered != kRoundTrips) {
    why = "the peer did not answer every message";
    micros = -1;
  }
  PostMessageA(target, WM_CLOSE, 0, 0);
  process.Wait(10000, nullptr);
  DestroyWindow(own);
  return micros;
}

// --- the bare loopback TCP ping-pong -------------------------------------------------------

double TcpPingPong(const std::string& peer, std::string& why) {
  const int port = rgw::demo::FreeLoopbackPort();
  SimProcess process;
  DWORD error = 0;
  if (!port || !process.Start(peer, "tcp " + std::to_string(port), "", &error)) {
    why = "bench_peer did not start";
    return -1;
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
    return -1;
  }
  uint8_t request[rgw::bench::kRequestSize] = {};
  uint8_t reply[rgw::bench::kReplySize];
  auto once = [&] {
    if (send(s.get(), reinterpret_cast<const char*>(request), sizeof request, 0) != sizeof request)
      return false;
    for (size_t got = 0; got < sizeof reply;) {
      const int n = recv(s.get(), reinterpret_cast<char*>(reply) + got, int(sizeof reply - got), 0);
      if (n <= 0) return false;
      got += size_t(n);
    }
    return true;
  };
  for (int i = 0; i < kWarmUp; ++i) once();
  Stopwatch w;
  int answered = 0;
  for (int i = 0; i < kRoundTrips; ++i) answered += once() ? 1 : 0;
  const double micros = w.Micros() / kRoundTrips;
  s.reset();
  process.Wait(10000, nullptr);
  if (answered != kRoundTrips) {
    why = "the peer did not answer every message";
    return -1;
  }
  return micros;
}

// --- the link reads -------------------------------------------------------------------------

// Microseconds per data-channel read on a link opened to (address, port); `count` reads.
double LinkReads(const std::string& address, int port, int count, std::string& why) {
  NetFunctions net(rgw::toolproto::ConfigToolProfile);
  if (!net.OpenLink(address, address.empty() ? "" : std::to_string(port))) {
    why = "the link did not open";
    return -1;
  }
  auto once = [&] { return net.ReadBlock(0, 74, 2, 0, 0, 0) && net.ReplyData().size() == 2; };
  for (int i = 0; i < kWarmUp; ++i) once();
  Stopwatch w;
  int answered = 0;
  for (int i = 0; i < count; ++i) answered += once() ? 1 : 0;
  const double micros = w.Micros() / count;
  net.CloseLink();
  if (answered != count) {
    why = std::to_string(count - answered) + " reads got no data reply";
    return -1;
  }
  return micros;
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
  // "./rgw bench manager_library" runs that benchmark alone (it needs no simulator).
  if (argc > 1 && std::string(argv[1]) == "manager_library") {
    ManagerLibraryLines();
    return 0;
  }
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
  bool simUp = rgw::demo::LayOutSampleFolder(sources, sources.buildDir + "\\bench\\FS9",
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
  double bare = -1, link = -1;
  simDesktop.RunOn([&] { bare = CopyDataPingPong(peer, simDesktop.fullName(), why); });
  if (bare < 0) NotMeasured("window_link_read", "baseline: " + why);
  else if (!simUp) NotMeasured("window_link_read", simWhy);
  else {
    simDesktop.RunOn([&] { link = LinkReads("", 0, kRoundTrips, why); });
    if (link < 0) NotMeasured("window_link_read", why);
    else Line("window_link_read", link, "us", bare, "us");
  }

  // TCP against a bare loopback ping-pong.
  bare = TcpPingPong(peer, why);
  if (bare < 0) NotMeasured("tcp_link_read", "baseline: " + why);
  else if (!simUp) NotMeasured("tcp_link_read", simWhy);
  else {
    link = -1;
    tcpDesktop.RunOn([&] { link = LinkReads("127.0.0.1", folder.port, kRoundTrips, why); });
    if (link < 0) NotMeasured("tcp_link_read", why);
    else Line("tcp_link_read", link, "us", bare, "us");
  }

  // The simulator's memory before and after 100,000 exchanges, half on each transport.
  if (!simUp) {
    NotMeasured("nesknet_memory", simWhy);
  } else {
    // Both transports once warmed up, so that first-use allocations (the TCP client's record,
    // buffers, the hand-off queue) come before the first probe.
    double a = 0, b = 0;
    simDesktop.RunOn([&] { a = LinkReads("", 0, kMemoryWarmUp, why); });
    tcpDesktop.RunOn([&] { b = LinkReads("127.0.0.1", folder.port, kMemoryWarmUp, why); });
    const double before = double(sim.PrivateBytes()) / 1024;
    simDesktop.RunOn([&] { a = LinkReads("", 0, kMemoryExchanges / 2, why); });
    tcpDesktop.RunOn([&] { b = LinkReads("127.0.0.1", folder.port, kMemoryExchanges / 2, why); });
    const double after = double(sim.PrivateBytes()) / 1024;
    if (a < 0 || b < 0) NotMeasured("nesknet_memory", why);
    else if (before <= 0 || after <= 0) NotMeasured("nesknet_memory", "the process's memory cannot be read");
    else Line("nesknet_memory", after, "KiB after 100000 exchanges", before, "KiB before");
  }
  if (sim.Running()) {
    simDesktop.RunOn([&] { sim.RequestClose(); });
    if (!sim.Wait(30000, nullptr)) sim.Kill();
  }

  // The busy scene's tick against the empty tick, in this process.
  rgw::bench::TickCost cost;
  tickDesktop.RunOn([&] { cost = rgw::bench::MeasureTickCost(sources.buildDir, sources.testdataDir, kTicks); });
  if (!cost.ok) NotMeasured("busy_tick", cost.error);
  else {
    std::printf("bench busy_tick: %.2f us per tick (baseline %.2f us per tick, ratio %.2f)"
                " [%d script threads waiting, %d interface windows, data channel open;"
                " ours %.2f us of a 60 Hz frame's 16667 us]\n",
                cost.busyMicros, cost.emptyMicros,
                cost.emptyMicros > 0 ? cost.busyMicros / cost.emptyMicros : 0.0,
                cost.scriptThreads, cost.interfaceWindows, cost.busyMicros - cost.emptyMicros);
  }

  ManagerLibraryLines();
  return 0;
}
