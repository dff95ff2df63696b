// TCP link of the client library: connect with a bounded wait, the receive thread and its
// shutdown.
#include "tcp_receiver.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <optional>

#include "client_link.h"
#include "link/socket_connect.h"
#include "link/stream_framer.h"
#include "thread_exit.h"

namespace rgw::link::client {
namespace {

ThreadExit g_threadExit;

// How long an unload waits for the receive thread to leave the library's code (it is only
// held up by a caller's callback that does not return).
constexpr DWORD UnloadWaitMs = 5000;

void PostClosed(uint32_t generation) {
  PostMessageA(Link().hiddenWindow, WM_LINK_CLOSED, generation, 0);
}

// Hands every complete message on (and one whose wait for its rest has ended). False once a
// bye came; WM_LINK_CLOSED is then posted.
bool DeliverFramed(StreamFramer& framer, uint32_t generation) {
  while (auto m = framer.Next(GetTickCount())) {
    if (HandleReceived(m->data(), m->size(), ConnectedTcp) == Received::Bye) {
      PostClosed(generation);
      return false;
    }
  }
  return true;
}

// One receive for a read event (the next one is reported), or everything to the end after
// the server's close. False once the link has ended (a bye, the end of the stream or a socket
// error); WM_LINK_CLOSED is then posted once.
bool Receive(SOCKET s, StreamFramer& framer, uint32_t generation, bool toTheEnd) {
  for (;;) {
    auto room = framer.FreeSpace();
    const int n = recv(s, reinterpret_cast<char*>(room.data()), static_cast<int>(room.size()), 0);
    if (n > 0) {
      framer.Commit(static_cast<size_t>(n));
      if (!DeliverFramed(framer, generation)) return false;
      if (!toTheEnd) return true;
      continue;
    }
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK && !toTheEnd) return true;
    PostClosed(generation);  // 0: the peer closed; an error: the link is lost
    return false;
  }
}

void ReceiveLoop() {
  ClientLink& link = Link();
  const SOCKET s = link.socket.get();
  const WSAEVENT event = link.event.get();
  const uint32_t generation = link.generation.load();
  StreamFramer framer;
  bool open = true;
  while (!link.stop.load()) {
    // A message that stays incomplete is taken as it came once its wait ends.
    const auto left = open ? framer.UntilIncompleteExpires(GetTickCount()) : std::nullopt;
    const DWORD waited =
        WSAWaitForMultipleEvents(1, &event, FALSE, left ? *left : WSA_INFINITE, FALSE);
    if (link.stop.load()) break;
    if (waited == WSA_WAIT_TIMEOUT) {
      if (open) open = DeliverFramed(framer, generation);
      continue;
    }
    WSANETWORKEVENTS events{};
    if (WSAEnumNetworkEvents(s, event, &events) != 0) {
      WSAResetEvent(event);
      if (open) PostClosed(generation);
      open = false;
      continue;
    }
    if (!open) continue;
    if (events.lNetworkEvents & (FD_READ | FD_CLOSE))
      open = Receive(s, framer, generation, (events.lNetworkEvents & FD_CLOSE) != 0);
  }
}

DWORD WINAPI ReceiveThreadProc(void*) {
  ReceiveLoop();
  SignalAndExitThread(g_threadExit, Link().threadDone.get());
}

}  // namespace

bool OnReceiveThread() {
  const ClientLink& link = Link();
  return link.threadId != 0 && GetCurrentThreadId() == link.threadId;
}

bool OpenTcp(const char* address, uint16_t port) {
  ClientLink& link = Link();
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (address == nullptr || inet_pton(AF_INET, address, &addr.sin_addr) != 1) return false;
  if (!g_threadExit.Resolve()) return false;

  link.wsa.emplace();
  if (!link.wsa->ok()) {
    link.wsa.reset();
    return false;
  }
  link.socket.reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  link.event.reset(WSACreateEvent());
  link.threadDone.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  link.stop = false;
  if (link.socket && link.event && link.threadDone &&
      ConnectWithin(link.socket.get(), addr, ConnectTimeoutMs) &&
      WSAEventSelect(link.socket.get(), link.event.get(), FD_READ | FD_CLOSE) == 0) {
    // Started suspended, so that its handle and id are kept before it can run.
    link.thread.reset(CreateThread(nullptr, 64 * 1024, ReceiveThreadProc, nullptr,
                                   STACK_SIZE_PARAM_IS_A_RESERVATION | CREATE_SUSPENDED,
                                   &link.threadId));
    if (link.thread) {
      ResumeThread(link.thread.get());
      return true;
    }
  }
  link.threadDone.reset();
  link.event.reset();
  link.socket.reset();
  link.wsa.reset();
  return false;
}

void CloseTcp(bool unloading) {
  ClientLink& link = Link();
  if (link.thread) {
    link.stop = true;
    WSASetEvent(link.event.get());
    if (unloading) {
      // Inside DllMain: wait for the thread's last signal, never for its end.
      WaitForSingleObject(link.threadDone.get(), UnloadWaitMs);
    } else {
      // Serve messages sent to this thread meanwhile, so that a callback on the receive
      // thread that sends to the caller's windows cannot hold the teardown up.
      HANDLE thread = link.thread.get();
      while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      }
    }
    link.thread.reset();
    link.threadId = 0;
  }
  link.threadDone.reset();
  link.event.reset();
  if (link.socket) {
    shutdown(link.socket.get(), SD_BOTH);
    link.socket.reset();
  }
  if (unloading && link.wsa) link.wsa->Abandon();
  link.wsa.reset();
  link.stop = false;
}

}  // namespace rgw::link::client
