// NeskCli over TCP against a loopback peer: connect, the handshake on the receive thread,
// messages framed off the stream, exactly one closed notice on the caller's thread, refused
// ports and addresses, and unloading the library with the receive thread running.
#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>

#include <set>

#include "neskcli_fixture.h"
#include "skip_in_ci.h"
#include "tcp_peer.h"

namespace rgw::link::test {
namespace {

using TcpLink = NeskCliTest;

const Bytes kWelcome0 = MessageBytes(0, 2).U32(0);

// Connects to the peer and completes the handshake.
void Handshake(NeskCliLibrary& cli, TcpPeer& peer) {
  ASSERT_EQ(cli.Connect("127.0.0.1", peer.port(), Recorder::Callback, 0), 2);
  ASSERT_TRUE(peer.Accept());
  ASSERT_EQ(peer.Read(), kHello0);
  ASSERT_TRUE(peer.Write(kWelcome0));
  ASSERT_TRUE(PumpUntil([] { return Recorder::CountOf(0, 0xFFFE) == 1; }));
}

std::set<DWORD> ThreadsOfThisProcess() {
  std::set<DWORD> ids;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 te{};
  te.dwSize = sizeof te;
  for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
    if (te.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(te.th32ThreadID);
  CloseHandle(snap);
  return ids;
}

TEST_F(TcpLink, HandshakeDataAndServerByeThenClose) {
  TcpPeer peer;
  ASSERT_EQ(cli.Connect("127.0.0.1", peer.port(), Recorder::Callback, 0), 2);
  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(peer.Read(), kHello0);
  const Bytes read = MessageBytes(1, 3).U16(1).U16(0).U32(0).U32(92).U32(-1).U32(0).U16(0);
  EXPECT_EQ(cli.Send(read), -3);  // before the welcome
  ASSERT_TRUE(peer.Write(kWelcome0));
  ASSERT_TRUE(PumpUntil([] { return Recorder::Count() == 1; }));
  auto events = Recorder::Events();
  EXPECT_EQ(events[0].channel, 0);
  EXPECT_EQ(events[0].kind, 0xFFFE);
  EXPECT_TRUE(events[0].payloadNull);
  EXPECT_NE(events[0].thread, GetCurrentThreadId());  // the receive thread

  EXPECT_EQ(cli.Send(read), 0);
  EXPECT_EQ(peer.Read(), read);  // the tools' 26-byte form, unchanged
  EXPECT_EQ(cli.Send(MessageBytes(1, 5).U16(0).U16(990).U32(0).U32(0).U32(0).Fill(990)), -1);

  // Merged, oversized and split messages, as a stream may carry them. (A message of unknown
  // layout takes everything buffered with it, so the look-alike notice has a test of its own.)
  const Bytes reply = MessageBytes(1, 9).U32(6).Fill(6, 0x11);
  const Bytes status = MessageBytes(1, 8).U32(-3);
  const Bytes huge = MessageBytes(1, 9).U32(1200).Fill(1200);
  ASSERT_TRUE(peer.Write(Concat({reply, status, huge})));
  ASSERT_TRUE(peer.Write(Bytes(reply.begin(), reply.begin() + 5)));
  ASSERT_TRUE(PumpUntil([] { return Recorder::Count() == 3; }));
  ASSERT_TRUE(peer.Write(Bytes(reply.begin() + 5, reply.end())));
  ASSERT_TRUE(PumpUntil([] { return Recorder::Count() == 4; }));
  events = Recorder::Events();
  struct Expect {
    int32_t channel, kind;
    Bytes payload;
  } expected[] = {{1, 9, Bytes(reply.begin() + 4, reply.end())},
                  {1, 8, Bytes(status.begin() + 4, status.end())},
                  {1, 9, Bytes(reply.begin() + 4, reply.end())}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(events[i + 1].channel, expected[i].channel);
    EXPECT_EQ(events[i + 1].kind, expected[i].kind);
    EXPECT_EQ(events[i + 1].length, static_cast<int32_t>(expected[i].payload.size()));
    EXPECT_EQ(events[i + 1].payload, expected[i].payload);
  }

  // The server's bye, then its close: one closed notice, on this thread.
  Recorder::Clear();
  ASSERT_TRUE(peer.Write(kBye));
  peer.Close();
  ASSERT_TRUE(PumpUntil([] { return Recorder::Count() >= 1; }));
  PumpPending();  // the receive thread has ended: nothing more can be posted
  events = Recorder::Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].channel, 0);
  EXPECT_EQ(events[0].kind, 0);
  EXPECT_TRUE(events[0].payloadNull);
  EXPECT_EQ(events[0].thread, GetCurrentThreadId());
  EXPECT_EQ(FindClientWindow(), nullptr);
  EXPECT_EQ(cli.Send(read), -3);
}

TEST_F(TcpLink, IncompleteMessageGoesOnAsItCameOnceItsWaitEnds) {
  TcpPeer peer;
  Handshake(cli, peer);
  Recorder::Clear();
  // A reply that names 6 data bytes and brings 2, and nothing more for a while; then a status
  // that must not become the rest of it.
  const Bytes shortReply = MessageBytes(1, 9).U32(6).Fill(2, 0x11);
  const Bytes status = MessageBytes(1, 8).U32(0);
  ASSERT_TRUE(peer.Write(shortReply));
  ASSERT_TRUE(PumpUntil([] { return Recorder::Count() == 1; }));
  ASSERT_TRUE(peer.Write(status));
  ASSERT_TRUE(PumpUntil([] { return Recorder::Count() == 2; }));
  const auto events = Recorder::Events();
  EXPECT_EQ(events[0].kind, 9);
  EXPECT_EQ(events[0].payload, Bytes(shortReply.begin() + 4, shortReply.end()));
  EXPECT_EQ(events[1].kind, 8);
  EXPECT_EQ(events[1].payload, Bytes(status.begin() + 4, status.end()));
}

TEST_F(TcpLink, PortZeroConnectsToTheLinkPort) {
  TcpPeer peer(DefaultPort);
  if (peer.port() == 0) RGW_SKIP_OR_FAIL_IN_CI("another program listens on " << DefaultPort);
  ASSERT_EQ(cli.Connect("127.0.0.1", 0, Recorder::Callback, 0), 2);
  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(peer.Read(), kHello0);
}

TEST_F(TcpLink, MessageThatLooksLikeANoticeNeverReachesTheCallback) {
  TcpPeer peer;
  Handshake(cli, peer);
  Recorder::Clear();
  ASSERT_TRUE(peer.Write(MessageBytes(0, 0xFFFF)));
  peer.Close();
  ASSERT_TRUE(PumpUntil([] { return Recorder::Count() >= 1; }));
  PumpPending();
  EXPECT_EQ(Recorder::Count(), 1u);
  EXPECT_EQ(Recorder::CountOf(0, 0), 1u);  // only the closed notice
}

TEST_F(TcpLink, CloseWithoutByeGivesOneClosedNotice) {
  TcpPeer peer;
  Handshake(cli, peer);
  Recorder::Clear();
  peer.Close();
  ASSERT_TRUE(PumpUntil([] { return Recorder::Count() >= 1; }));
  PumpPending();
  EXPECT_EQ(Recorder::Count(), 1u);
  EXPECT_EQ(Recorder::CountOf(0, 0), 1u);
}

TEST_F(TcpLink, DisconnectSaysByeAndCloses) {
  TcpPeer peer;
  Handshake(cli, peer);
  Recorder::Clear();
  EXPECT_EQ(cli.Disconnect(), 0);
  EXPECT_EQ(peer.Read(), kBye);
  EXPECT_TRUE(peer.ClientClosed());
  PumpPending();
  EXPECT_EQ(Recorder::Count(), 0u);
  EXPECT_EQ(FindClientWindow(), nullptr);
}

NeskCliLibrary::DisconnectFn g_disconnect = nullptr;

int32_t __stdcall DisconnectOnConnected(int32_t channel, int32_t kind, int32_t length, const void* payload) {
  Recorder::Callback(channel, kind, length, payload);
  if (kind == 0xFFFE) g_disconnect();
  return 0;
}

TEST_F(TcpLink, DisconnectFromTheCallbackOnTheReceiveThread) {
  TcpPeer peer;
  g_disconnect = cli.Disconnect;
  ASSERT_EQ(cli.Connect("127.0.0.1", peer.port(), DisconnectOnConnected, 0), 2);
  ASSERT_TRUE(peer.Accept());
  ASSERT_EQ(peer.Read(), kHello0);
  ASSERT_TRUE(peer.Write(kWelcome0));
  EXPECT_EQ(peer.Read(), kBye);
  ASSERT_TRUE(PumpUntil([] { return FindClientWindow() == nullptr; }));  // torn down on this thread
  EXPECT_TRUE(peer.ClientClosed());
  EXPECT_EQ(Recorder::Count(), 1u);  // the connect notice only
  EXPECT_EQ(cli.Send(MessageBytes(1, 1)), -3);
}

TEST_F(TcpLink, ConnectWhileUpKeepsTheLink) {
  TcpPeer peer;
  Handshake(cli, peer);
  TcpPeer other;
  EXPECT_EQ(cli.Connect("127.0.0.1", other.port(), Recorder::Callback, 0), 2);
  EXPECT_EQ(Recorder::CountOf(0, 0xFFFE), 2u);
  EXPECT_EQ(cli.Send(MessageBytes(1, 7)), 0);
  EXPECT_EQ(peer.Read(), Bytes(MessageBytes(1, 7)));
}

TEST_F(TcpLink, RefusedPortsAndAddressesFailAndLeaveNothing) {
  const uint16_t closed = TcpPeer::ClosedPort();
  TcpPeer peer;
  struct Case {
    const char* address;
    int32_t port;
  } cases[] = {
      {"127.0.0.1", 65536}, {"127.0.0.1", 70000 + peer.port()}, {"127.0.0.1", -1},
      {"127.0.0.1", closed}, {"localhost", peer.port()}, {"127.0.0.300", peer.port()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.address << ":" << c.port);
    EXPECT_EQ(cli.Connect(c.address, c.port, Recorder::Callback, 0), 0);
    EXPECT_EQ(FindClientWindow(), nullptr);
  }
  EXPECT_EQ(Recorder::Count(), 0u);
  EXPECT_EQ(cli.Connect("127.0.0.1", peer.port(), Recorder::Callback, 0), 2);  // and then it works
}

TEST_F(TcpLink, UnloadBeforeTheWelcomeEndsTheReceiveThread) {
  TcpPeer peer;
  const auto before = ThreadsOfThisProcess();
  ASSERT_EQ(cli.Connect("127.0.0.1", peer.port(), Recorder::Callback, 0), 2);
  ASSERT_TRUE(peer.Accept());
  ASSERT_EQ(peer.Read(), kHello0);
  std::vector<HANDLE> started;
  for (DWORD id : ThreadsOfThisProcess())
    if (!before.count(id))
      if (HANDLE h = OpenThread(SYNCHRONIZE, FALSE, id)) started.push_back(h);
  ASSERT_FALSE(started.empty());

  cli.Unload();
  EXPECT_TRUE(peer.ClientClosed());  // closed without a bye
  EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(started.size()), started.data(), TRUE, 20000),
            WAIT_OBJECT_0);
  for (HANDLE h : started) CloseHandle(h);
  EXPECT_EQ(FindClientWindow(), nullptr);
  peer.Write(kWelcome0);  // a late welcome finds nobody, and nothing runs on it
  PumpPending();
  EXPECT_EQ(Recorder::Count(), 0u);
}

TEST_F(TcpLink, UnloadAfterTheHandshakeClosesWithoutBye) {
  TcpPeer peer;
  Handshake(cli, peer);
  cli.Unload();
  EXPECT_TRUE(peer.ClientClosed());
  EXPECT_EQ(FindClientWindow(), nullptr);
  // Loaded again, the library links again.
  ASSERT_TRUE(cli.Load());
  Recorder::Clear();
  TcpPeer second;
  Handshake(cli, second);
}

}  // namespace
}  // namespace rgw::link::test
