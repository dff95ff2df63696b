// The two bounded queues of a TCP connection and the writing of replies.
#include "tcp_connection.h"

#include <new>
#include <utility>

namespace nesknet {

// An end is reported only when the queue is empty, so messages received before it come out first;
// for a dropped or failed connection they are discarded instead.
Connection::Take Connection::TakeInput(std::vector<uint8_t>& into) {
  std::lock_guard hold(lock_);
  if (closed_) return Take::Nothing;
  if (dropped_ || failed_) input_.clear();
  if (input_.empty()) return letGo_ ? Take::Ended : Take::Nothing;
  // The swap hands over the buffer without copying; the old contents of `into` are freed by the
  // pop.
  into.swap(input_.front());
  input_.pop_front();
  // Whatever remains arrived behind this message and so counts as backlog.
  fresh_ = false;
  return Take::Message;
}

bool Connection::HasWork() {
  std::lock_guard hold(lock_);
  return !closed_ && ((!dropped_ && !failed_ && !input_.empty()) || letGo_);
}

bool Connection::Fresh() {
  std::lock_guard hold(lock_);
  return fresh_ && !dropped_ && !failed_ && !input_.empty();
}

// Clears the flag as it answers, so each filling gives one true: full at 32, reported once at 8 or
// fewer.
bool Connection::WantsReading() {
  std::lock_guard hold(lock_);
  if (!waitingForDrain_ || input_.size() > kInputResumeAt) return false;
  waitingForDrain_ = false;
  return true;
}

// The caller holds lock_, which is not recursive. With 600 of 1000 bytes taken, frontSent_ is 600
// and the next send offers the other 400.
bool Connection::WriteFrontLocked() {
  while (!output_.empty()) {
    const std::vector<uint8_t>& front = output_.front();
    const int n = send(socket_, reinterpret_cast<const char*>(front.data() + frontSent_),
                       static_cast<int>(front.size() - frontSent_), 0);
    if (n == SOCKET_ERROR) {
      if (WSAGetLastError() == WSAEWOULDBLOCK) return true;  // FD_WRITE comes when it has room
      failed_ = true;
      return false;
    }
    frontSent_ += static_cast<size_t>(n);
    // Tries again after a partial send, because Winsock signals FD_WRITE only after a send has met
    // WSAEWOULDBLOCK.
    if (frontSent_ < front.size()) continue;
    outputBytes_ -= front.size();
    frontSent_ = 0;
    output_.pop_front();
  }
  return true;
}

// The direct try needs an empty queue; otherwise new bytes would overtake older replies in the
// stream.
Connection::Sent Connection::Send(const void* message, size_t length) {
  std::lock_guard hold(lock_);
  if (dropped_ || failed_ || closed_) return Sent::Failed;
  const auto* bytes = static_cast<const uint8_t*>(message);
  size_t sent = 0;
  const bool wasEmpty = output_.empty();
  if (wasEmpty) {
    // The direct try: one non-blocking send, the rest (if any) waits for room.
    const int n = send(socket_, reinterpret_cast<const char*>(bytes), static_cast<int>(length), 0);
    if (n == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
      failed_ = true;
      return Sent::Failed;
    }
    if (n > 0) sent = static_cast<size_t>(n);
    if (sent == length) return Sent::Done;
  }
  // Overflow may come after part of the message has gone out, so the stream cannot go on and the
  // caller must drop the connection. With 65000 bytes queued, 600 more exceed 65536.
  if (output_.size() >= kOutputMessagesPerConnection ||
      outputBytes_ + length > kOutputBytesPerConnection)
    return Sent::Overflow;
  try {
    output_.emplace_back(bytes, bytes + length);
  } catch (const std::bad_alloc&) {
    return Sent::Overflow;
  }
  outputBytes_ += length;
  // The whole message is queued, including what was sent: if 300 of 1000 bytes went, frontSent_
  // starts at 300. With older output waiting, frontSent_ belongs to that front message and stays
  // untouched.
  if (wasEmpty) frontSent_ = sent;
  return wasEmpty ? Sent::Queued : Sent::Done;
}

void Connection::Drop() {
  std::lock_guard hold(lock_);
  if (dropped_ || closed_) return;
  dropped_ = true;
  input_.clear();
  output_.clear();
  outputBytes_ = frontSent_ = 0;
  // Shuts down but does not close, so the socket number stays reserved until Close.
  shutdown(socket_, SD_BOTH);
}

bool Connection::gone() {
  std::lock_guard hold(lock_);
  return dropped_ || failed_;
}

void Connection::Close() {
  std::lock_guard hold(lock_);
  // The destructor calls this too; a second closesocket could hit a reused number.
  if (closed_) return;
  closed_ = true;
  input_.clear();
  output_.clear();
  closesocket(socket_);
}

bool Connection::PushInput(std::span<const uint8_t> message, bool* first) {
  std::lock_guard hold(lock_);
  *first = false;
  // Never reports full here, so the reader does not pause for a queue that nobody will drain.
  if (dropped_ || failed_) return false;
  *first = input_.empty();
  if (*first) fresh_ = true;
  try {
    input_.emplace_back(message.begin(), message.end());
  } catch (const std::bad_alloc&) {
  }
  // The message that fills the queue is already stored; the bound holds because the caller then
  // stops reading.
  const bool full = input_.size() >= kInputMessagesPerConnection;
  if (full) waitingForDrain_ = true;
  return full;
}

// A dropped or failed connection also answers true, so a paused reader can go on to its end.
bool Connection::MayReadAgain() {
  std::lock_guard hold(lock_);
  return dropped_ || failed_ || input_.size() <= kInputResumeAt;
}

bool Connection::Flush() {
  std::lock_guard hold(lock_);
  // Nothing is left to write, which is not a socket failure.
  if (dropped_ || closed_) return true;
  if (failed_) return false;
  return WriteFrontLocked();
}

bool Connection::HasOutput() {
  std::lock_guard hold(lock_);
  return !output_.empty();
}

void Connection::LetGo() {
  std::lock_guard hold(lock_);
  letGo_ = true;
}

void ConnectionRegistry::Add(std::shared_ptr<Connection> c) {
  std::lock_guard hold(lock_);
  all_.push_back(std::move(c));
}

// Drops only the registry's reference; the connection lives on while another holder has one.
void ConnectionRegistry::Remove(const Connection* c) {
  std::lock_guard hold(lock_);
  std::erase_if(all_, [&](const std::shared_ptr<Connection>& e) { return e.get() == c; });
}

std::shared_ptr<Connection> ConnectionRegistry::Find(SOCKET s) {
  std::lock_guard hold(lock_);
  for (const auto& c : all_)
    if (c->socket() == s) return c;
  return nullptr;
}

// The copied pointers keep the connections alive while the caller works without the registry's
// lock.
std::vector<std::shared_ptr<Connection>> ConnectionRegistry::All() {
  std::lock_guard hold(lock_);
  return all_;
}

std::vector<std::shared_ptr<Connection>> ConnectionRegistry::TakeAll() {
  std::lock_guard hold(lock_);
  return std::exchange(all_, {});
}

}  // namespace nesknet
