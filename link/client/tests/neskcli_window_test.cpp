// NeskCli over the window link, against a core-window peer on its own thread: the handshake
// inside the send, messages to the callback, the tag and sender checks, the mask bookkeeping,
// the server's bye, and the exports themselves.
#include <thread>

#include "core_window_peer.h"
#include "link/link_tag.h"
#include "neskcli_fixture.h"

namespace rgw::link::test {
namespace {

using WindowLink = NeskCliTest;

TEST_F(WindowLink, ExportsAreUndecoratedAtOrdinalsOneToThree) {
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(cli.module, MAKEINTRESOURCEA(1))), reinterpret_cast<void*>(cli.Connect));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(cli.module, MAKEINTRESOURCEA(2))), reinterpret_cast<void*>(cli.SendData));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(cli.module, MAKEINTRESOURCEA(3))), reinterpret_cast<void*>(cli.Disconnect));
  EXPECT_EQ(GetProcAddress(cli.module, "Connect@16"), nullptr);
}

TEST_F(WindowLink, ConnectReturnsOneAfterTheLocalNotice) {
  CoreWindowPeer peer;
  ASSERT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 1);
  auto events = Recorder::Events();  // before any pumping: the notice came inside Connect
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].channel, 0);
  EXPECT_EQ(events[0].kind, 0xFFFF);
  EXPECT_EQ(events[0].length, 0);
  EXPECT_TRUE(events[0].payloadNull);
  EXPECT_EQ(events[0].thread, GetCurrentThreadId());
  ASSERT_EQ(peer.Received(), std::vector<Bytes>{kHello0});
  EXPECT_EQ(peer.clientWindow(), FindWindowA("NeskCliClass", "NeskCli"));
}

TEST_F(WindowLink, ServerMessagesReachTheCallbackOnlyWhenTaggedFromTheCoreWindow) {
  CoreWindowPeer peer;
  ASSERT_EQ(cli.Connect(nullptr, 0, Recorder::Callback, 0), 1);
  Recorder::Clear();
  const Bytes reply = MessageBytes(1, 9).U32(3).Fill(3, 0x42);
  EXPECT_EQ(peer.SendToClient(reply, LinkTag), 0);
  EXPECT_EQ(peer.SendToClient(reply, LinkTag + 1), 0);                        // wrong tag
  EXPECT_EQ(peer.SendToClient(reply, LinkTag, GetDesktopWindow()), 0);
  EXPECT_EQ(peer.SendToClient(MessageBytes(0, 0xFFFE), LinkTag), 0);          // looks like a notice
  EXPECT_EQ(peer.SendToClient(MessageBytes(1, 9).U16(1), LinkTag), 0);        // shorter than its head
  const auto events = Recorder::Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].channel, 1);
  EXPECT_EQ(events[0].kind, 9);
  EXPECT_EQ(events[0].length, static_cast<int32_t>(reply.size() - 4));
  EXPECT_EQ(events[0].payload, Bytes(reply.begin() + 4, reply.end()));
  EXPECT_EQ(events[0].thread, GetCurrentThreadId());
}

TEST_F(WindowLink, MaskBookkeeping) {
  CoreWindowPeer peer;
  ASSERT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 1);
  // A later welcome goes on as an ordinary message, and its mask is held.
  peer.SendToClient(MessageBytes(0, 2).U32(4), LinkTag);
  EXPECT_EQ(Recorder::CountOf(0, 2), 1u);
  struct Step {
    Bytes message;
    bool reachesServer;
  } steps[] = {
      {MessageBytes(0, 1).U32(4), false},  // wholly held: not sent
      {MessageBytes(0, 1).U32(0), true},   // mask 0: always sent
      {MessageBytes(0, 3).U32(8), false},  // no bit in common with the held mask
      {MessageBytes(0, 3).U32(4), true},
      {MessageBytes(0, 1).U32(4), true},   // given up above, so asked for again
  };
  for (const auto& s : steps) {
    const size_t before = peer.Received().size();
    EXPECT_EQ(cli.Send(s.message), 0);
    const auto got = peer.Received();
    if (s.reachesServer) {
      ASSERT_EQ(got.size(), before + 1);
      EXPECT_EQ(got.back(), s.message);
    } else {
      EXPECT_EQ(got.size(), before);
    }
  }
}

TEST_F(WindowLink, ServerByeGivesOneClosedNoticeAndEndsTheLink) {
  CoreWindowPeer peer;
  ASSERT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 1);
  Recorder::Clear();
  peer.SendToClient(kBye, LinkTag);
  PumpPending();
  const auto events = Recorder::Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].channel, 0);
  EXPECT_EQ(events[0].kind, 0);
  EXPECT_TRUE(events[0].payloadNull);
  EXPECT_EQ(FindClientWindow(), nullptr);
  EXPECT_EQ(cli.Send(MessageBytes(1, 1)), -3);
  // The library can link again afterwards.
  EXPECT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 1);
}

TEST_F(WindowLink, ConnectWhileUpKeepsTheLinkAndDisconnectSaysBye) {
  CoreWindowPeer peer;
  ASSERT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 1);
  const HWND first = FindClientWindow();
  EXPECT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 1);
  EXPECT_EQ(Recorder::CountOf(0, 0xFFFF), 2u);
  EXPECT_EQ(FindClientWindow(), first);
  EXPECT_EQ(peer.Received(), std::vector<Bytes>{kHello0});  // no second hello, no bye
  EXPECT_EQ(cli.Send(MessageBytes(1, 1)), 0);
  EXPECT_EQ(cli.Disconnect(), 0);
  EXPECT_EQ(peer.Received().back(), kBye);
  EXPECT_EQ(FindClientWindow(), nullptr);
  PumpPending();
  EXPECT_EQ(Recorder::CountOf(0, 0), 0u);  // Disconnect forgets the callback: no notice
}

TEST_F(WindowLink, DisconnectFromAnotherThreadThenConnectAgain) {
  // The window can only be destroyed by its own thread, so its class stays registered until
  // then; the next Connect takes the class as it finds it.
  CoreWindowPeer peer;
  ASSERT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 1);
  std::thread([&] { cli.Disconnect(); }).join();
  EXPECT_EQ(peer.Received().back(), kBye);
  PumpPending();
  EXPECT_EQ(FindClientWindow(), nullptr);
  Recorder::Clear();
  EXPECT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 1);
  EXPECT_EQ(Recorder::CountOf(0, 0xFFFF), 1u);
}

TEST_F(WindowLink, SendThatTheServerDoesNotTakeFailsAndClosesTheLinkOnce) {
  constexpr DWORD kSendBoundMs = 10000;  // the library's own limit is below it
  CoreWindowPeer peer;
  ASSERT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 1);
  Recorder::Clear();
  const Bytes info = MessageBytes(0, 5);
  peer.HangOn(info);  // as a simulator whose thread is frozen
  const DWORD start = GetTickCount();
  EXPECT_EQ(cli.Send(info), -1);
  EXPECT_LT(GetTickCount() - start, kSendBoundMs);
  const auto events = Recorder::Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(IsClosedNotice(events[0].channel, events[0].kind, events[0].length,
                             events[0].payloadNull ? nullptr : events[0].payload.data()));
  EXPECT_EQ(events[0].thread, GetCurrentThreadId());
  EXPECT_EQ(FindClientWindow(), nullptr);
  EXPECT_EQ(cli.Send(info), -3);
  EXPECT_EQ(cli.Disconnect(), 0);
  PumpPending();
  EXPECT_EQ(Recorder::Count(), 1u);
  peer.Release();
}

TEST_F(WindowLink, NoUsableCoreWindowAndNoAddressFails) {
  EXPECT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 0);
  EXPECT_EQ(FindClientWindow(), nullptr);
  {
    CoreWindowPeer silent(/*answerHello=*/false);  // a core window that never welcomes
    EXPECT_EQ(cli.Connect("", 0, Recorder::Callback, 0), 0);
    EXPECT_EQ(silent.Received().size(), 1u);
    EXPECT_EQ(FindClientWindow(), nullptr);
  }
  EXPECT_EQ(Recorder::Count(), 0u);
  EXPECT_EQ(cli.Send(MessageBytes(1, 1)), -3);
  EXPECT_EQ(cli.Send(kHello0), -3);  // no link at all
}

}  // namespace
}  // namespace rgw::link::test
