// Bad input over TCP from several clients at once: seeded random byte streams, truncated heads
// and oversized messages. The simulator must survive, a registered channel handler must only
// ever run on the simulator's thread with messages of a header and at most 1000 bytes, and a well-behaved client beside the
// bad ones keeps getting correct answers.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "link/channel_handler.h"
#include "link/link_header.h"
#include "message_bytes.h"
#include "net_sim.h"
#include "private_desktop.h"

namespace nettest {
namespace {

using rgw::link::test::MessageBytes;

DWORD simThread = 0;
int handlerCalls = 0;
int handlerFaults = 0;

int32_t __stdcall DataHandler(int32_t, int32_t length, const void* message, int32_t transport) {
  ++handlerCalls;
  if (GetCurrentThreadId() != simThread) ++handlerFaults;
  const bool linkEnded = length == 0 && message == nullptr;  // a connection's end
  if (transport != 0 && !linkEnded &&
      (!message || length < 4 || length > static_cast<int32_t>(rgw::link::MaxMessageLength)))
    ++handlerFaults;
  return 0;
}

Bytes BadChunk(std::mt19937& random) {
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  switch (pick(5)) {
    case 0: {  // random bytes
      Bytes b(1 + pick(300));
      for (auto& x : b) x = static_cast<uint8_t>(random());
      return b;
    }
    case 1: {  // random bytes behind a known head word
      static const uint32_t words[] = {0x00000001, 0x00000009, 0x0000000C, 0x0000000D,
                                       0x00010003, 0x00010009, 0x00000007, 0x00000005};
      Bytes b = MessageBytes(0, 0);
      b.clear();
      const uint32_t w = words[pick(8)];
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
      b.resize(4 + pick(40));
      for (size_t i = 4; i < b.size(); ++i) b[i] = static_cast<uint8_t>(random() % 4 ? random() : 0);
      return b;
    }
    case 2: {  // a truncated head
      Bytes m = MessageBytes(0, 9).U32(0).U32(0).U32(3);
      m.resize(1 + pick(static_cast<uint32_t>(m.size() - 1)));
      return m;
    }
    case 3: {  // an oversized menu text list
      MessageBytes m(0, 12);
      m.U32(0).U32(2).Fill(1200 + pick(800), 'x').Text("").Text("");
      return m;
    }
    default: {  // an oversized data write (its length field says more than 1000)
      MessageBytes m(1, 5);
      m.U16(0).U16(1500).U32(0).U32(0).U32(0).Fill(1500, 0x5A);
      return m;
    }
  }
}

TEST(NetFuzzTest, BadStreamsNeverDisturbAWellBehavedClient) {
  ASSERT_TRUE(rgw::test::UsePrivateDesktop());
  NetSim net;
  ASSERT_TRUE(net.Start());
  simThread = GetCurrentThreadId();
  using RegisterFn = int32_t(__stdcall*)(rgw::link::ChannelHandler, uint32_t,
                                         rgw::link::ChannelHandler*);
  auto registerChannel = net.NetEntry<RegisterFn>(6);
  ASSERT_NE(registerChannel, nullptr);
  ASSERT_EQ(registerChannel(&DataHandler, 1, nullptr), 0);

  TcpClient good;
  ASSERT_TRUE(good.Connect(net.port()));
  ASSERT_TRUE(good.Send(MessageBytes(0, 1).U32(0)));
  ASSERT_TRUE(AwaitMessages(net, {&good}, 1));

  std::vector<std::unique_ptr<TcpClient>> bad;
  for (int i = 0; i < 4; ++i) {
    bad.push_back(std::make_unique<TcpClient>());
    ASSERT_TRUE(bad.back()->Connect(net.port()));
    if (i % 2) {  // some of them are clients
      ASSERT_TRUE(bad.back()->Send(MessageBytes(0, 1).U32(0)));
    }
  }
  std::mt19937 random(20261219);
  const Bytes info = MessageBytes(0, 5);
  const Bytes infoReply = MessageBytes(0, 6).U32(0x300).U32(net.core().GetSimVersion()).U32(
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(net.sim().main_window())));
  for (int round = 0; round < 40; ++round) {
    for (auto& b : bad) {
      b->Send(BadChunk(random));
      b->Poll();
    }
    // A data message for the handler, then the information request.
    ASSERT_TRUE(good.Send(MessageBytes(1, 2).U32(7).U32(0).U32(0)));
    ASSERT_TRUE(good.Send(info));
    const size_t expected = static_cast<size_t>(round) + 2;
    ASSERT_TRUE(AwaitMessages(net, {&good}, expected)) << round;
    ASSERT_FALSE(good.closed());
    ASSERT_EQ(good.messages.size(), expected) << round;
    EXPECT_EQ(good.messages.back(), infoReply) << round;
  }
  EXPECT_GE(handlerCalls, 40);
  EXPECT_FALSE(net.sim().trace().Has("error")) << net.sim().trace().Dump();
  EXPECT_EQ(handlerFaults, 0);
  net.Shutdown();  // the handler is told once with zeros
  EXPECT_EQ(handlerFaults, 0);
}

}  // namespace
}  // namespace nettest
