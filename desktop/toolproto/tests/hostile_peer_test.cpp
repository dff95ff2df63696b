// A hostile peer: replies whose length fields claim more than they carry, replies that carry
// more than the receive area holds, and unrelated messages before (or instead of) the reply.
// The receive and send areas sit between guard bytes that must stay untouched, and no
// request may count as answered by a message that is not its reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "block_layouts.h"
#include "layer_fixture.h"

namespace rgw::toolproto::test {
namespace {

constexpr size_t Guard = 64;
constexpr uint8_t GuardByte = 0xC7;
constexpr size_t RxSize = 520;  // the smallest receive area the layer supports for full replies
constexpr size_t TxSize = 532;

struct GuardedArea {
  std::array<uint8_t, Guard + RxSize + Guard> rx;
  std::array<uint8_t, Guard + TxSize + Guard> tx;
  GuardedArea() {
    rx.fill(GuardByte);
    tx.fill(GuardByte);
  }
  std::span<uint8_t> Rx() { return std::span(rx).subspan(Guard, RxSize); }
  std::span<uint8_t> Tx() { return std::span(tx).subspan(Guard, TxSize); }
  static bool Intact(const uint8_t* from, size_t n) {
    return std::all_of(from, from + n, [](uint8_t b) { return b == GuardByte; });
  }
  bool GuardsIntact() const {
    return Intact(rx.data(), Guard) && Intact(rx.data() + Guard + RxSize, Guard) && Intact(tx.data(), Guard) &&
           Intact(tx.data() + Guard + TxSize, Guard);
  }
};

class HostilePeerTest : public TransportTest {};

TEST_P(HostilePeerTest, LengthFieldsClaimingMoreThanSentNeverOverflow) {
  GuardedArea area;
  LinkToDouble link(GetParam(), {"--hostile", "oversize-claim"}, RemoteToolProfile, area.Rx(), area.Tx());
  ASSERT_TRUE(link.sim().ok());
  NetFunctions& net = link.net();
  ASSERT_TRUE(link.Open());
  const bool read = net.ReadBlock(1, 0, 256, ServiceSettingsKey.key0, ServiceSettingsKey.key1, 0);
  if (GetParam() == Transport::Window) {
    // One WM_COPYDATA is one message: the copy is bounded by what it carries.
    ASSERT_TRUE(read);
    EXPECT_EQ(net.ReplyData().size(), 256u);
    EXPECT_EQ(Word(net.ReplyData(), TimersOffset), 60);
    ASSERT_TRUE(net.RequestText(1));
    EXPECT_EQ(net.ReplyText(), "Aircraft\\b737_800");
  } else {
    // On TCP the claimed length is the message's length: the stream never completes it, and
    // the request runs out of time instead of being taken as answered.
    EXPECT_FALSE(read);
    EXPECT_EQ(net.LinkState(), NoLink);
  }
  EXPECT_TRUE(area.GuardsIntact());
}

TEST_P(HostilePeerTest, RepliesLargerThanTheReceiveAreaAreCut) {
  GuardedArea area;
  LinkToDouble link(GetParam(), {"--hostile", "oversize-data"}, RemoteToolProfile, area.Rx(), area.Tx());
  ASSERT_TRUE(link.sim().ok());
  NetFunctions& net = link.net();
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(net.ReadBlock(1, 0, 256, ServiceSettingsKey.key0, ServiceSettingsKey.key1, 0));
  EXPECT_EQ(net.ReplyData().size(), RxSize);
  EXPECT_TRUE(std::all_of(net.ReplyData().begin(), net.ReplyData().end(), [](uint8_t b) { return b == 0x5A; }));
  ASSERT_TRUE(net.RequestText(2));
  EXPECT_EQ(net.ReplyText(), std::string(RxSize - 9, 'X'));  // which, length, text and its NUL
  uint32_t lengthWithNul = 0;
  std::memcpy(&lengthWithNul, net.RxBuffer().data() + 4, 4);
  EXPECT_EQ(lengthWithNul, RxSize - 8);
  EXPECT_TRUE(area.GuardsIntact());
  // A write whose data does not fit the send area is refused unsent.
  const size_t sent = link.sim().DataRequests().size();
  EXPECT_FALSE(net.WriteBlock(0, TxSize - 19, DoorProfileKey.key0, DoorProfileKey.key1, 0));
  EXPECT_EQ(link.sim().DataRequests().size(), sent);
  EXPECT_TRUE(area.GuardsIntact());
}

TEST_P(HostilePeerTest, UnrelatedMessagesDoNotAnswerARequest) {
  LinkToDouble link(GetParam(), {"--hostile", "unrelated"});
  ASSERT_TRUE(link.sim().ok());
  NetFunctions& net = link.net();
  ASSERT_TRUE(link.Open());
  // Before each reply: a welcome, a menu notice and a reply of another kind ("EVIL"/"evil").
  ASSERT_TRUE(net.ReadBlock(0, FSVersionIDOffset, 2, 0, 0, 0));
  ASSERT_EQ(net.ReplyData().size(), 2u);
  EXPECT_EQ(Word(net.ReplyData(), 0), 0x901);
  EXPECT_EQ(net.LinkState(), LinkWelcomedAgain);  // the later welcome
  ASSERT_TRUE(net.RequestText(1));
  EXPECT_EQ(net.ReplyText(), "Aircraft\\b737_800");
  ASSERT_TRUE(net.Attach());
  EXPECT_TRUE(net.Attached());
  net.PlaceWord(1);
  ASSERT_TRUE(net.WriteBlock(0, 2, RemoteMenuKey.key0, RemoteMenuKey.key1, 0));
  EXPECT_EQ(net.ReplyResult(), 0);
}

TEST_P(HostilePeerTest, OnlyUnrelatedMessagesMeanNoReply) {
  LinkToDouble link(GetParam(), {"--hostile", "unrelated-only"});
  ASSERT_TRUE(link.sim().ok());
  NetFunctions& net = link.net();
  ASSERT_TRUE(link.Open());
  // A status request that got an unrelated data reply, and a result left from an earlier
  // request, must not make it a success.
  EXPECT_FALSE(net.Attach());
  EXPECT_FALSE(net.Attached());
  EXPECT_EQ(net.LinkState(), NoLink);
  ASSERT_TRUE(link.Open());
  net.PlaceWord(1);
  EXPECT_FALSE(net.WriteBlock(0, 2, RemoteMenuKey.key0, RemoteMenuKey.key1, 0));
  EXPECT_NE(net.ReplyResult(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, HostilePeerTest, testing::Values(Transport::Window, Transport::Tcp),
                         TransportName);

}  // namespace
}  // namespace rgw::toolproto::test
