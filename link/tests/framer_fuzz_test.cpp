// Seeded, bounded fuzzing of the stream framer: random valid streams cut at random places
// come back message for message (oversized ones skipped); random and mangled streams never
// give a message outside the limits, never overflow the buffer and never stall the receiver.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "link/channel0.h"
#include "link/data_channel.h"
#include "link/stream_framer.h"
#include "message_bytes.h"

namespace rgw::link {
namespace {

using test::Bytes;
using test::MessageBytes;

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
  uint32_t Word() { return static_cast<uint32_t>(rng_()); }
  std::string Text(size_t maxLen) {
    std::string t(Below(static_cast<uint32_t>(maxLen)) + 1, ' ');
    for (auto& ch : t) ch = static_cast<char>(1 + Below(255));
    return t;
  }
  // A count that is usually small and now and then pushes the message past the limit.
  uint32_t Count(uint32_t small, uint32_t large) { return Below(12) == 0 ? Below(large) : Below(small); }

  // One message of a known layout, random in its fields, in the form senders put on the wire.
  Bytes Message() {
    const auto layouts = AllLayouts();
    const MessageLayout& l = layouts[Below(static_cast<uint32_t>(layouts.size()))];
    MessageBytes m(l.channel, l.kind);
    switch (l.rule) {
      case LengthRule::Fixed:
        for (size_t i = 4; i < l.head; i += 4) m.U32(Word());
        break;
      case LengthRule::DataReadForm:
        m.U16(1).U16(0).U32(Word()).U32(Word()).U32(Word()).U32(Word()).U16(Word());
        break;
      case LengthRule::CountU16At6: {
        const uint32_t n = Count(300, 3000);
        m.U16(Word()).U16(n);
        for (size_t i = 8; i < l.head; i += 4) m.U32(Word());
        m.Fill(n, static_cast<uint8_t>(Word()));
        break;
      }
      case LengthRule::CountU32At4: {
        const uint32_t n = Count(512, 3000);
        m.U32(n).Fill(n, static_cast<uint8_t>(Word()));
        break;
      }
      case LengthRule::CountU32At8: {
        const std::string t = Text(Below(12) == 0 ? 2000 : 200);
        m.U32(Word()).U32(static_cast<uint32_t>(t.size() + 1)).Text(t);
        break;
      }
      case LengthRule::TextList:
      case LengthRule::TitleTextList: {
        for (size_t i = 4; i < l.head; i += 4) m.U32(Word());
        const size_t bodyMax = Below(12) == 0 ? 400 : 40;
        if (l.rule == LengthRule::TitleTextList) m.Text(Below(3) == 0 ? "" : Text(bodyMax));
        m.Text(Below(4) == 0 ? "" : Text(bodyMax));
        for (uint32_t i = Below(11); i > 0; --i) m.Text(Text(bodyMax));
        m.Text("");
        break;
      }
    }
    return m;
  }

 private:
  std::mt19937 rng_;
};

// Feeds the stream through FreeSpace/Commit in random chunk sizes, as a receive loop does.
template <typename OnMessage>
void Receive(StreamFramer& f, const Bytes& stream, Generator& g, OnMessage on) {
  for (size_t at = 0; at < stream.size();) {
    auto room = f.FreeSpace();
    ASSERT_FALSE(room.empty()) << "the framer holds " << f.Buffered() << " bytes and takes no more";
    const size_t n = std::min({room.size(), stream.size() - at, size_t{1} + g.Below(1000)});
    std::copy_n(stream.begin() + at, n, room.begin());
    f.Commit(n);
    at += n;
    ASSERT_LE(f.Buffered(), StreamFramer::Capacity);
    while (auto m = f.Next()) on(*m);
  }
}

TEST(FramerFuzz, RandomValidStreamsComeBackMessageForMessage) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Generator g(seed);
    Bytes stream;
    std::vector<Bytes> expected;
    uint32_t oversized = 0;
    for (int i = 0; i < 300; ++i) {
      Bytes m = g.Message();
      stream.insert(stream.end(), m.begin(), m.end());
      if (m.size() > MaxMessageLength)
        ++oversized;
      else
        expected.push_back(std::move(m));
    }
    StreamFramer f;
    std::vector<Bytes> got;
    Receive(f, stream, g, [&](std::span<const uint8_t> m) { got.emplace_back(m.begin(), m.end()); });
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "message " << i;
    EXPECT_EQ(f.SkippedCount(), oversized);
    EXPECT_EQ(f.Buffered(), 0u);
  }
}

TEST(FramerFuzz, RandomAndMangledStreamsStayWithinLimits) {
  for (uint32_t seed = 100; seed < 160; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Generator g(seed);
    Bytes stream;
    while (stream.size() < 60000) {
      Bytes piece;
      switch (g.Below(3)) {
        case 0:  // random bytes
          piece.resize(1 + g.Below(64));
          for (auto& b : piece) b = static_cast<uint8_t>(g.Word());
          break;
        case 1: {  // a valid message cut short
          piece = g.Message();
          piece.resize(g.Below(static_cast<uint32_t>(piece.size())));
          break;
        }
        default: {  // a valid message with a flipped byte
          piece = g.Message();
          piece[g.Below(static_cast<uint32_t>(piece.size()))] ^= static_cast<uint8_t>(1 + g.Below(255));
        }
      }
      stream.insert(stream.end(), piece.begin(), piece.end());
    }
    StreamFramer f;
    Receive(f, stream, g, [&](std::span<const uint8_t> m) {
      ASSERT_GE(m.size(), 4u);
      ASSERT_LE(m.size(), MaxMessageLength);
      ASSERT_TRUE(HasFixedHead(m.data(), m.size()));
    });
    EXPECT_LE(f.Buffered(), StreamFramer::Capacity);
  }
}

}  // namespace
}  // namespace rgw::link
