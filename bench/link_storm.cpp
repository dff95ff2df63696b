// The misbehaving clients of the storm and the measurement around them.
#include "link_storm.h"

#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "link/channel0.h"
#include "link/win_handles.h"
#include "live_sim.h"

namespace rgw::bench {
namespace {

constexpr int kNeverReaders = 2;
constexpr int kSlowReaders = 2;
constexpr int kCyclers = 2;
constexpr int kRandomSenders = 2;
constexpr int kWarmUpReads = 200;
constexpr DWORD kStormWarmUpMs = 1000;  // the storm runs this long before the reads
constexpr DWORD kSettleMs = 1000;       // after the storm, before the memory is read again
constexpr DWORD kBlockMs = 100;         // a blocked send or receive looks at the stop flag
constexpr DWORD kSlowPeriodMs = 100;    // a slow reader reads in the first 30 ms of each 100
constexpr DWORD kSlowReadingMs = 30;
constexpr DWORD kSlowRequestEveryMs = 5;   // and sends a request this often
constexpr DWORD kRandomPieceEveryMs = 5;   // a random piece this often
constexpr size_t kUnreadPerCycle = 50;
constexpr size_t kFloodBatch = 100;     // requests per send of a client that never reads

using Bytes = std::vector<uint8_t>;

template <typename Message>
Bytes BytesOf(const Message& m) {
  const auto* p = reinterpret_cast<const uint8_t*>(&m);
  return Bytes(p, p + sizeof m);
}
const Bytes kHello = BytesOf(link::LinkHello{{link::LinkHello::Kind, link::LinkChannel}, 0});
const Bytes kInfo = BytesOf(link::LinkInfo{{link::LinkInfo::Kind, link::LinkChannel}});

Bytes Repeated(const Bytes& m, size_t n) {
  Bytes out;
  for (size_t i = 0; i < n; ++i) out.insert(out.end(), m.begin(), m.end());
  return out;
}

double PrivateKiB() {
  PROCESS_MEMORY_COUNTERS_EX c = {};
  c.cb = sizeof c;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c),
                            sizeof c))
    return 0;
  // (Wine gives its own process's commit charge as the page-file usage.)
  return double(std::max<size_t>(c.PrivateUsage, c.PagefileUsage)) / 1024;
}

// A loopback connection whose blocking calls (the connect too) give up after kBlockMs.
link::UniqueSocket Connect(int port) {
  link::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!s) return s;
  const DWORD block = kBlockMs;
  setsockopt(s.get(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&block), sizeof block);
  setsockopt(s.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&block), sizeof block);
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(static_cast<u_short>(port));
  u_long nonBlocking = 1;
  ioctlsocket(s.get(), FIONBIO, &nonBlocking);
  if (connect(s.get(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s.get(), &writable);
    timeval wait{0, long(kBlockMs) * 1000};
    int error = 0, size = sizeof error;
    if (WSAGetLastError() != WSAEWOULDBLOCK || select(0, nullptr, &writable, nullptr, &wait) != 1 ||
        getsockopt(s.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 ||
        error != 0) {
      s.reset();
      return s;
    }
  }
  nonBlocking = 0;
  ioctlsocket(s.get(), FIONBIO, &nonBlocking);
  return s;
}

// True when the bytes went out; a send that only timed out is tried again.
bool SendAll(SOCKET s, const Bytes& b, const std::atomic<bool>& stop) {
  while (!stop) {
    if (send(s, reinterpret_cast<const char*>(b.data()), int(b.size()), 0) == int(b.size()))
      return true;
    if (WSAGetLastError() != WSAETIMEDOUT) return false;
  }
  return false;
}

void Reset(link::UniqueSocket& s) {
  linger abort = {1, 0};
  setsockopt(s.get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&abort), sizeof abort);
  s.reset();
}

struct Storm {
  int port = 0;
  std::atomic<bool> stop{false};
  std::atomic<int> ended{0};
  std::atomic<int> cycles{0};  // of the cycling clients: more when their places are freed sooner

  // Sends requests for ever and never reads a reply; connects again once the server ends it.
  void NeverReads() {
    const Bytes batch = Repeated(kInfo, kFloodBatch);
    while (!stop) {
      link::UniqueSocket s = Connect(port);
      if (!s || !SendAll(s.get(), kHello, stop)) continue;
      while (SendAll(s.get(), batch, stop)) {
      }
      if (!stop) ++ended;
    }
  }
  // A request every few milliseconds; its replies read only 30% of the time.
  void ReadsSlowly() {
    uint8_t sink[1000];
    while (!stop) {
      link::UniqueSocket s = Connect(port);
      if (!s || !SendAll(s.get(), kHello, stop)) continue;
      u_long nonBlocking = 1;  // (its receives look and go on)
      ioctlsocket(s.get(), FIONBIO, &nonBlocking);
      bool up = true;
      while (up && !stop) {
        const int sent = send(s.get(), reinterpret_cast<const char*>(kInfo.data()), int(kInfo.size()), 0);
        if (sent == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) up = false;
        if (GetTickCount() % kSlowPeriodMs < kSlowReadingMs) {
          for (;;) {
            const int n = recv(s.get(), reinterpret_cast<char*>(sink), sizeof sink, 0);
            if (n > 0) continue;
            if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) up = false;
            break;
          }
        }
        Sleep(kSlowRequestEveryMs);
      }
      if (!stop) ++ended;
    }
  }
  // Connect, hello, 50 requests left unread, close; connect, hello, one request, reset.
  void Cycles() {
    Bytes burst = kHello;
    const Bytes requests = Repeated(kInfo, kUnreadPerCycle);
    burst.insert(burst.end(), requests.begin(), requests.end());
    Bytes one = kHello;
    one.insert(one.end(), kInfo.begin(), kInfo.end());
    while (!stop) {
      if (link::UniqueSocket a = Connect(port)) SendAll(a.get(), burst, stop);
      if (link::UniqueSocket b = Connect(port)) {
        SendAll(b.get(), one, stop);
        Reset(b);
      }
      if (!stop) ++cycles;
    }
  }
  // Random bytes in random pieces, a piece every few milliseconds.
  void SendsRandomBytes(uint32_t seed) {
    std::mt19937 random(seed);
    while (!stop) {
      link::UniqueSocket s = Connect(port);
      if (!s) continue;
      for (;;) {
        Bytes piece(1 + random() % 300);
        for (auto& b : piece) b = uint8_t(random());
        if (!SendAll(s.get(), piece, stop)) break;
        Sleep(kRandomPieceEveryMs);
      }
      if (!stop) ++ended;
    }
  }
};

}  // namespace

StormResult MeasureStorm(const demo::SampleSources& sources, const demo::SessionDesktop& simDesktop,
                         const demo::SessionDesktop& clientDesktop, int reads) {
  StormResult result;
  link::WsaSession wsa;
  LiveSim sim;
  if (!sim.Start(sources, sources.buildDir + "\\bench\\FS9-storm", simDesktop, result.error))
    return result;

  // The good client alone.
  bool ok = false;
  sim.TakeTickIntervals();
  clientDesktop.RunOn([&] {
    ok = TimeLinkReads("127.0.0.1", sim.port(), kWarmUpReads, reads, result.quiet, result.error);
  });
  result.quietTicks = Stats::Of(sim.TakeTickIntervals());
  if (!ok) return result;
  result.memoryBeforeKiB = PrivateKiB();

  // The same beside the storm. The good client takes its place first: with it, the eight
  // misbehaving connections fill the nine places, and the cycling ones are refused at times.
  Storm storm;
  storm.port = sim.port();
  std::vector<std::thread> clients;
  auto startStorm = [&] {
    for (int i = 0; i < kNeverReaders; ++i) clients.emplace_back([&] { storm.NeverReads(); });
    for (int i = 0; i < kSlowReaders; ++i) clients.emplace_back([&] { storm.ReadsSlowly(); });
    for (int i = 0; i < kCyclers; ++i) clients.emplace_back([&] { storm.Cycles(); });
    for (int i = 0; i < kRandomSenders; ++i)
      clients.emplace_back([&, i] { storm.SendsRandomBytes(uint32_t(2000 + i)); });
    Sleep(kStormWarmUpMs);
    sim.TakeTickIntervals();
  };
  clientDesktop.RunOn([&] {
    ok = TimeLinkReads("127.0.0.1", sim.port(), kWarmUpReads, reads, result.storm, result.error,
                       startStorm);
  });
  result.misbehaving = int(clients.size());
  result.stormTicks = Stats::Of(sim.TakeTickIntervals());
  storm.stop = true;
  for (auto& t : clients) t.join();
  result.ended = storm.ended.load();
  result.cycles = storm.cycles.load();
  Sleep(kSettleMs);
  result.memoryAfterKiB = PrivateKiB();
  sim.Stop();
  result.ok = ok;
  return result;
}

}  // namespace rgw::bench
