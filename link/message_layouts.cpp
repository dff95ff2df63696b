// The table of link message layouts and the length measurement of a message at the front of
// a TCP receive buffer.
#include "link/message_layouts.h"

#include <array>

#include "link/channel0.h"
#include "link/data_channel.h"
#include "link/link_header.h"

namespace rgw::link {
namespace {

// Works out how long a link message is from its first bytes. A constant table gives each known
// pair of channel and kind its fixed head and a rule for what follows, and FindLayout searches it
// from the front. HasFixedHead uses it to vet a received message before its fields are read,
// MeasureMessage to find where the front message of a stream buffer ends. Both let a message of
// unknown layout through.
template <typename M>
constexpr MessageLayout Layout(uint16_t channel, LengthRule rule = LengthRule::Fixed) {
  return {channel, M::Kind, static_cast<uint16_t>(sizeof(M)), rule};
}

// DataRead is entered by hand because Layout would take its head from sizeof, 28, and a 26-byte
// request would then wait for two bytes that may never come.
constexpr std::array kLayouts = {
    Layout<LinkHello>(LinkChannel),
    Layout<LinkWelcome>(LinkChannel),
    Layout<LinkUnsubscribe>(LinkChannel),
    Layout<LinkBye>(LinkChannel),
    Layout<LinkInfo>(LinkChannel),
    Layout<LinkInfoReply>(LinkChannel),
    Layout<LinkWindowOpen>(LinkChannel),
    Layout<LinkWindowReply>(LinkChannel),
    Layout<LinkMenuOpen>(LinkChannel, LengthRule::TitleTextList),
    Layout<LinkMenuOpenReply>(LinkChannel),
    Layout<LinkMenuSelect>(LinkChannel),
    Layout<LinkMenuText>(LinkChannel, LengthRule::TextList),
    Layout<LinkMenuControl>(LinkChannel),
    Layout<LinkMenuStatus>(LinkChannel),
    Layout<DataAttach>(DataChannel),
    Layout<PVS>(DataChannel),
    MessageLayout{DataChannel, DataRead::Kind, DataReadToolLength, LengthRule::DataReadForm},
    Layout<DataReadSelected>(DataChannel),
    Layout<DataWrite>(DataChannel, LengthRule::CountU16At6),
    Layout<DataWriteSelected>(DataChannel, LengthRule::CountU16At6),
    Layout<DataDetach>(DataChannel),
    Layout<DataStatus>(DataChannel),
    Layout<DataReply>(DataChannel, LengthRule::CountU32At4),
    Layout<DataGetText>(DataChannel),
    Layout<DataTextReply>(DataChannel, LengthRule::CountU32At8),
};

uint32_t ReadU16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8;
}
uint32_t ReadU32(std::span<const uint8_t> b, size_t at) { return ReadHeaderWord(b.data() + at); }

Measure NeedMore() { return {Measure::Status::NeedMore, 0}; }
Measure Known(uint64_t n) { return {Measure::Status::Known, n}; }

}  // namespace

const MessageLayout* FindLayout(uint16_t channel, uint16_t kind) {
  for (const auto& l : kLayouts)
    if (l.channel == channel && l.kind == kind) return &l;
  return nullptr;
}

std::span<const MessageLayout> AllLayouts() { return kLayouts; }

// Vouches for the fixed head only. A DataWrite of 20 bytes with a count of 8 passes, and so does a
// 26-byte DataRead, which lacks the upper half of index.
bool HasFixedHead(const void* message, size_t length) {
  if (message == nullptr || length < sizeof(LinkHeader)) return false;
  const uint32_t word = ReadHeaderWord(message);
  const MessageLayout* l = FindLayout(ChannelOf(word), KindOf(word));
  return l == nullptr || length >= l->head;
}

Measure MeasureMessage(std::span<const uint8_t> b) {
  if (b.size() < sizeof(LinkHeader)) return NeedMore();
  const uint32_t word = ReadU32(b, 0);
  const MessageLayout* l = FindLayout(ChannelOf(word), KindOf(word));
  if (l == nullptr) return Known(b.size());
  // The rules below read counts at bytes 4, 6 and 8, which lie inside the heads of the layouts
  // that use them, so this test also keeps those reads within the buffer.
  if (b.size() < l->head) return NeedMore();
  switch (l->rule) {
    case LengthRule::Fixed:
      return Known(l->head);
    case LengthRule::DataReadForm:
      // The 28-byte form carries the high half of a 32-bit index at 26: 0 for an index of 0
      // and up, 0xFFFF for a small negative one. No message starts with kind 0 or 0xFFFF, so
      // those two bytes cannot be the start of the next message.
      if (b.size() >= sizeof(DataRead)) {
        const uint32_t high = ReadU16(b, DataReadToolLength);
        if (high == 0 || high == 0xFFFF) return Known(sizeof(DataRead));
      }
      // Also the answer when just 26 or 27 bytes are buffered, so the last two bytes of a 28-byte
      // form can still arrive after the message was measured.
      return Known(DataReadToolLength);
    case LengthRule::CountU16At6:
      return Known(uint64_t{l->head} + ReadU16(b, 6));
    case LengthRule::CountU32At4:
      // The sum is 64-bit because the count comes from the sender: 8 + 0xFFFFFFFF would wrap to 7
      // in 32 bits.
      return Known(uint64_t{l->head} + ReadU32(b, 4));
    case LengthRule::CountU32At8:
      return Known(uint64_t{l->head} + ReadU32(b, 8));
    case LengthRule::TextList:
    case LengthRule::TitleTextList: {
      // The scan restarts behind the head on each call. With one leading text, the bytes A 0 B 0 0
      // end at the fifth: the first NUL closes the header text, the second closes B, the third is
      // the empty text.
      TextListScanner scan(l->rule == LengthRule::TitleTextList ? 2 : 1);
      for (size_t i = l->head; i < b.size(); ++i)
        if (scan.Feed(b[i])) return Known(i + 1);
      return b.size() > MaxMessageLength ? Measure{Measure::Status::OverLimit, 0} : NeedMore();
    }
  }
  return Known(b.size());
}

}  // namespace rgw::link
