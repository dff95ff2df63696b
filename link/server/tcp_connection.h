// One TCP connection of the server, as the server thread and the simulator's thread share it.
// The server thread reads the socket, frames its byte stream and puts the messages into the
// connection's input queue; the simulator's thread takes them out and dispatches them. The
// simulator's thread puts replies into the output queue (after one direct try when the queue
// is empty); the server thread writes the rest as the socket takes it. Both queues are
// bounded: while the input is full the server thread stops reading (TCP then holds the peer
// back), and a peer whose replies pile up is dropped. The connection's lock guards the
// queues and the flags below them, and nothing else; it is never held across a call out of
// this module or a blocking call (the sends under it are non-blocking).
//
// The socket is closed only by the simulator's thread, once the server thread has let the
// connection go and every message before its end has been dispatched: the socket's number
// names the client in the client table and in the channels, so it must not be reused while a
// reply to the old client may still go out.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "link/stream_framer.h"
#include "link/win_handles.h"

namespace nesknet {

// Received messages that wait on the simulator's thread for one connection: at this count
// the server thread stops reading the socket, and it reads again once the simulator's thread
// has taken the queue down to kInputResumeAt.
constexpr size_t kInputMessagesPerConnection = 32;
constexpr size_t kInputResumeAt = 8;
// Replies not yet taken by a peer's socket: above either bound the connection is dropped.
constexpr size_t kOutputBytesPerConnection = 64 * 1024;
constexpr size_t kOutputMessagesPerConnection = 256;
// Connections that are served at once.
constexpr int kMaxTcpClients = 9;
// Together: the most that the server holds for its clients.
constexpr size_t kInputMessagesInAll = kInputMessagesPerConnection * kMaxTcpClients;
constexpr size_t kOutputBytesInAll = kOutputBytesPerConnection * kMaxTcpClients;
static_assert(kInputResumeAt < kInputMessagesPerConnection);

class Connection {
 public:
  Connection(SOCKET socket, DWORD acceptedAt) : acceptedAt(acceptedAt), socket_(socket) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Close(); }

  SOCKET socket() const { return socket_; }

  // --- the simulator's thread ---------------------------------------------------------------
  enum class Take { Message, Nothing, Ended };
  // Moves the oldest received message into `into`; Ended once the server thread has let the
  // connection go and nothing is left. The messages of a connection that is gone (dropped, or
  // a reply could not be sent because the peer has reset it) are not given: nobody takes
  // their answers, and handling them would keep the places of live clients waiting.
  Take TakeInput(std::vector<uint8_t>& into);
  // Input to dispatch, or an end to see to.
  bool HasWork();
  // True while the oldest message came to an empty queue (the connection was idle): such a
  // message goes before the backlog of busy connections.
  bool Fresh();
  // True when the queue went down to the mark while the server thread waits for it to read.
  bool WantsReading();
  // Sends one whole reply, or queues what the socket does not take now. Queued: it went into
  // an empty queue (the server thread writes it when the socket has room). Failed: the
  // connection failed or was dropped. Overflow: the peer has not taken its replies; the
  // caller drops the connection.
  enum class Sent { Done, Queued, Failed, Overflow };
  Sent Send(const void* message, size_t length);
  // Ends the connection from this side (overflow, shutdown): nothing more is given or sent,
  // and the peer sees the end at once.
  void Drop();
  // Dropped, or a send failed: the server thread ends the connection.
  bool gone();
  // Closes the socket: once, after the server thread let go.
  void Close();

  // --- the server thread ---------------------------------------------------------------------
  // Puts a framed message into the input queue; true when the queue is now full. `first` is
  // set when the queue was empty before (the message is fresh, not a backlog).
  bool PushInput(std::span<const uint8_t> message, bool* first);
  // True when a paused connection's queue is down to the mark, so that reading goes on.
  bool MayReadAgain();
  // Writes queued replies until the socket takes no more; false when the socket failed.
  bool Flush();
  bool HasOutput();
  // The server thread is done with the connection: nothing more will be pushed.
  void LetGo();

  // The server thread's own state.
  rgw::link::UniqueWsaEvent event;
  rgw::link::StreamFramer framer;
  const DWORD acceptedAt;
  bool helloSeen = false;
  bool peerClosed = false;  // FD_CLOSE came: read to the end
  bool readPaused = false;  // the input queue was full: reading waits for the drain
  bool ended = false;       // no more reading: the connection is let go at the end of the round

 private:
  bool WriteFrontLocked();  // false on a socket failure

  const SOCKET socket_;
  std::mutex lock_;
  std::deque<std::vector<uint8_t>> input_;
  std::deque<std::vector<uint8_t>> output_;
  size_t outputBytes_ = 0;
  size_t frontSent_ = 0;  // bytes of output_.front() already written
  bool letGo_ = false;
  bool dropped_ = false;
  bool failed_ = false;
  bool waitingForDrain_ = false;  // input was full: the server thread waits to read again
  bool fresh_ = false;            // the front message came to an empty queue
  bool closed_ = false;
};

// Every connection that is open (served, or let go but not yet closed), as both threads reach
// them: the server thread adds, the simulator's thread looks up and removes.
class ConnectionRegistry {
 public:
  void Add(std::shared_ptr<Connection> c);
  void Remove(const Connection* c);
  std::shared_ptr<Connection> Find(SOCKET s);
  std::vector<std::shared_ptr<Connection>> All();
  std::vector<std::shared_ptr<Connection>> TakeAll();

 private:
  std::mutex lock_;
  std::vector<std::shared_ptr<Connection>> all_;
};

}  // namespace nesknet
