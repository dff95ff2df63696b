// The TCP server thread, the hand-off queue to the simulator's thread, and the server's start
// and stop.
#include "tcp_server.h"

#include <winsock2.h>
#include <mstcpip.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "dispatch.h"
#include "link/link_header.h"
#include "link/stream_framer.h"
#include "link/win_handles.h"
#include "net_state.h"

namespace nesknet {
namespace {

using namespace rgw::link;

constexpr char kRelayClass[] = "NeskNetRelayClass";
constexpr UINT kRelayMessage = WM_APP + 0x154;
constexpr DWORD kThreadStack = 64 * 1024;
constexpr ULONG kKeepAliveIdleMs = 30000;
constexpr ULONG kKeepAliveIntervalMs = 5000;
constexpr int kBatchesPerDrain = 8;

// One received message, or (closed) the end of a connection.
struct HandOffItem {
  SOCKET source;
  bool closed;
  std::vector<uint8_t> bytes;
};

struct Connection {
  UniqueSocket socket;
  UniqueWsaEvent event;
  StreamFramer framer;
  bool ended = false;  // the peer closed (a receive gave 0 or failed)
};

class Server {
 public:
  int32_t Start(const char* address, int32_t port);
  void Stop();
  bool running() const { return static_cast<bool>(thread_); }
  void Drain();  // on the simulator's thread

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Serve();
  void Accept();
  bool Receive(Connection& c);  // false when nothing more came now (ended set at the end)
  void Push(HandOffItem item);
  void DropQueue();

  std::unique_ptr<WsaSession> wsa_;
  UniqueSocket listener_;
  UniqueWsaEvent listenEvent_;
  std::vector<std::unique_ptr<Connection>> connections_;  // the server thread's own
  UniqueHandle thread_;
  std::atomic<bool> stop_{false};
  HWND relay_ = nullptr;

  std::mutex queueLock_;  // guards queue_ and posted_ only
  std::vector<HandOffItem> queue_;
  bool posted_ = false;
  bool draining_ = false;  // the simulator's thread's own
};

Server server;

LRESULT CALLBACK RelayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRelayMessage) {
    server.Drain();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateRelayWindow() {
  WNDCLASSA cls = {};
  cls.lpfnWndProc = &RelayProc;
  cls.hInstance = State().instance;
  cls.lpszClassName = kRelayClass;
  RegisterClassA(&cls);  // already registered is fine
  HWND window = CreateWindowExA(0, kRelayClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                State().instance, nullptr);
  if (!window) UnregisterClassA(kRelayClass, State().instance);
  return window;
}

void DestroyRelayWindow(HWND window) {
  if (!window) return;
  DestroyWindow(window);
  UnregisterClassA(kRelayClass, State().instance);
}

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
  HWND relay = CreateRelayWindow();
  if (!relay) return -1;

  listener_ = std::move(listener);
  listenEvent_ = std::move(event);
  relay_ = relay;
  stop_ = false;
  HANDLE thread = CreateThread(nullptr, kThreadStack, &ThreadMain, this,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) {
    listener_.reset();
    listenEvent_.reset();
    DestroyRelayWindow(std::exchange(relay_, nullptr));
    return -1;
  }
  thread_.reset(thread);
  wsa_ = std::move(wsa);
  return 0;
}

void Server::Stop() {
  if (!running()) return;
  stop_ = true;
  WSASetEvent(listenEvent_.get());
  WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
  stop_ = false;
  listenEvent_.reset();
  if (listener_) shutdown(listener_.get(), SD_BOTH);
  listener_.reset();
  connections_.clear();
  DropQueue();
  DestroyRelayWindow(std::exchange(relay_, nullptr));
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
  while (!stop_) {
    WSAEVENT events[1 + kMaxTcpClients];
    DWORD count = 0;
    events[count++] = listenEvent_.get();
    for (const auto& c : connections_) events[count++] = c->event.get();
    if (WSAWaitForMultipleEvents(count, events, FALSE, WSA_INFINITE, FALSE) == WSA_WAIT_FAILED)
      return;
    if (stop_) return;

    WSANETWORKEVENTS happened;
    if (WSAEnumNetworkEvents(listener_.get(), listenEvent_.get(), &happened) == 0 &&
        (happened.lNetworkEvents & FD_ACCEPT))
      Accept();
    for (size_t i = 0; i < connections_.size();) {
      Connection& c = *connections_[i];
      if (WSAEnumNetworkEvents(c.socket.get(), c.event.get(), &happened) != 0) happened = {};
      if (happened.lNetworkEvents & FD_READ) Receive(c);
      if ((happened.lNetworkEvents & FD_CLOSE) || c.ended) {
        while (Receive(c)) {
        }
        // The socket stays open until the simulator's thread has seen the close.
        const SOCKET closed = c.socket.release();
        connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
        Push({closed, true, {}});
        continue;
      }
      ++i;
    }
  }
}

void Server::Accept() {
  for (;;) {
    UniqueSocket s(accept(listener_.get(), nullptr, nullptr));
    if (!s) return;
    if (connections_.size() >= static_cast<size_t>(kMaxTcpClients)) continue;  // closed at once
    auto c = std::unique_ptr<Connection>(new (std::nothrow) Connection);
    if (!c) continue;
    c->event.reset(WSACreateEvent());
    if (!c->event || WSAEventSelect(s.get(), c->event.get(), FD_READ | FD_CLOSE) != 0) continue;
    int sendBuffer = 0;
    BOOL noDelay = FALSE, keepAlive = TRUE;
    setsockopt(s.get(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&sendBuffer),
               sizeof sendBuffer);
    setsockopt(s.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&noDelay),
               sizeof noDelay);
    // A peer that vanished without a close must not hold its place for ever.
    if (setsockopt(s.get(), SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<char*>(&keepAlive),
                   sizeof keepAlive) != 0)
      continue;
    tcp_keepalive times{1, kKeepAliveIdleMs, kKeepAliveIntervalMs};
    DWORD returned = 0;
    WSAIoctl(s.get(), SIO_KEEPALIVE_VALS, &times, sizeof times, nullptr, 0, &returned, nullptr,
             nullptr);
    c->socket = std::move(s);
    // Selecting the events clears what was recorded before: bytes that came between the
    // accept and the select are taken now, or they would wait for the next ones.
    Receive(*c);
    try {
      connections_.push_back(std::move(c));
    } catch (const std::bad_alloc&) {
    }
  }
}

bool Server::Receive(Connection& c) {
  std::span<uint8_t> space = c.framer.FreeSpace();
  const int n = recv(c.socket.get(), reinterpret_cast<char*>(space.data()),
                     static_cast<int>(std::min(space.size(), StreamFramer::ReceiveChunk)), 0);
  if (n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK)) c.ended = true;
  if (n <= 0) return false;
  c.framer.Commit(static_cast<size_t>(n));
  while (auto message = c.framer.Next()) {
    try {
      Push({c.socket.get(), false, std::vector<uint8_t>(message->begin(), message->end())});
    } catch (const std::bad_alloc&) {
    }
  }
  return true;
}

void Server::Push(HandOffItem item) {
  bool post = false;
  {
    std::lock_guard<std::mutex> hold(queueLock_);
    try {
      queue_.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
      if (item.closed) closesocket(item.source);
      return;
    }
    post = !posted_;
    posted_ = true;
  }
  if (post && !PostMessageA(relay_, kRelayMessage, 0, 0)) {
    std::lock_guard<std::mutex> hold(queueLock_);
    posted_ = false;
  }
}

void Server::Drain() {
  // A handler's modal loop may dispatch our post again: the outer drain goes on with what
  // came meanwhile, so that the messages of a connection keep their order.
  if (draining_) return;
  draining_ = true;
  for (int batch = 0; batch < kBatchesPerDrain; ++batch) {
    std::vector<HandOffItem> items;
    {
      std::lock_guard<std::mutex> hold(queueLock_);
      items.swap(queue_);
      posted_ = false;
    }
    if (items.empty()) break;
    for (HandOffItem& item : items) {
      if (!running()) {  // stopped by a handler meanwhile: its sockets are closed already
        if (item.closed) closesocket(item.source);
        continue;
      }
      const auto source = static_cast<int32_t>(item.source);
      if (item.closed) {
        TcpClientClosed(source);
        closesocket(item.source);
      } else {
        NetDispatch(source, static_cast<int32_t>(item.bytes.size()), item.bytes.data(),
                    TransportTcp);
      }
    }
  }
  draining_ = false;
  // More came than one drain takes: the rest at the next turn of the message loop, so that
  // a flood of messages cannot hold the simulator's thread.
  bool post = false;
  {
    std::lock_guard<std::mutex> hold(queueLock_);
    // (A post taken by a nested drain left posted_ set with nothing in flight.)
    post = !queue_.empty();
    if (post) posted_ = true;
  }
  if (post && relay_ && !PostMessageA(relay_, kRelayMessage, 0, 0)) {
    std::lock_guard<std::mutex> hold(queueLock_);
    posted_ = false;
  }
}

void Server::DropQueue() {
  std::lock_guard<std::mutex> hold(queueLock_);
  for (const HandOffItem& item : queue_)
    if (item.closed) closesocket(item.source);
  queue_.clear();
  posted_ = false;
}

}  // namespace

int32_t StartTcpServer(const char* address, int32_t port) { return server.Start(address, port); }
void StopTcpServer() { server.Stop(); }
bool TcpServerRunning() { return server.running(); }

}  // namespace nesknet
