// NeskNET loaded by NeskCore in the stand-in simulator, reached over TCP on loopback: the
// handshake and the information request, the drop before a hello, the bye, messages merged and
// split by the stream, the nine places, and connections that close without a bye.
#include <gtest/gtest.h>

#include <memory>

#include "message_bytes.h"
#include "net_sim.h"
#include "private_desktop.h"
#include "wait_until.h"

using namespace std::chrono_literals;

namespace nettest {
namespace {

using rgw::link::test::Concat;
using rgw::link::test::MessageBytes;

Bytes Hello(uint32_t mask) { return MessageBytes(0, 1).U32(mask); }
Bytes Welcome(uint32_t mask) { return MessageBytes(0, 2).U32(mask); }
const Bytes kInfo = MessageBytes(0, 5);
const Bytes kBye = MessageBytes(0, 4);

class NetTcpTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    ASSERT_TRUE(net.Start());
  }
  Bytes InfoReply() {
    return MessageBytes(0, 6).U32(0x300).U32(net.core().GetSimVersion()).U32(
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(net.sim().main_window())));
  }
  NetSim net;
};

TEST_F(NetTcpTest, HelloInfoAndByeOverTcp) {
  TcpClient c;
  ASSERT_TRUE(c.Connect(net.port()));
  // The first info comes before any hello: dropped, never answered.
  ASSERT_TRUE(c.Send(kInfo));
  ASSERT_TRUE(c.Send(Hello(5)));
  ASSERT_TRUE(c.Send(kInfo));
  ASSERT_TRUE(AwaitMessages(net, {&c}, 2));
  ASSERT_EQ(c.messages.size(), 2u);
  EXPECT_EQ(c.messages[0], Welcome(5));
  EXPECT_EQ(c.messages[1], InfoReply());
  EXPECT_NE(net.sim().main_window(), nullptr);

  // After a bye the client has no record: its info is dropped until it says hello again.
  ASSERT_TRUE(c.Send(kBye));
  ASSERT_TRUE(c.Send(kInfo));
  ASSERT_TRUE(c.Send(Hello(0)));
  ASSERT_TRUE(AwaitMessages(net, {&c}, 3));
  ASSERT_EQ(c.messages.size(), 3u);
  EXPECT_EQ(c.messages[2], Welcome(0));
  EXPECT_FALSE(c.closed());
}

TEST_F(NetTcpTest, MessagesMergedOrSplitByTheStreamGetTheirAnswers) {
  TcpClient merged;
  ASSERT_TRUE(merged.Connect(net.port()));
  ASSERT_TRUE(merged.Send(Concat({Hello(3), kInfo})));
  ASSERT_TRUE(AwaitMessages(net, {&merged}, 2));
  ASSERT_EQ(merged.messages.size(), 2u);
  EXPECT_EQ(merged.messages[0], Welcome(3));
  EXPECT_EQ(merged.messages[1], InfoReply());

  TcpClient split;
  ASSERT_TRUE(split.Connect(net.port()));
  const Bytes hello = Hello(0x40);
  ASSERT_TRUE(split.Send(Bytes(hello.begin(), hello.begin() + 3)));
  net.Ticks(20);
  split.Poll();
  EXPECT_TRUE(split.messages.empty());
  ASSERT_TRUE(split.Send(Bytes(hello.begin() + 3, hello.end())));
  ASSERT_TRUE(split.Send(kInfo));
  ASSERT_TRUE(AwaitMessages(net, {&split}, 2));
  ASSERT_EQ(split.messages.size(), 2u);
  EXPECT_EQ(split.messages[0], Welcome(0x40));
  EXPECT_EQ(split.messages[1], InfoReply());
}

TEST_F(NetTcpTest, NinePlacesAndTheTenthClientIsRefused) {
  std::vector<std::unique_ptr<TcpClient>> clients;
  std::vector<TcpClient*> all;
  for (int i = 0; i < 9; ++i) {
    clients.push_back(std::make_unique<TcpClient>());
    ASSERT_TRUE(clients.back()->Connect(net.port())) << i;
    ASSERT_TRUE(clients.back()->Send(Hello(0)));
    all.push_back(clients.back().get());
  }
  ASSERT_TRUE(AwaitMessages(net, all, 1));
  for (TcpClient* c : all) {
    ASSERT_EQ(c->messages.size(), 1u);
    EXPECT_FALSE(c->closed());
  }

  TcpClient tenth;
  ASSERT_TRUE(tenth.Connect(net.port()));  // the stack accepts; the server closes it at once
  tenth.Send(Hello(0));
  ASSERT_TRUE(net.TickUntil([&] {
    tenth.Poll();
    return tenth.closed();
  }));
  EXPECT_TRUE(tenth.messages.empty());

  // Once one leaves, a new client is served (as soon as the server has seen the close).
  clients[0]->Close();
  bool served = false;
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    TcpClient next;
    ASSERT_TRUE(next.Connect(net.port()));
    ASSERT_TRUE(next.Send(Hello(9)));
    ASSERT_TRUE(AwaitMessages(net, {&next}, 1));
    served = !next.messages.empty() && next.messages[0] == Welcome(9);
  }
  EXPECT_TRUE(served);
  // The others were never disturbed.
  for (size_t i = 1; i < clients.size(); ++i) {
    ASSERT_TRUE(clients[i]->Send(kInfo));
    ASSERT_TRUE(AwaitMessages(net, {clients[i].get()}, 2));
    EXPECT_EQ(clients[i]->messages.back(), InfoReply());
  }
}

TEST_F(NetTcpTest, ClientClosingWithoutByeLeavesNoRecord) {
  // Socket numbers are reused at once: a record left behind would let the next client's
  // first message pass before its hello.
  for (int round = 0; round < 6; ++round) {
    {
      TcpClient gone;
      ASSERT_TRUE(gone.Connect(net.port()));
      ASSERT_TRUE(gone.Send(Hello(1)));
      ASSERT_TRUE(AwaitMessages(net, {&gone}, 1));
      ASSERT_EQ(gone.messages.size(), 1u);
    }  // closed without a bye
    TcpClient next;
    ASSERT_TRUE(next.Connect(net.port()));
    ASSERT_TRUE(next.Send(kInfo));
    ASSERT_TRUE(next.Send(Hello(2)));
    ASSERT_TRUE(next.Send(kInfo));
    ASSERT_TRUE(AwaitMessages(net, {&next}, 2));
    ASSERT_EQ(next.messages.size(), 2u) << round;
    EXPECT_EQ(next.messages[0], Welcome(2)) << round;
    EXPECT_EQ(next.messages[1], InfoReply()) << round;
  }
}

TEST_F(NetTcpTest, ShutdownSaysByeToEveryClient) {
  TcpClient a, b;
  ASSERT_TRUE(a.Connect(net.port()));
  ASSERT_TRUE(b.Connect(net.port()));
  ASSERT_TRUE(a.Send(Hello(0)));
  ASSERT_TRUE(b.Send(Hello(0)));
  ASSERT_TRUE(AwaitMessages(net, {&a, &b}, 1));
  net.Shutdown();
  for (TcpClient* c : {&a, &b}) {
    rgw::test::WaitUntil([&] { return c->Poll(), c->closed(); }, 2s, 1ms);
    EXPECT_TRUE(c->closed());
    ASSERT_EQ(c->messages.size(), 2u);
    EXPECT_EQ(c->messages[1], kBye);
  }
}

}  // namespace
}  // namespace nettest
