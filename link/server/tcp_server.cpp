// The TCP server thread (accepting, reading, writing, the hello and incomplete-message
// timeouts) and the server's start and stop.
#include "tcp_server.h"

#include <winsock2.h>
#include <mstcpip.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "link/channel0.h"
#include "link/link_header.h"
#include "link/win_handles.h"
#include "net_state.h"
#include "tcp_handoff.h"

namespace nesknet {
namespace {

using namespace rgw::link;

constexpr DWORD kThreadStack = 64 * 1024;
constexpr ULONG kKeepAliveIdleMs = 30000;
constexpr ULONG kKeepAliveIntervalMs = 5000;
// Connections accepted in one round; when more wait, the next round comes at once.
constexpr int kAcceptsPerRound = 2;
// After an accept failed for want of resources, the next try waits this long.
constexpr DWORD kAcceptRetryMs = 100;
// The listening socket is looked at this often even when no connect was signalled: a notice
// that the socket layer lost must not keep new clients out.
constexpr DWORD kListenLookMs = 1000;
// A wait that failed is tried again after this pause (the thread never gives up).
constexpr DWORD kFailedWaitPauseMs = 10;
// The listening socket and the wake event come before the connections in the wait.
constexpr size_t kListenSlot = 0;
constexpr size_t kWakeSlot = 1;
constexpr size_t kFirstConnectionSlot = 2;

bool IsHello(std::span<const uint8_t> message) {
  return message.size() >= sizeof(LinkHeader) &&
         ReadHeaderWord(message.data()) == HeaderWord(LinkChannel, LinkHello::Kind);
}

// Milliseconds from now until `deadline` (a tick count), 0 when it has passed.
DWORD Until(DWORD deadline, DWORD now) {
  const auto left = static_cast<int32_t>(deadline - now);
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

class Server {
 public:
  int32_t Start(const char* address, int32_t port);
  void Stop();
  bool running() const { return static_cast<bool>(thread_); }
  int32_t Send(SOCKET destination, const void* message, size_t length) {
    return running() ? handOff_.Send(destination, message, length) : -1;
  }

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Serve();
  DWORD WaitTimeout(DWORD now) const;
  void HandleEvent(size_t slot, DWORD now);
  void Accept(DWORD now);
  // A new connection, served from now on (its place taken), not yet set up.
  std::shared_ptr<Connection> Track(UniqueSocket s, DWORD now);
  // The socket options and the connection's own events.
  bool SetUp(Connection& c);
  // One receive (for a read event), or until nothing more is there; after the peer's
  // close, to the end.
  enum class ReadTo { OneReceive, WouldBlock };
  void Read(Connection& c, DWORD now, ReadTo to = ReadTo::OneReceive);
  void TakeFramed(Connection& c, DWORD now);
  void Housekeep(Connection& c, DWORD now);
  // Lets go of the connections that ended (they leave serving_) and asks for a drain.
  void LetGoOfEnded();

  std::unique_ptr<WsaSession> wsa_;
  UniqueSocket listener_;
  UniqueWsaEvent listenEvent_;
  UniqueHandle wake_;  // auto-reset: the simulator's thread has something for this thread
  UniqueHandle thread_;
  std::atomic<bool> stop_{false};
  ConnectionRegistry connections_;
  HandOff handOff_;

  // The server thread's own.
  std::vector<std::shared_ptr<Connection>> serving_;
  std::vector<std::shared_ptr<Connection>> slots_;  // the set-up connections of this round's wait
  bool acceptAgain_ = false;
  DWORD acceptAgainAt_ = 0;
  DWORD listenLookedAt_ = 0;
};

Server server;

int32_t Server::Start(const char* address, int32_t port) {
  if (running()) return 0;
  if (port < 0 || port > 0xFFFF) return -1;
  auto wsa = std::make_unique<WsaSession>();
  if (!wsa->ok()) return -1;
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<u_short>(port));
  at.sin_addr.s_addr = inet_addr(address && address[0] ? address : "127.0.0.1");
  if (at.sin_addr.s_addr == INADDR_NONE) return -1;

  UniqueSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!listener) return -1;
  if (bind(listener.get(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) return -1;
  if (listen(listener.get(), SOMAXCONN) != 0) return -1;
  UniqueWsaEvent event(WSACreateEvent());
  if (!event || WSAEventSelect(listener.get(), event.get(), FD_ACCEPT) != 0) return -1;
  UniqueHandle wake(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  if (!wake || !handOff_.Open(State().instance, &connections_, wake.get())) return -1;

  listener_ = std::move(listener);
  listenEvent_ = std::move(event);
  wake_ = std::move(wake);
  stop_ = false;
  acceptAgain_ = false;
  listenLookedAt_ = GetTickCount();
  HANDLE thread = CreateThread(nullptr, kThreadStack, &ThreadMain, this,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) {
    handOff_.Close();
    listener_.reset();
    listenEvent_.reset();
    wake_.reset();
    return -1;
  }
  thread_.reset(thread);
  wsa_ = std::move(wsa);
  return 0;
}

void Server::Stop() {
  if (!running()) return;
  stop_ = true;
  SetEvent(wake_.get());
  WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
  stop_ = false;
  handOff_.Close();
  // What is queued for the clients (the bye of the shutdown) goes out as far as the sockets
  // take it now.
  for (const auto& c : connections_.TakeAll()) {
    c->Flush();
    c->Close();
  }
  serving_.clear();
  slots_.clear();
  listenEvent_.reset();
  if (listener_) shutdown(listener_.get(), SD_BOTH);
  listener_.reset();
  wake_.reset();
  wsa_.reset();
}

DWORD WINAPI Server::ThreadMain(void* self) {
  try {
    static_cast<Server*>(self)->Serve();
  } catch (...) {
  }
  return 0;
}

void Server::Serve() {
  std::vector<WSAEVENT> events;
  while (!stop_) {
    // The connections that are set up, in the order of their slots.
    events.assign({listenEvent_.get(), wake_.get()});
    slots_.clear();
    for (const auto& c : serving_) {
      if (!c->event) continue;
      events.push_back(c->event.get());
      slots_.push_back(c);
    }
    const auto count = static_cast<DWORD>(events.size());
    const DWORD result =
        WSAWaitForMultipleEvents(count, events.data(), FALSE, WaitTimeout(GetTickCount()), FALSE);
    if (stop_) return;
    if (result == WSA_WAIT_FAILED) Sleep(kFailedWaitPauseMs);
    const DWORD now = GetTickCount();

    // Every event that is set is handled in this round: the one reported (the lowest), and
    // each later one that is set too. The connections go first, new connections last, so
    // that a burst of connects does not hold up the clients' messages.
    std::array<size_t, kFirstConnectionSlot + kMaxTcpClients> set;
    size_t setCount = 0;
    if (result >= WSA_WAIT_EVENT_0 && result < WSA_WAIT_EVENT_0 + count) {
      for (size_t slot = result - WSA_WAIT_EVENT_0; slot < count && setCount < set.size();) {
        set[setCount++] = slot;
        const size_t next = slot + 1;
        if (next >= count) break;
        const DWORD more = WSAWaitForMultipleEvents(static_cast<DWORD>(count - next),
                                                    events.data() + next, FALSE, 0, FALSE);
        if (more < WSA_WAIT_EVENT_0 || more >= WSA_WAIT_EVENT_0 + (count - next)) break;
        slot = next + (more - WSA_WAIT_EVENT_0);
      }
    }
    for (size_t i = 0; i < setCount; ++i)
      if (set[i] != kListenSlot) HandleEvent(set[i], now);
    for (const auto& c : serving_) Housekeep(*c, now);
    // The places of connections that ended are free before new ones are taken.
    LetGoOfEnded();
    if (setCount > 0 && set[0] == kListenSlot) HandleEvent(kListenSlot, now);
    if ((acceptAgain_ && Until(acceptAgainAt_, now) == 0) ||
        Until(listenLookedAt_ + kListenLookMs, now) == 0)
      Accept(now);
    LetGoOfEnded();  // new connections whose peer had gone already
  }
}

void Server::LetGoOfEnded() {
  // The simulator's thread closes them once their messages are dispatched.
  bool anyEnded = false;
  std::erase_if(serving_, [&](const std::shared_ptr<Connection>& c) {
    if (!c->ended) return false;
    c->LetGo();
    anyEnded = true;
    return true;
  });
  if (anyEnded) handOff_.RequestDrain();
}

DWORD Server::WaitTimeout(DWORD now) const {
  DWORD timeout = Until(listenLookedAt_ + kListenLookMs, now);
  if (acceptAgain_) timeout = std::min(timeout, Until(acceptAgainAt_, now));
  for (const auto& c : serving_) {
    if (!c->helloSeen) timeout = std::min(timeout, Until(c->acceptedAt + kHelloWithinMs, now));
    if (c->readPaused) continue;  // its framer waits for the drain, not for bytes
    if (auto left = c->framer.UntilIncompleteExpires(now)) timeout = std::min<DWORD>(timeout, *left);
  }
  return timeout;
}

void Server::HandleEvent(size_t slot, DWORD now) {
  WSANETWORKEVENTS happened = {};
  if (slot == kListenSlot) {
    // A failed look still accepts: what the listening socket holds tells.
    if (WSAEnumNetworkEvents(listener_.get(), listenEvent_.get(), &happened) != 0)
      WSAResetEvent(listenEvent_.get());
    Accept(now);
    return;
  }
  if (slot == kWakeSlot) return;  // the housekeeping of the round looks at every connection
  const size_t index = slot - kFirstConnectionSlot;
  if (index >= slots_.size()) return;
  Connection& c = *slots_[index];
  long events = 0;
  if (WSAEnumNetworkEvents(c.socket(), c.event.get(), &happened) == 0) {
    events = happened.lNetworkEvents;
  } else {
    // The socket itself tells what happened: a receive and a write find data, the end or an
    // error.
    WSAResetEvent(c.event.get());
    events = FD_READ | FD_WRITE;
  }
  if (events & FD_CLOSE) c.peerClosed = true;
  if ((events & FD_WRITE) && !c.Flush()) c.ended = true;
  if (events & (FD_READ | FD_CLOSE)) Read(c, now);
}

void Server::Accept(DWORD now) {
  acceptAgain_ = false;
  listenLookedAt_ = now;
  for (int n = 0; n < kAcceptsPerRound; ++n) {
    const SOCKET raw = accept(listener_.get(), nullptr, nullptr);
    if (raw == INVALID_SOCKET) {
      const int error = WSAGetLastError();
      if (error == WSAEWOULDBLOCK) return;
      // A peer that left before it was taken: the next one may be waiting behind it.
      if (error == WSAECONNRESET || error == WSAECONNABORTED || error == WSAEINTR) continue;
      acceptAgain_ = true;  // out of resources: try again soon
      acceptAgainAt_ = now + kAcceptRetryMs;
      return;
    }
    UniqueSocket s(raw);
    if (serving_.size() >= static_cast<size_t>(kMaxTcpClients)) continue;  // closed at once
    std::shared_ptr<Connection> c = Track(std::move(s), now);
    if (!c) continue;
    // What came before it was looked at is taken first: a peer that has gone already (its
    // end is seen here) ends the connection in this round, without its being set up.
    Read(*c, now, ReadTo::WouldBlock);
    if (c->ended) continue;
    // Every other one gets its own events now (an accepted socket starts with the
    // listening socket's), also one whose input filled up: it still hears its peer's end.
    if (!SetUp(*c)) {
      c->Drop();
      c->ended = true;
      continue;
    }
    // Selecting the events clears what was recorded before: bytes that came meanwhile are
    // taken now, or they would wait for the next ones.
    Read(*c, now, ReadTo::WouldBlock);
  }
  acceptAgain_ = true;  // more may be waiting
  acceptAgainAt_ = now;
}

std::shared_ptr<Connection> Server::Track(UniqueSocket s, DWORD now) {
  try {
    auto c = std::make_shared<Connection>(s.get(), now);
    s.release();  // the connection closes it from now on
    serving_.push_back(c);
    try {
      connections_.Add(c);
    } catch (const std::bad_alloc&) {
      serving_.pop_back();
      return nullptr;  // c closes the socket
    }
    return c;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool Server::SetUp(Connection& c) {
  const SOCKET s = c.socket();
  UniqueWsaEvent event(WSACreateEvent());
  if (!event || WSAEventSelect(s, event.get(), FD_READ | FD_WRITE | FD_CLOSE) != 0) return false;
  int sendBuffer = 0;
  BOOL noDelay = FALSE, keepAlive = TRUE;
  setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&sendBuffer), sizeof sendBuffer);
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&noDelay), sizeof noDelay);
  // A peer that vanished without a close must not hold its place for ever.
  if (setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<char*>(&keepAlive),
                 sizeof keepAlive) != 0)
    return false;
  tcp_keepalive times{1, kKeepAliveIdleMs, kKeepAliveIntervalMs};
  DWORD returned = 0;
  WSAIoctl(s, SIO_KEEPALIVE_VALS, &times, sizeof times, nullptr, 0, &returned, nullptr, nullptr);
  c.event = std::move(event);
  return true;
}

void Server::Read(Connection& c, DWORD now, ReadTo to) {
  TakeFramed(c, now);
  while (!c.readPaused && !c.ended) {
    std::span<uint8_t> room = c.framer.FreeSpace();
    const int n = recv(c.socket(), reinterpret_cast<char*>(room.data()),
                       static_cast<int>(room.size()), 0);
    if (n > 0) {
      c.framer.Commit(static_cast<size_t>(n));
      TakeFramed(c, now);
      // One receive per read event (the next one is reported); after the peer's close,
      // everything it sent before it.
      if (to == ReadTo::OneReceive && !c.peerClosed) return;
      continue;
    }
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK && !c.peerClosed) return;
    c.ended = true;  // the end of the stream, a reset or an error
  }
}

void Server::TakeFramed(Connection& c, DWORD now) {
  while (!c.readPaused) {
    auto message = c.framer.Next(now);
    if (!message) return;
    if (!c.helloSeen && IsHello(*message)) c.helloSeen = true;
    bool first = false;
    if (c.PushInput(*message, &first)) c.readPaused = true;
    if (first) handOff_.RequestDrain();
  }
}

void Server::Housekeep(Connection& c, DWORD now) {
  if (c.ended) return;
  if (c.gone()) {
    c.ended = true;
    return;
  }
  if (!c.helloSeen && Until(c.acceptedAt + kHelloWithinMs, now) == 0) {
    c.Drop();  // silent connections cannot hold the places
    c.ended = true;
    return;
  }
  if (c.readPaused && c.MayReadAgain()) {
    // A read event that came while paused took nothing: what is there is taken now (after
    // the peer's end, to the end).
    c.readPaused = false;
    Read(c, now, ReadTo::WouldBlock);
  } else if (!c.readPaused) {
    const auto left = c.framer.UntilIncompleteExpires(now);
    if (left && *left == 0) TakeFramed(c, now);
  }
  if (!c.ended && c.HasOutput() && !c.Flush()) c.ended = true;
}

}  // namespace

int32_t StartTcpServer(const char* address, int32_t port) { return server.Start(address, port); }
void StopTcpServer() { server.Stop(); }
bool TcpServerRunning() { return server.running(); }

int32_t SendToTcpClient(SOCKET destination, const void* message, size_t length) {
  return server.Send(destination, message, length);
}

}  // namespace nesknet
