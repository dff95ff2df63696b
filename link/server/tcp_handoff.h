// The simulator's side of the TCP server: the hand-off of received messages from the server
// thread to the simulator's thread, and the replies the other way. The server thread asks
// for a drain with a post to a message-only window; the drain dispatches the connections'
// messages in turns (one message of each connection per round, so that a flooding client
// cannot keep the others waiting), within a bound of messages and time per turn of the
// simulator's message loop. What is left is taken on a timer, so that the loop returns to
// its frame in between; a fresh message of an idle connection is still taken at once.
// Replies go into the connection's output queue, never waiting on a peer.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tcp_connection.h"

namespace nesknet {

// One turn of the simulator's thread takes at most this many messages, and stops once it has
// run this long.
constexpr int kMessagesPerTurn = 64;
constexpr int64_t kTurnMicros = 2000;
// The rest waits for the next turn, this long (the message loop's timer).
constexpr UINT kRestMs = 10;

class HandOff {
 public:
  // On the simulator's thread: the message-only window. `wakeServer` is the server thread's
  // event, set when a connection may be read again or was dropped.
  bool Open(HINSTANCE instance, ConnectionRegistry* connections, HANDLE wakeServer);
  // Stops the hand-off; messages not yet dispatched are dropped (the sockets are the
  // server's to close).
  void Close();

  // From the server thread: there is something to dispatch, or a connection to retire.
  void RequestDrain();

  // On the simulator's thread: one reply to a TCP client; 0, or -1 when the connection is
  // gone, failed, or was dropped because its replies were not taken.
  int32_t Send(SOCKET destination, const void* message, size_t length);

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  enum class Trigger { Post, Timer };
  void Drain(Trigger trigger);
  void Retire(const std::shared_ptr<Connection>& c);
  bool AnyWork();
  void Post();

  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  ConnectionRegistry* connections_ = nullptr;
  HANDLE wakeServer_ = nullptr;
  std::atomic<bool> postPending_{false};
  // The simulator's thread's own.
  bool open_ = false;
  bool draining_ = false;
  bool deferred_ = false;  // the timer is set: the backlog is taken on it
  size_t nextFirst_ = 0;   // the connection that goes first in the next drain
};

}  // namespace nesknet
