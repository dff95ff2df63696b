// NeskNET loaded by NeskCore in the stand-in simulator, under TCP clients that misbehave: one
// that floods requests and never reads, clients that cycle connections and reset them, and
// connections that never say hello. The test thread is the simulator's thread and runs its
// loop in real time; the misbehaving clients run on threads of their own, so that nothing
// they do can wait on the simulator's loop, and well-behaved clients (TCP and window link)
// are timed while they run.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/link_tag.h"
#include "link/win_handles.h"
#include "message_bytes.h"
#include "net_sim.h"
#include "private_desktop.h"
#include "wait_until.h"

namespace nettest {
namespace {

using rgw::link::test::MessageBytes;

const Bytes kHello = MessageBytes(0, 1).U32(0);
const Bytes kWelcome = MessageBytes(0, 2).U32(0);
const Bytes kInfo = MessageBytes(0, 5);

constexpr DWORD kLoopWaitMs = 5;          // the simulator's wait between ticks
constexpr DWORD kCheckEveryMs = 50;       // how often a condition is looked at meanwhile
constexpr DWORD kAnswerWithinMs = 100;    // a good client's answer, while others misbehave
constexpr size_t kMemorySlack = 8u << 20;  // the simulator's memory after a storm

// The process's private bytes (its commit charge; Wine gives it as the page-file usage).
size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(),
                            reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
    return 0;
  return std::max<size_t>(counters.PrivateUsage, counters.PagefileUsage);
}

struct TcpRow {
  DWORD state;
  uint16_t localPort, remotePort;
};

// The machine's TCP table. It changes between the call that sizes it and the one that reads
// it (thousands of connections come and go during the storms), so a read that did not fit is
// tried again with more room; a table that cannot be read fails the test, since an empty one
// would pass for a server that holds no socket.
std::vector<TcpRow> TcpTable() {
  std::vector<TcpRow> rows;
  ULONG size = 0;
  GetTcpTable(nullptr, &size, FALSE);
  std::vector<uint8_t> buffer;
  DWORD result = ERROR_INSUFFICIENT_BUFFER;
  for (int attempt = 0; attempt < 20 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
    buffer.resize(size + 1024 * sizeof(MIB_TCPROW));  // size: what the last read needed
    size = static_cast<ULONG>(buffer.size());
    result = GetTcpTable(reinterpret_cast<MIB_TCPTABLE*>(buffer.data()), &size, FALSE);
  }
  if (result != NO_ERROR) {
    ADD_FAILURE() << "the TCP table could not be read: " << result;
    return rows;
  }
  const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buffer.data());
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_TCPROW& row = table->table[i];
    rows.push_back({row.dwState, ntohs(static_cast<u_short>(row.dwLocalPort)),
                    ntohs(static_cast<u_short>(row.dwRemotePort))});
  }
  return rows;
}

// The server's sockets on this port (not the listening one), by TCP state (MIB_TCP_STATE_*).
std::vector<DWORD> ServerSocketStates(uint16_t port) {
  std::vector<DWORD> states;
  for (const TcpRow& row : TcpTable())
    if (row.localPort == port && row.state != MIB_TCP_STATE_LISTEN) states.push_back(row.state);
  return states;
}

// True while the connection from this client socket to the port is established.
bool Established(SOCKET client, uint16_t port) {
  sockaddr_in own = {};
  int size = sizeof own;
  if (getsockname(client, reinterpret_cast<sockaddr*>(&own), &size) != 0) return false;
  for (const TcpRow& row : TcpTable())
    if (row.localPort == ntohs(own.sin_port) && row.remotePort == port)
      return row.state == MIB_TCP_STATE_ESTAB;
  return false;
}

// A blocking loopback client for the threads of misbehaving peers. It starts no socket
// library of its own: the fixture's is started once for the test, since Wine counts the
// starts and cleanups of concurrent threads without a lock, and a count that drops to 0
// closes every socket of the process (the server's own among them).
class RawClient {
 public:
  bool Connect(uint16_t port, int receiveBuffer = 0) {
    socket_.reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (socket_ && receiveBuffer > 0)
      setsockopt(socket_.get(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&receiveBuffer),
                 sizeof receiveBuffer);
    if (!socket_ || !ConnectToLoopback(socket_.get(), port)) return false;
    u_long blocking = 0;  // its sends wait for room
    return ioctlsocket(socket_.get(), FIONBIO, &blocking) == 0;
  }
  bool Send(const Bytes& bytes) {
    return send(socket_.get(), reinterpret_cast<const char*>(bytes.data()),
                static_cast<int>(bytes.size()), 0) == static_cast<int>(bytes.size());
  }
  // Sends as the socket takes the bytes, until they are all sent, the socket fails, or `stop`
  // is set; it never waits in a send that nothing would end.
  bool SendUnless(const Bytes& bytes, const std::atomic<bool>& stop) {
    u_long nonBlocking = 1;
    if (ioctlsocket(socket_.get(), FIONBIO, &nonBlocking) != 0) return false;
    for (size_t at = 0; at < bytes.size();) {
      if (stop) return false;
      const int n = send(socket_.get(), reinterpret_cast<const char*>(bytes.data() + at),
                         static_cast<int>(bytes.size() - at), 0);
      if (n > 0) at += static_cast<size_t>(n);
      else if (WSAGetLastError() == WSAEWOULDBLOCK) Sleep(1);
      else return false;
    }
    return true;
  }
  // Closes with a reset instead of an orderly close.
  void Reset() {
    linger abort = {1, 0};
    setsockopt(socket_.get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&abort), sizeof abort);
    socket_.reset();
  }
  void Close() { socket_.reset(); }
  SOCKET get() const { return socket_.get(); }

 private:
  rgw::link::UniqueSocket socket_;
};

Bytes Repeated(const Bytes& message, size_t times) {
  Bytes out;
  out.reserve(message.size() * times);
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), message.begin(), message.end());
  return out;
}

class NetPeersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    ASSERT_TRUE(net.Start());
  }
  // The simulator's loop in real time for `ms`: a tick, then its messages until the next one.
  // `each` runs after every tick.
  void RunFor(DWORD ms, const std::function<void()>& each = {}) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
      net.Ticks(1);
      if (each) each();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, kLoopWaitMs, QS_ALLINPUT);
    }
  }
  // The same loop until done() holds (looked at every kCheckEveryMs) or `boundMs` passed.
  bool RunUntil(DWORD boundMs, const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    bool held = done();
    while (!held && GetTickCount() - start < boundMs) {
      RunFor(kCheckEveryMs);
      held = done();
    }
    return held;
  }
  // A new client's hello answered: ms from its connect to the welcome, or -1 when it was
  // refused or got nothing within the bound.
  int HelloAnsweredInMs(DWORD boundMs = 2000) {
    TcpClient c;
    const DWORD start = GetTickCount();
    if (!c.Connect(net.port()) || !c.Send(kHello)) return -1;
    int answered = -1;
    while (answered < 0 && !c.closed() && GetTickCount() - start < boundMs) {
      net.Ticks(1);
      c.Poll();
      if (!c.messages.empty()) answered = static_cast<int>(GetTickCount() - start);
      else MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return !c.messages.empty() && c.messages[0] == kWelcome ? answered : -1;
  }

  rgw::link::WsaSession wsa;  // for the RawClients, before the simulator and after it
  NetSim net;
};

// A window-link client on a thread of its own that asks for the link information once a
// period and keeps how long each answer took (-1: none came within the send's bound).
class TimedWindowClient {
 public:
  TimedWindowClient(HWND core, DWORD periodMs) : thread_([this, core, periodMs] { Run(core, periodMs); }) {}
  ~TimedWindowClient() {
    stop_ = true;
    thread_.join();
  }
  std::vector<int> Latencies() {
    std::lock_guard hold(lock_);
    return latencies_;
  }

 private:
  void Run(HWND core, DWORD periodMs) {
    rgw::test::UsePrivateDesktop();
    size_t replies = 0;
    TestWindow own([&](UINT m, WPARAM, LPARAM lp, LRESULT* result) {
      if (m != WM_COPYDATA || reinterpret_cast<const COPYDATASTRUCT*>(lp)->dwData != rgw::link::LinkTag)
        return false;
      ++replies;
      *result = 0;
      return true;
    });
    auto ask = [&](const Bytes& message) {
      COPYDATASTRUCT data{rgw::link::LinkTag, static_cast<DWORD>(message.size()),
                          const_cast<uint8_t*>(message.data())};
      const size_t before = replies;
      const DWORD start = GetTickCount();
      DWORD_PTR result = 0;
      SendMessageTimeoutA(core, WM_COPYDATA, reinterpret_cast<WPARAM>(own.handle()),
                          reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 5000, &result);
      return replies > before ? static_cast<int>(GetTickCount() - start) : -1;
    };
    ask(kHello);
    while (!stop_) {
      const int took = ask(kInfo);
      {
        std::lock_guard hold(lock_);
        latencies_.push_back(took);
      }
      rgw::test::WaitUntil([&] { return stop_.load(); }, std::chrono::milliseconds(periodMs),
                           std::chrono::milliseconds(10));
    }
  }

  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<int> latencies_;
  std::thread thread_;
};

TEST_F(NetPeersTest, ClientThatFloodsAndNeverReadsHoldsNothingUp) {
  constexpr size_t kRequests = 100000;
  constexpr size_t kRequestsPerSend = 1000;
  constexpr DWORD kSeconds = 6;
  // The server closes the flood once the replies fill the kernels' buffers and then its own
  // bound; on a loaded machine that takes longer, and the loop goes on (each second checked
  // as the first ones) until it has, within this bound.
  constexpr DWORD kFloodClosedWithinSeconds = 30;

  TcpClient good;
  ASSERT_TRUE(good.Connect(net.port()));
  ASSERT_TRUE(good.Send(kHello));
  ASSERT_TRUE(AwaitMessages(net, {&good}, 1));
  TimedWindowClient local(net.CoreWindow(), 1000);
  RunFor(300);  // every first use (records, buffers, the window client's hello) before the probe
  const size_t memoryBefore = PrivateBytes();

  // The flood: a hello, then 100,000 requests as fast as the connection takes them, and not
  // one reply read. Its receive buffer is small, so that the kernels hold little of the
  // replies (the host grows the server's send buffer on its own, whatever SO_SNDBUF says) and
  // the server's own bound is what the replies reach.
  std::atomic<bool> stopFlood{false};
  RawClient flood;
  ASSERT_TRUE(flood.Connect(net.port(), 4096));
  std::thread flooder([&] {
    bool ok = flood.SendUnless(kHello, stopFlood);
    const Bytes batch = Repeated(kInfo, kRequestsPerSend);
    for (size_t n = 0; ok && n < kRequests; n += kRequestsPerSend)
      ok = flood.SendUnless(batch, stopFlood);
  });
  struct StopOnExit {  // also when an assertion below ends the test early
    std::atomic<bool>& stop;
    std::thread& thread;
    ~StopOnExit() {
      stop = true;
      if (thread.joinable()) thread.join();
    }
  } floodEnds{stopFlood, flooder};

  // Each second: the ticks went on, and the good TCP client got its answer in time.
  std::vector<uint64_t> ticksPerSecond;
  std::vector<int> tcpLatencies;
  DWORD floodClosedAfter = 0;
  for (DWORD second = 1;
       second <= kSeconds || (!floodClosedAfter && second <= kFloodClosedWithinSeconds); ++second) {
    const uint64_t ticksBefore = net.sim().tick_count();
    const size_t before = good.messages.size();
    ASSERT_TRUE(good.Send(kInfo));
    const DWORD asked = GetTickCount();
    int took = -1;
    RunFor(1000, [&] {
      good.Poll();
      if (took < 0 && good.messages.size() > before) took = static_cast<int>(GetTickCount() - asked);
    });
    ticksPerSecond.push_back(net.sim().tick_count() - ticksBefore);
    tcpLatencies.push_back(took);
    if (!floodClosedAfter && !Established(flood.get(), net.port())) floodClosedAfter = second;
  }
  stopFlood = true;  // a flood the server has not closed stops here (the test has failed)
  flooder.join();
  RunFor(300);
  const size_t memoryAfter = PrivateBytes();
  const std::vector<int> windowLatencies = local.Latencies();

  for (size_t s = 0; s < ticksPerSecond.size(); ++s) {
    EXPECT_GT(ticksPerSecond[s], 20u) << "second " << s + 1;
    EXPECT_GE(tcpLatencies[s], 0) << "second " << s + 1;
    EXPECT_LE(tcpLatencies[s], static_cast<int>(kAnswerWithinMs)) << "second " << s + 1;
  }
  ASSERT_GE(windowLatencies.size(), kSeconds - 1);
  for (size_t s = 0; s < windowLatencies.size(); ++s) {
    EXPECT_GE(windowLatencies[s], 0) << "window request " << s;
    EXPECT_LE(windowLatencies[s], static_cast<int>(kAnswerWithinMs)) << "window request " << s;
  }
  // The server closed the flooding connection (the client never did), and holds nothing of it.
  EXPECT_NE(floodClosedAfter, 0u);
  const std::vector<DWORD> states = ServerSocketStates(net.port());
  EXPECT_EQ(states.size(), 1u);  // the good client's
  ASSERT_GT(memoryBefore, 0u);
  EXPECT_LE(memoryAfter, memoryBefore + kMemorySlack)
      << "before " << memoryBefore / 1024 << " KiB, after " << memoryAfter / 1024 << " KiB";
  EXPECT_FALSE(good.closed());
}

TEST_F(NetPeersTest, ClientsCyclingAndResettingLeaveNoSocketBehind) {
  constexpr int kCyclers = 4;
  constexpr DWORD kCycleMs = 30000;
  constexpr size_t kUnread = 50;
  constexpr DWORD kSettleWithinMs = 10000;  // a bound only: the loop runs on until it is clean

  std::atomic<bool> stop{false};
  std::atomic<int> cycles{0};
  std::vector<std::thread> cyclers;
  for (int i = 0; i < kCyclers; ++i) {
    cyclers.emplace_back([&] {
      const Bytes burst = [] {
        Bytes b = kHello;
        const Bytes requests = Repeated(kInfo, kUnread);
        b.insert(b.end(), requests.begin(), requests.end());
        return b;
      }();
      while (!stop) {
        RawClient a;
        if (a.Connect(net.port())) a.Send(burst);
        a.Close();
        RawClient b;
        if (b.Connect(net.port())) {
          b.Send(kHello);
          b.Send(kInfo);
        }
        b.Reset();
        ++cycles;
      }
    });
  }
  RunFor(kCycleMs);
  stop = true;
  // The cyclers' last connections end while the loop goes on.
  std::thread joiner([&] {
    for (auto& t : cyclers) t.join();
  });
  RunFor(500);
  joiner.join();
  EXPECT_GT(cycles.load(), kCyclers);

  // The connections that the cyclers left queued are taken in turn (the places of the last
  // ones are held until their queued requests have been seen to, even when their peers have
  // reset and left no trace in the table); then the server holds no socket of a peer that
  // has gone, and new clients are served.
  std::vector<DWORD> states;
  bool served = false;
  RunUntil(kSettleWithinMs, [&] {
    states = ServerSocketStates(net.port());
    if (states.empty() && !served) served = HelloAnsweredInMs() >= 0;
    return states.empty() && served;
  });
  EXPECT_TRUE(states.empty()) << states.size() << " server sockets on the port, "
                              << std::count(states.begin(), states.end(), DWORD{MIB_TCP_STATE_CLOSE_WAIT})
                              << " of them for peers that have gone";
  EXPECT_TRUE(served);
  // Once settled, the next client is served at once (within the probe's bound; a few
  // milliseconds on a quiet machine), and again after a quiet while.
  EXPECT_GE(HelloAnsweredInMs(), 0);
  RunFor(3000);
  EXPECT_GE(HelloAnsweredInMs(), 0);
}

TEST_F(NetPeersTest, ConnectionsThatNeverSayHelloGiveTheirPlacesBack) {
  constexpr int kPlaces = 9;
  constexpr DWORD kHelloWithinMs = 10000;
  std::vector<std::unique_ptr<TcpClient>> silent;
  for (int i = 0; i < kPlaces; ++i) {
    silent.push_back(std::make_unique<TcpClient>());
    ASSERT_TRUE(silent.back()->Connect(net.port()));
  }
  RunFor(500);
  EXPECT_EQ(HelloAnsweredInMs(1000), -1);  // all nine places are taken

  RunFor(kHelloWithinMs, [&] {
    for (auto& c : silent) c->Poll();
  });
  for (auto& c : silent) {
    RunFor(50, [&] { c->Poll(); });
    EXPECT_TRUE(c->closed());
  }
  const int answered = HelloAnsweredInMs();
  EXPECT_GE(answered, 0);
  EXPECT_LE(answered, 500);
}

// Clients that send a hello and a burst of requests and then close without reading: the
// server's first reply reaches a closed socket, the peer's host resets the connection, and
// the next reply cannot be sent. From then on nothing more of that connection is handled,
// and its place is free for the next client at once, instead of after all the requests it
// had queued. Everything is sent and closed before the simulator's thread handles anything:
// the test thread is that thread, and it runs no tick meanwhile.
TEST(NetGonePeers, RequestsOfAPeerThatHasGoneAreDroppedAndItsPlaceIsFreed) {
  constexpr int kPlaces = 9;
  constexpr size_t kRequests = 200;
  constexpr int kHandledAtMost = 8;  // of 200 (a connection queues 32 before it is held back)
  ASSERT_TRUE(rgw::test::UsePrivateDesktop());
  rgw::link::WsaSession wsa;
  NetSimOptions options;
  options.log = true;
  NetSim net(options);
  ASSERT_TRUE(net.Start());

  Bytes burst = kHello;
  const Bytes requests = Repeated(kInfo, kRequests);
  burst.insert(burst.end(), requests.begin(), requests.end());
  for (int i = 0; i < kPlaces; ++i) {
    RawClient gone;
    ASSERT_TRUE(gone.Connect(net.port()));
    ASSERT_TRUE(gone.Send(burst));
    gone.Close();
  }
  // A new client is welcomed once the places are free; one that comes before is refused, and
  // the simulator's loop runs a tick before the next one comes.
  constexpr DWORD kServedWithinMs = 10000;  // a bound only: a few ticks on a quiet machine
  const DWORD start = GetTickCount();
  auto welcomed = [&] {
    TcpClient next;
    if (!next.Connect(net.port()) || !next.Send(kHello)) return false;
    while (next.messages.empty() && !next.closed() && GetTickCount() - start < kServedWithinMs) {
      net.Ticks(1);
      next.Poll();
      if (next.messages.empty()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return !next.messages.empty() && next.messages[0] == kWelcome;
  };
  bool served = false;
  while (!served && GetTickCount() - start < kServedWithinMs) {
    net.Ticks(1);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kLoopWaitMs, QS_ALLINPUT);
    served = welcomed();
  }
  EXPECT_TRUE(served);
  net.Shutdown();

  // The requests that were handled, per connection: the log's incoming 4-byte messages.
  std::map<std::string, int> handled;
  const std::string log = net.folder().ReadFile("Neskora\\NetLog.txt");
  for (size_t at = 0; (at = log.find("=> ", at)) != std::string::npos; at += 3) {
    const size_t end = log.find('\r', at);
    const std::string head = log.substr(at + 3, end - at - 3);  // "PEER/LENGTH b./TRANSPORT"
    const size_t slash = head.find('/');
    if (slash != std::string::npos && head.substr(slash) == "/4 b./2")
      ++handled[head.substr(0, slash)];
  }
  EXPECT_EQ(handled.size(), static_cast<size_t>(kPlaces));
  for (const auto& [peer, count] : handled) EXPECT_LE(count, kHandledAtMost) << "peer " << peer;
}

}  // namespace
}  // namespace nettest
