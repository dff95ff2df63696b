// Cuts the byte stream of one TCP connection back into link messages. Received bytes go
// into the framer's own bounded buffer; complete messages come off its front by the length
// that their header and fields give. A message of an unknown layout is everything buffered;
// a message over MaxMessageLength is skipped whole, so that the stream stays in step.
// A message that stays incomplete for IncompleteWaitMs is taken as what came of it: one short
// message cannot make the requests after it its own bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "link/link_header.h"
#include "link/message_layouts.h"

namespace rgw::link {

class StreamFramer {
 public:
  // Room for one partial message below the limit and one full receive.
  static constexpr size_t Capacity = 2 * MaxMessageLength;
  // The most a receiver takes in one receive call.
  static constexpr size_t ReceiveChunk = MaxMessageLength;

  // Where the next receive may write (at most ReceiveChunk bytes, never empty after Next()
  // returned nothing); then Commit the count received.
  std::span<uint8_t> FreeSpace();
  void Commit(size_t count);
  // Copies as much of data as fits; returns the count taken.
  size_t Append(const void* data, size_t count);

  // The next complete message, valid until the next call on this framer.
  std::optional<std::span<const uint8_t>> Next();

  // How long the front message may stay incomplete before it is taken as it is.
  static constexpr uint32_t IncompleteWaitMs = 250;
  // As Next(), with the time of the call (a millisecond tick count): the wait of an incomplete
  // front message starts at the first call that finds it incomplete, and once it has lasted
  // IncompleteWaitMs the bytes received of it are given as one message (fields beyond them
  // are the receiver's to count as 0); the rest of an oversized message being skipped is
  // given up instead, and framing goes on with the next bytes.
  std::optional<std::span<const uint8_t>> Next(uint32_t nowMs);
  // Milliseconds from nowMs until the wait of an incomplete front message ends (0 when it has
  // ended); nullopt when nothing waits.
  std::optional<uint32_t> UntilIncompleteExpires(uint32_t nowMs) const;
  // True while the front holds part of a message (or the rest of a skipped one is to come).
  bool Incomplete() const { return Buffered() > 0 || skipBytes_ > 0 || skipList_.has_value(); }

  size_t Buffered() const { return end_ - start_; }
  uint32_t SkippedCount() const { return skipped_; }
  void Reset();

 private:
  void Compact();
  void Discard(size_t count) { start_ += count; }
  std::optional<std::span<const uint8_t>> TakeIncomplete();

  uint8_t buffer_[Capacity];
  size_t start_ = 0;
  size_t end_ = 0;
  uint64_t skipBytes_ = 0;                  // rest of an oversized message of known length
  std::optional<TextListScanner> skipList_;  // rest of an oversized text list
  uint32_t skipped_ = 0;
  bool readTail_ = false;  // a DataRead went on as 26 bytes; drop a 32-bit index's high half
  std::optional<uint32_t> incompleteSince_;  // when the front message was first found incomplete
};

}  // namespace rgw::link
