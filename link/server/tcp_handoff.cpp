// The hand-off window, the bounded drain on the simulator's thread, the retiring of ended
// connections and the replies to TCP clients.
#include "tcp_handoff.h"

#include <algorithm>
#include <vector>

#include "dispatch.h"
#include "link/link_header.h"

namespace nesknet {
namespace {

constexpr char kRelayClass[] = "NeskNetRelayClass";
constexpr UINT kRelayMessage = WM_APP + 0x154;
constexpr UINT_PTR kRestTimer = 1;

HandOff* g_handOff = nullptr;  // the one open hand-off, for the window procedure

int64_t MicrosNow() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart * 1000000 / frequency;
}

}  // namespace

LRESULT CALLBACK HandOff::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_handOff && window == g_handOff->window_) {
    if (message == kRelayMessage) {
      g_handOff->Drain(Trigger::Post);
      return 0;
    }
    if (message == WM_TIMER && wParam == kRestTimer) {
      g_handOff->Drain(Trigger::Timer);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool HandOff::Open(HINSTANCE instance, ConnectionRegistry* connections, HANDLE wakeServer) {
  WNDCLASSA cls = {};
  cls.lpfnWndProc = &Proc;
  cls.hInstance = instance;
  cls.lpszClassName = kRelayClass;
  RegisterClassA(&cls);  // already registered is fine
  HWND window = CreateWindowExA(0, kRelayClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                instance, nullptr);
  if (!window) {
    UnregisterClassA(kRelayClass, instance);
    return false;
  }
  instance_ = instance;
  window_ = window;
  connections_ = connections;
  wakeServer_ = wakeServer;
  postPending_ = false;
  deferred_ = false;
  open_ = true;
  g_handOff = this;
  return true;
}

void HandOff::Close() {
  if (!window_) return;
  open_ = false;
  KillTimer(window_, kRestTimer);
  DestroyWindow(window_);
  UnregisterClassA(kRelayClass, instance_);
  window_ = nullptr;
  deferred_ = false;
  postPending_ = false;
  if (g_handOff == this) g_handOff = nullptr;
}

void HandOff::Post() {
  if (!postPending_.exchange(true) && !PostMessageA(window_, kRelayMessage, 0, 0))
    postPending_ = false;
}

void HandOff::RequestDrain() { Post(); }

bool HandOff::AnyWork() {
  for (const auto& c : connections_->All())
    if (c->HasWork()) return true;
  return false;
}

void HandOff::Retire(const std::shared_ptr<Connection>& c) {
  const auto source = static_cast<int32_t>(c->socket());
  connections_->Remove(c.get());
  TcpClientClosed(source);
  c->Close();
}

void HandOff::Drain(Trigger trigger) {
  if (trigger == Trigger::Post) postPending_ = false;
  // A handler's modal loop may dispatch our post again: the outer drain goes on, so that
  // the messages of a connection keep their order.
  if (draining_ || !open_) return;
  if (trigger == Trigger::Timer) {
    KillTimer(window_, kRestTimer);
    deferred_ = false;
  }
  draining_ = true;
  // While a backlog waits for the timer, a post (a fresh message of an idle connection)
  // takes one round: every connection one message at most.
  const int rounds = deferred_ ? 1 : kMessagesPerTurn;
  std::vector<std::shared_ptr<Connection>> list = connections_->All();
  if (!list.empty()) std::rotate(list.begin(), list.begin() + nextFirst_++ % list.size(), list.end());
  const int64_t start = MicrosNow();
  int taken = 0;
  bool stopped = false;  // by the budget or the round limit, with work left
  std::vector<uint8_t> bytes;
  for (int round = 0; round < rounds && !stopped && open_; ++round) {
    bool any = false;
    // The messages of idle connections go first, then one of each busy connection.
    std::stable_partition(list.begin(), list.end(),
                          [](const std::shared_ptr<Connection>& c) { return c->Fresh(); });
    for (const auto& c : list) {
      if (!open_) break;
      switch (c->TakeInput(bytes)) {
        case Connection::Take::Message:
          any = true;
          NetDispatch(static_cast<int32_t>(c->socket()), static_cast<int32_t>(bytes.size()),
                      bytes.data(), rgw::link::TransportTcp);
          if (!open_) break;  // a handler shut the server down
          if (c->WantsReading()) SetEvent(wakeServer_);
          ++taken;
          break;
        case Connection::Take::Ended:
          Retire(c);
          break;
        case Connection::Take::Nothing:
          break;
      }
      if (taken >= kMessagesPerTurn || MicrosNow() - start >= kTurnMicros) {
        stopped = true;
        break;
      }
    }
    if (!any) break;
    if (round + 1 == rounds) stopped = true;
  }
  draining_ = false;
  if (!open_) return;
  // The rest waits for the next turn of the loop; messages that came meanwhile into idle
  // connections (and a post taken by a nested loop) are asked for again.
  if (stopped && AnyWork()) {
    if (!deferred_ && SetTimer(window_, kRestTimer, kRestMs, nullptr)) deferred_ = true;
    if (!deferred_) Post();
  } else if (AnyWork()) {
    Post();
  }
}

int32_t HandOff::Send(SOCKET destination, const void* message, size_t length) {
  std::shared_ptr<Connection> c = connections_ ? connections_->Find(destination) : nullptr;
  if (!c) return -1;
  switch (c->Send(message, length)) {
    case Connection::Sent::Done:
      return 0;
    case Connection::Sent::Queued:
      SetEvent(wakeServer_);  // (FD_WRITE comes too; the server thread looks at once)
      return 0;
    case Connection::Sent::Overflow:
      // Dropped as if it had said bye: the server thread lets it go and the next drain
      // retires it (record, menu, channels), after the handler that sent has returned.
      c->Drop();
      SetEvent(wakeServer_);
      return -1;
    case Connection::Sent::Failed:
      SetEvent(wakeServer_);  // the peer has gone: the server thread ends the connection now
      return -1;
  }
  return -1;
}

}  // namespace nesknet
