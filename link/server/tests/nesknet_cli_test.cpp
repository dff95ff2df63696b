// End to end: the client library NeskCli against the real NeskCore and NeskNET in the stand-in
// simulator, on the window link (same desktop) and over TCP (a client thread on a desktop of
// its own, where no core window is seen). A channel handler registered with NeskNET answers
// data requests with a data reply of kind 9.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "link/channel_handler.h"
#include "link/notices.h"
#include "message_bytes.h"
#include "neskcli_library.h"
#include "net_sim.h"
#include "private_desktop.h"

namespace nettest {
namespace {

using rgw::link::ConnectedLocal;
using rgw::link::ConnectedTcp;
using rgw::link::test::MessageBytes;
using rgw::link::test::NeskCliLibrary;
using rgw::link::test::Recorder;

using SendFn = int32_t(__stdcall*)(int32_t, int32_t, const void*, int32_t);
SendFn netSend = nullptr;
DWORD simThread = 0;
std::atomic<int> offThreadCalls{0};

int32_t __stdcall DataChannel(int32_t source, int32_t length, const void*, int32_t transport) {
  if (transport == 0) return 0;  // the shutdown's notice
  if (GetCurrentThreadId() != simThread) ++offThreadCalls;
  const Bytes reply = MessageBytes(1, 9).U32(4).U32(static_cast<uint32_t>(length));
  return netSend(source, static_cast<int32_t>(reply.size()), reply.data(), transport);
}

class NetCliTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    Recorder::Clear();
    ASSERT_TRUE(net.Start());
    simThread = GetCurrentThreadId();
    offThreadCalls = 0;
    netSend = net.NetEntry<SendFn>(4);
    using RegisterFn = int32_t(__stdcall*)(rgw::link::ChannelHandler, uint32_t,
                                           rgw::link::ChannelHandler*);
    auto registerChannel = net.NetEntry<RegisterFn>(6);
    ASSERT_TRUE(netSend && registerChannel);
    ASSERT_EQ(registerChannel(&DataChannel, 1, nullptr), 0);
    ASSERT_TRUE(cli.Load());
  }
  void TearDown() override {
    net.Shutdown();
    cli.Unload();
  }
  NetSim net;
  NeskCliLibrary cli;
};

const Bytes kPvs = MessageBytes(1, 2).U32(0).U32(0).U32(0);

TEST_F(NetCliTest, WindowLinkToTheRealCore) {
  ASSERT_EQ(cli.Connect("", 0, &Recorder::Callback, 0), 1);
  ASSERT_EQ(Recorder::CountOf(0, ConnectedLocal), 1u);  // before Connect returned
  EXPECT_EQ(cli.Send(MessageBytes(0, 5)), 0);
  ASSERT_EQ(Recorder::CountOf(0, 6), 1u);  // answered inside the send
  EXPECT_EQ(Recorder::Events().back().length, 12);
  EXPECT_EQ(cli.Send(kPvs), 0);
  ASSERT_EQ(Recorder::CountOf(1, 9), 1u);
  const auto data = Recorder::Events().back();
  EXPECT_EQ(data.length, 8);
  EXPECT_EQ(data.payload, Bytes({4, 0, 0, 0, 16, 0, 0, 0}));  // count 4, the request's length
  // The simulator's shutdown says bye: exactly one closed notice.
  net.Shutdown();
  rgw::link::test::PumpPending();
  EXPECT_EQ(Recorder::CountOf(0, 0), 1u);
  EXPECT_EQ(cli.Send(MessageBytes(0, 5)), -3);
  EXPECT_EQ(offThreadCalls, 0);
}

TEST_F(NetCliTest, TcpLinkToTheRealServer) {
  // The client runs on a thread of the second desktop, where no core window is seen, while
  // this thread runs the simulator.
  std::atomic<bool> linked{false}, shutDown{false};
  std::thread client([&] {
    rgw::test::UseSecondPrivateDesktop();
    ASSERT_EQ(cli.Connect("127.0.0.1", net.port(), &Recorder::Callback, 0), 2);
    ASSERT_TRUE(rgw::link::test::PumpUntil([] { return Recorder::CountOf(0, ConnectedTcp) == 1; }));
    EXPECT_EQ(cli.Send(MessageBytes(0, 5)), 0);
    EXPECT_EQ(cli.Send(kPvs), 0);
    ASSERT_TRUE(rgw::link::test::PumpUntil([] { return Recorder::CountOf(1, 9) == 1; }));
    EXPECT_EQ(Recorder::CountOf(0, 6), 1u);
    EXPECT_EQ(Recorder::Events().back().payload, Bytes({4, 0, 0, 0, 16, 0, 0, 0}));
    linked = true;
    // The server's bye at its shutdown gives the closed notice on this thread.
    EXPECT_TRUE(rgw::link::test::PumpUntil(
        [&] { return shutDown.load() && Recorder::CountOf(0, 0) >= 1; }));
    rgw::link::test::PumpPending();
  });
  const bool ok = net.TickUntil([&] { return linked.load(); });
  net.Shutdown();
  shutDown = true;
  client.join();
  ASSERT_TRUE(ok);
  EXPECT_EQ(offThreadCalls, 0);  // the handler ran on the simulator's thread
  EXPECT_EQ(Recorder::CountOf(0, 0), 1u);
  for (const auto& e : Recorder::Events()) {
    if (e.channel == 0 && e.kind == 0) {
      EXPECT_NE(e.thread, GetCurrentThreadId());
    }
  }
}

}  // namespace
}  // namespace nettest
