// The layout table against the message structs, and the fixed-head check receivers use.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "link/channel0.h"
#include "link/data_channel.h"
#include "link/link_tag.h"
#include "link/message_layouts.h"
#include "link/notices.h"
#include "message_bytes.h"

namespace rgw::link {
namespace {

using test::Bytes;
using test::MessageBytes;

// Checks the lookup by channel and kind, the packing of the header word, the minimum-length check
// and the notice predicates against literal values. The expected rows are written out by hand, so
// a changed head size or length rule fails here until its row is changed too. Test messages come
// from `MessageBytes`, and the length check gets their length as a separate argument, so a cut
// message needs no shorter buffer.
TEST(Layouts, TableHoldsEveryMessageOnceWithItsHead) {
  struct Row {
    uint16_t channel, kind, head;
    LengthRule rule;
  };
  const Row rows[] = {
      {0, 1, 8, LengthRule::Fixed},          {0, 2, 8, LengthRule::Fixed},
      {0, 3, 8, LengthRule::Fixed},          {0, 4, 4, LengthRule::Fixed},
      {0, 5, 4, LengthRule::Fixed},          {0, 6, 16, LengthRule::Fixed},
      {0, 7, 8, LengthRule::Fixed},          {0, 8, 8, LengthRule::Fixed},
      {0, 9, 16, LengthRule::TitleTextList}, {0, 10, 8, LengthRule::Fixed},
      {0, 11, 12, LengthRule::Fixed},        {0, 12, 12, LengthRule::TextList},
      {0, 13, 12, LengthRule::Fixed},        {0, 14, 8, LengthRule::Fixed},
      {1, 1, 4, LengthRule::Fixed},          {1, 2, 16, LengthRule::Fixed},
      {1, 3, 26, LengthRule::DataReadForm},  {1, 4, 16, LengthRule::Fixed},
      {1, 5, 20, LengthRule::CountU16At6},   {1, 6, 12, LengthRule::CountU16At6},
      {1, 7, 4, LengthRule::Fixed},          {1, 8, 8, LengthRule::Fixed},
      {1, 9, 8, LengthRule::CountU32At4},    {1, 10, 8, LengthRule::Fixed},
      {1, 11, 12, LengthRule::CountU32At8},
  };
  // Equal counts, together with a successful lookup of each distinct row below, leave no room for
  // an extra table entry.
  EXPECT_EQ(AllLayouts().size(), std::size(rows));
  std::set<std::pair<uint16_t, uint16_t>> seen;
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "channel " << r.channel << " kind " << r.kind);
    const MessageLayout* l = FindLayout(r.channel, r.kind);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->head, r.head);
    EXPECT_EQ(l->rule, r.rule);
    // Guards the rows themselves: a pair listed twice could make the count match while some layout
    // went unchecked.
    EXPECT_TRUE(seen.insert({r.channel, r.kind}).second);
  }
  // Just outside the ranges: kinds start at 1, channel 0 ends at 14 and channel 1 at 11.
  EXPECT_EQ(FindLayout(0, 0), nullptr);
  EXPECT_EQ(FindLayout(0, 15), nullptr);
  EXPECT_EQ(FindLayout(1, 12), nullptr);
  EXPECT_EQ(FindLayout(2, 1), nullptr);
}

TEST(Layouts, HeaderWordPutsKindLowAndChannelHigh) {
  EXPECT_EQ(HeaderWord(1, 9), 0x00010009u);
  EXPECT_EQ(KindOf(0x00010009u), 9);
  EXPECT_EQ(ChannelOf(0x00010009u), 1);
  const Bytes hello = MessageBytes(0, 1).U32(0);
  EXPECT_EQ(hello, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  LinkHeader h{};
  // The bytes are 09 00 01 00, so the struct must hold the kind in its first two bytes and the
  // channel in the next two.
  std::memcpy(&h, MessageBytes(1, 9).b.data(), 4);
  EXPECT_EQ(h.kind, 9);
  EXPECT_EQ(h.channel, 1);
}

TEST(Layouts, FixedHeadCheckDropsShortMessages) {
  struct Case {
    Bytes message;
    size_t length;
    bool ok;
  } cases[] = {
      {MessageBytes(0, 1).U32(5), 8, true},
      {MessageBytes(0, 1).U32(5), 7, false},          // hello cut inside its mask
      {MessageBytes(0, 4), 4, true},                  // bye is the header alone
      {MessageBytes(0, 4), 3, false},                 // no whole header
      {MessageBytes(0, 9).U32(0).U32(0).U32(1), 12, false},  // menu open without its itemCount
      {MessageBytes(1, 3).Fill(22), 26, true},        // the tools' DataRead
      {MessageBytes(1, 3).Fill(20), 24, false},
      {MessageBytes(7, 99), 4, true},                 // unknown layouts need only a header
  };
  // The length decides, not the vector's size: the second case holds 8 bytes but passes 7. The
  // read cases count the 4 header bytes, so 4 + 22 = 26 just reaches the head.
  for (const auto& c : cases) EXPECT_EQ(HasFixedHead(c.message.data(), c.length), c.ok);
  // Length 8 would cover a hello, so only the null pointer can cause the refusal.
  EXPECT_FALSE(HasFixedHead(nullptr, 8));
}

TEST(Notices, OnlyTheExactNoticesCount) {
  EXPECT_TRUE(IsConnectNotice(0, 0xFFFF));
  EXPECT_TRUE(IsConnectNotice(0, 0xFFFE));
  EXPECT_FALSE(IsConnectNotice(1, 0xFFFF));  // a data-channel kind with bit 15 set
  EXPECT_FALSE(IsConnectNotice(0, 0x8002));
  EXPECT_TRUE(IsClosedNotice(0, 0, 0, nullptr));
  int x = 0;
  EXPECT_FALSE(IsClosedNotice(0, 0, 0, &x));
  // Kind 0 on channel 0 collides as well as the connect values, while the same kind on channel 1
  // does not.
  EXPECT_TRUE(CollidesWithNotice(0, 0));
  EXPECT_TRUE(CollidesWithNotice(0, 0xFFFE));
  EXPECT_FALSE(CollidesWithNotice(1, 0));
  EXPECT_FALSE(CollidesWithNotice(0, 2));
  static_assert(LinkTag != 0);
}

}  // namespace
}  // namespace rgw::link
