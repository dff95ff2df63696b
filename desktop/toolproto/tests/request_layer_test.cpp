// The request layer against the simulator-side double, over the window link and over TCP:
// the exact bytes of each request, the replies in the receive buffer, the link states and
// the reply wait.
#include <gtest/gtest.h>

#include "block_layouts.h"
#include "layer_fixture.h"
#include "port_text.h"

namespace rgw::toolproto::test {
namespace {

class RequestLayerTest : public TransportTest {};

TEST_P(RequestLayerTest, RequestsGoOutByteForByteAndRepliesLandInTheBuffer) {
  LinkToDouble link(GetParam(), {});
  ASSERT_TRUE(link.sim().ok());
  NetFunctions& net = link.net();
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(net.LinkState(), link.ExpectedState());
  EXPECT_TRUE(net.ReplyArrived());

  // FSVersionID: SystemVars offset 74, 2 bytes.
  ASSERT_TRUE(net.ReadBlock(0, FSVersionIDOffset, 2, 0, 0, 0));
  ASSERT_EQ(net.ReplyData().size(), 2u);
  EXPECT_EQ(Word(net.ReplyData(), 0), 0x901);
  EXPECT_EQ(net.ReplyResult(), 0);

  // The remote menu's head.
  ASSERT_TRUE(net.ReadBlock(1, 0, 12, RemoteMenuKey.key0, RemoteMenuKey.key1, 0));
  ASSERT_EQ(net.ReplyData().size(), 12u);
  EXPECT_EQ(Word(net.ReplyData(), 4), 1);  // change counter

  // The save command: -200 at TxBuffer[20], 2 bytes at offset 6 of ServiceCommand.
  net.PlaceWord(SaveSettingsCommand);
  ASSERT_TRUE(net.WriteBlock(CommandWordOffset, 2, ServiceCommandKey.key0, ServiceCommandKey.key1, 0));

  ASSERT_TRUE(net.RequestText(1));
  EXPECT_EQ(net.ReplyText(), "Aircraft\\b737_800");
  uint32_t lengthWithNul = 0;
  std::memcpy(&lengthWithNul, net.RxBuffer().data() + 4, 4);
  EXPECT_EQ(lengthWithNul, 18u);
  EXPECT_EQ(net.RxBuffer()[0], 1);  // which

  ASSERT_TRUE(net.Attach());
  EXPECT_TRUE(net.Attached());
  ASSERT_TRUE(net.Detach());
  EXPECT_FALSE(net.Attached());

  const std::vector<Bytes> expected = {
      Hex("03000100 0000 0000 4a000000 02000000 00000000 00000000 0000"),
      Hex("03000100 0100 0000 00000000 0c000000 05f00400 01000000 0000"),
      Hex("05000100 0600 0200 00000400 01000000 00000000 38ff"),
      Hex("0a000100 01000000"),
      Hex("01000100"),
      Hex("07000100"),
  };
  EXPECT_EQ(link.sim().DataRequests(), expected);
  const auto log = link.sim().Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().bytes, Hex("01000000 00000000"));  // NeskCli's hello
  for (const auto& r : log) EXPECT_EQ(r.transport, GetParam() == Transport::Window ? 1 : 2);

  EXPECT_TRUE(net.CloseLink());
  EXPECT_EQ(net.LinkState(), NoLink);
}

TEST_P(RequestLayerTest, StatusRepliesAndFailedRequests) {
  LinkToDouble link(GetParam(), {"--refuse", "7", "--no-scenery-blocks"});
  ASSERT_TRUE(link.sim().ok());
  NetFunctions& net = link.net();
  ASSERT_TRUE(link.Open());

  // A block the scenery has not created: -3, false, nothing in the reply.
  EXPECT_FALSE(net.ReadBlock(1, 0, 256, ServiceSettingsKey.key0, ServiceSettingsKey.key1, 0));
  EXPECT_EQ(net.ReplyResult(), -3);
  EXPECT_TRUE(net.ReplyData().empty());
  // A text the channel does not know: -1.
  EXPECT_FALSE(net.RequestText(3));
  EXPECT_EQ(net.ReplyResult(), -1);
  // A detach answered -1 still clears the attachment, and returns true.
  ASSERT_TRUE(net.Attach());
  EXPECT_TRUE(net.Attached());
  EXPECT_TRUE(net.Detach());
  EXPECT_EQ(net.ReplyResult(), -1);
  EXPECT_FALSE(net.Attached());
  // The double still counts this client as the holder: a second attach is refused.
  EXPECT_FALSE(net.Attach());
  EXPECT_EQ(net.ReplyResult(), -1);
  EXPECT_FALSE(net.Attached());
  // The link stays up through refusals.
  EXPECT_EQ(net.LinkState(), link.ExpectedState());

  // The door geometry image into DoorProfile, without an attachment, and read back.
  for (int i = 0; i < 92; ++i) net.TxBuffer()[20 + i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(net.WriteBlock(0, 92, DoorProfileKey.key0, DoorProfileKey.key1, 0));
  ASSERT_TRUE(net.ReadBlock(1, 0, 1000, DoorProfileKey.key0, DoorProfileKey.key1, 0));
  ASSERT_EQ(net.ReplyData().size(), 512u);  // at most 512 bytes a reply
  for (int i = 0; i < 92; ++i) ASSERT_EQ(net.ReplyData()[i], i + 1);
}

TEST_P(RequestLayerTest, NoReplyGivesFalseAfterTheLimitAndDropsTheLink) {
  LinkToDouble link(GetParam(), {"--silent", "3"});
  ASSERT_TRUE(link.sim().ok());
  NetFunctions& net = link.net();
  ASSERT_TRUE(link.Open());
  EXPECT_FALSE(net.ReadBlock(0, FSVersionIDOffset, 2, 0, 0, 0));
  EXPECT_EQ(net.LinkState(), NoLink);
  EXPECT_TRUE(net.ReplyArrived());
  // Without a link every request returns false at once, unsent.
  const size_t sent = link.sim().DataRequests().size();
  EXPECT_FALSE(net.RequestText(1));
  EXPECT_FALSE(net.Attach());
  EXPECT_EQ(link.sim().DataRequests().size(), sent);
  // The watchdog's reconnect: NeskCli keeps its link and gives the notice again.
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(net.LinkState(), link.ExpectedState());
  EXPECT_TRUE(net.RequestText(2));
  EXPECT_EQ(net.ReplyText(), "Boeing 737-800 RGW");
}

TEST_P(RequestLayerTest, TheLinkClosingDuringAWaitEndsItUnanswered) {
  LinkToDouble link(GetParam(), {"--bye-on", "3"}, ConfigToolProfile);
  ASSERT_TRUE(link.sim().ok());
  NetFunctions& net = link.net();
  ASSERT_TRUE(link.Open());
  EXPECT_FALSE(net.ReadBlock(0, FSVersionIDOffset, 2, 0, 0, 0));
  EXPECT_EQ(net.LinkState(), NoLink);
  EXPECT_TRUE(net.ReplyArrived());
  // NeskCli's link ended with the bye (a reply time-out would have kept it): reopening makes a
  // new link with a new hello.
  ASSERT_TRUE(link.Open());
  size_t hellos = 0;
  for (const auto& r : link.sim().Log()) hellos += r.bytes == Hex("01000000 00000000");
  EXPECT_EQ(hellos, 2u);
  EXPECT_TRUE(net.RequestText(1));
}

TEST_P(RequestLayerTest, ALateReplyWithinTheLimitIsTaken) {
  LinkToDouble link(GetParam(), {"--late", "300"});
  ASSERT_TRUE(link.sim().ok());
  NetFunctions& net = link.net();
  ASSERT_TRUE(link.Open());
  ASSERT_TRUE(net.ReadBlock(0, FSVersionIDOffset, 2, 0, 0, 0));
  EXPECT_EQ(Word(net.ReplyData(), 0), 0x901);
}

TEST_P(RequestLayerTest, SaveHandshakeWordAsTheSceneryAnswersIt) {
  for (bool answered : {true, false}) {
    std::vector<std::string> words = {"--fs-version", "0xA01"};
    if (answered) words.push_back("--answer-save");
    LinkToDouble link(GetParam(), words, ConfigToolProfile);
    ASSERT_TRUE(link.sim().ok());
    NetFunctions& net = link.net();
    ASSERT_TRUE(link.Open());
    ASSERT_TRUE(net.ReadBlock(0, FSVersionIDOffset, 2, 0, 0, 0));
    EXPECT_EQ(Word(net.ReplyData(), 0), 0xA01);
    net.PlaceWord(SaveSettingsCommand);
    ASSERT_TRUE(net.WriteBlock(CommandWordOffset, 2, ServiceCommandKey.key0, ServiceCommandKey.key1, 0));
    ASSERT_TRUE(net.ReadBlock(1, CommandWordOffset, 2, ServiceCommandKey.key0, ServiceCommandKey.key1, 0));
    EXPECT_EQ(Word(net.ReplyData(), 0), answered ? 0 : SaveSettingsCommand) << answered;
  }
}

TEST_P(RequestLayerTest, OpenLinkFailsWithoutASimulatorAndForABadPort) {
  NetFunctions net(RemoteToolProfile);
  if (GetParam() == Transport::Window) {
    EXPECT_FALSE(net.OpenLink("", ""));  // no core window on this desktop
  } else {
    SimSideProcess sim({"--no-window"}, true);
    ASSERT_TRUE(sim.ok());
    EXPECT_FALSE(net.OpenLink("127.0.0.1", "70000"));  // refused before any connect
    EXPECT_TRUE(sim.Log().empty());
    ASSERT_TRUE(net.OpenLink("127.0.0.1", sim.PortText() + "abc"));  // the leading number
    EXPECT_TRUE(net.ReadBlock(0, FSVersionIDOffset, 2, 0, 0, 0));
    net.CloseLink();
  }
  EXPECT_EQ(net.LinkState(), NoLink);
  EXPECT_FALSE(net.ReadBlock(0, FSVersionIDOffset, 2, 0, 0, 0));
}

struct StatusTexts : StatusSink {
  std::vector<std::string> texts;
  void SetStatusBar(const std::string& text, bool success) override {
    EXPECT_FALSE(success);
    texts.push_back(text);
  }
};

TEST_P(RequestLayerTest, SelectionAndItsStatusTexts) {
  StatusTexts status;
  {
    LinkToDouble link(GetParam(), {});
    ASSERT_TRUE(link.sim().ok());
    NetFunctions& net = link.net();
    net.SetStatusSink(&status);
    EXPECT_FALSE(net.SendPVS(RemoteMenuKey.key0, RemoteMenuKey.key1));  // before the link
    ASSERT_TRUE(link.Open());
    EXPECT_FALSE(net.ReadSelected(0, 12, 0));  // neither attached nor selected: -1
    ASSERT_TRUE(net.SendPVS(RemoteMenuKey.key0, RemoteMenuKey.key1));  // attaches first
    EXPECT_TRUE(net.Attached());
    EXPECT_TRUE(net.Selected());
    ASSERT_TRUE(net.ReadSelected(4, 2, 0));
    EXPECT_EQ(Word(net.ReplyData(), 0), 1);  // the menu's change counter
    EXPECT_FALSE(net.SendPVS(0x1234, 1));    // no such block: -3, no text
    EXPECT_EQ(net.ReplyResult(), -3);
    EXPECT_FALSE(net.Selected());
    EXPECT_EQ(link.sim().DataRequests()[2], Hex("02000100 00000000 05f00400 01000000"));
    EXPECT_EQ(link.sim().DataRequests()[3], Hex("04000100 04000000 02000000 00000000"));
  }
  {
    LinkToDouble link(GetParam(), {"--refuse", "1"});
    ASSERT_TRUE(link.sim().ok());
    link.net().SetStatusSink(&status);
    ASSERT_TRUE(link.Open());
    EXPECT_FALSE(link.net().SendPVS(RemoteMenuKey.key0, RemoteMenuKey.key1));
  }
  {
    LinkToDouble link(GetParam(), {"--silent", "2"});
    ASSERT_TRUE(link.sim().ok());
    link.net().SetStatusSink(&status);
    ASSERT_TRUE(link.Open());
    EXPECT_FALSE(link.net().SendPVS(RemoteMenuKey.key0, RemoteMenuKey.key1));
  }
  EXPECT_EQ(status.texts, (std::vector<std::string>{"PVS: Not connected", "PVS: Not attached", "PVS: Return:-1"}));
}

INSTANTIATE_TEST_SUITE_P(Transports, RequestLayerTest, testing::Values(Transport::Window, Transport::Tcp),
                         TransportName);

TEST(PortText, LeadingNumberUpTo65535) {
  struct Case {
    const char* text;
    std::optional<int32_t> port;
  } cases[] = {{"19540", 19540}, {"19540abc", 19540}, {"", 0},           {" 8080", 8080},
               {"65535", 65535}, {"65536", std::nullopt}, {"70000", std::nullopt}, {"-1", std::nullopt},
               {"abc", 0},       {"1e9", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(PortFromText(c.text), c.port) << c.text;
}

}  // namespace
}  // namespace rgw::toolproto::test
