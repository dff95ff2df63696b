// The stream framer of TCP connections, shared by the server and the client library.
#include "link/stream_framer.h"

#include <algorithm>
#include <cstring>

#include "link/data_channel.h"

namespace rgw::link {

// Cuts a TCP byte stream into messages inside one buffer, where start_ and end_ bound the bytes
// not yet consumed. A reader gets room from FreeSpace, reports what it wrote with Commit, then
// calls Next until nothing comes back. Oversized messages are dropped as their bytes arrive, with
// skipBytes_ or skipList_ carrying the drop across calls. A returned span points into the buffer,
// so it must be used before FreeSpace or Append moves the bytes.
void StreamFramer::Reset() {
  start_ = end_ = 0;
  skipBytes_ = 0;
  skipList_.reset();
  skipped_ = 0;
  readTail_ = false;
  incompleteSince_.reset();
}

void StreamFramer::Compact() {
  if (start_ == 0) return;
  std::memmove(buffer_, buffer_ + start_, end_ - start_);
  end_ -= start_;
  start_ = 0;
}

std::span<uint8_t> StreamFramer::FreeSpace() {
  Compact();
  return {buffer_ + end_, std::min(Capacity - end_, ReceiveChunk)};
}

void StreamFramer::Commit(size_t count) { end_ += std::min(count, Capacity - end_); }

size_t StreamFramer::Append(const void* data, size_t count) {
  auto room = FreeSpace();
  const size_t n = std::min(room.size(), count);
  std::memcpy(room.data(), data, n);
  Commit(n);
  return n;
}

std::optional<std::span<const uint8_t>> StreamFramer::Next() {
  for (;;) {
    if (skipBytes_ > 0) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(skipBytes_, Buffered()));
      Discard(n);
      skipBytes_ -= n;
      if (skipBytes_ > 0) return std::nullopt;
    }
    if (skipList_) {
      bool ended = false;
      while (!ended && start_ < end_) ended = skipList_->Feed(buffer_[start_++]);
      if (!ended) return std::nullopt;
      skipList_.reset();
    }
    if (readTail_) {
      if (Buffered() < 2) return std::nullopt;
      // Low byte first: FF FF gives 0xFFFF and is dropped as a tail, while 05 00 gives 5 and stays
      // as the start of the next message.
      const uint32_t high = buffer_[start_] | buffer_[start_ + 1] << 8;
      if (high == 0 || high == 0xFFFF) Discard(2);  // no message starts with kind 0 or 0xFFFF
      readTail_ = false;
    }
    const std::span<const uint8_t> held(buffer_ + start_, Buffered());
    const Measure m = MeasureMessage(held);
    switch (m.status) {
      case Measure::Status::NeedMore:
        return std::nullopt;
      case Measure::Status::OverLimit: {
        // Start the scan again from the message's own start and drop it as it goes.
        const uint32_t word = ReadHeaderWord(held.data());
        const MessageLayout* l = FindLayout(ChannelOf(word), KindOf(word));
        skipList_.emplace(l->rule == LengthRule::TitleTextList ? 2 : 1);
        Discard(l->head);
        ++skipped_;
        continue;
      }
      case Measure::Status::Known:
        if (m.length > MaxMessageLength) {
          // Nothing is consumed yet; the next pass drops what is held. With 300 bytes held, the
          // length minus 300 is left for later calls.
          skipBytes_ = m.length;
          ++skipped_;
          continue;
        }
        if (m.length > held.size()) return std::nullopt;
        Discard(static_cast<size_t>(m.length));
        readTail_ = m.length == DataReadToolLength && ReadHeaderWord(held.data()) ==
                                                        HeaderWord(DataChannel, DataRead::Kind);
        return held.first(static_cast<size_t>(m.length));
    }
  }
}

std::optional<std::span<const uint8_t>> StreamFramer::Next(uint32_t nowMs) {
  if (auto message = Next()) {
    incompleteSince_.reset();
    return message;
  }
  if (!Incomplete()) {
    incompleteSince_.reset();
    return std::nullopt;
  }
  // The wait starts at the first call that finds a message incomplete; further bytes do not
  // restart it, only a completed message does.
  if (!incompleteSince_) incompleteSince_ = nowMs;
  // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFFB to 5 gives 10.
  if (nowMs - *incompleteSince_ < IncompleteWaitMs) return std::nullopt;
  incompleteSince_.reset();
  return TakeIncomplete();
}

std::optional<uint32_t> StreamFramer::UntilIncompleteExpires(uint32_t nowMs) const {
  if (!incompleteSince_ || !Incomplete()) return std::nullopt;
  const uint32_t waited = nowMs - *incompleteSince_;
  // 0 means the wait is already over; no value means that none is running.
  return waited >= IncompleteWaitMs ? 0 : IncompleteWaitMs - waited;
}

std::optional<std::span<const uint8_t>> StreamFramer::TakeIncomplete() {
  readTail_ = false;
  if (skipBytes_ > 0 || skipList_) {  // the rest of an oversized message never came
    skipBytes_ = 0;
    skipList_.reset();
    return std::nullopt;
  }
  // Everything held belongs to the incomplete front message.
  const std::span<const uint8_t> held(buffer_ + start_, Buffered());
  // Consuming only moves the bounds, so the returned span still shows the partial message.
  Discard(held.size());
  if (held.empty()) return std::nullopt;
  return held;
}

}  // namespace rgw::link
