// NeskChor's data channel through the real NeskNET, loaded by NeskCore in the stand-in
// simulator: the scenery opens channel 1 with sub-command 22, and clients on the window link
// and over TCP on loopback attach, read, write and ask for the aircraft's texts. Random
// requests from a TCP client stay inside the blocks and leave the simulator running.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "block_store.h"
#include "chor_sim_fixture.h"
#include "fs2004/scenery_driver.h"
#include "fs2004/scenery_interface.h"
#include "fs2004/user_aircraft_module.h"
#include "link/link_tag.h"
#include "message_bytes.h"
#include "net_sim.h"
#include "private_desktop.h"

namespace chor::test {
namespace {

using namespace rgw::fs9;
using nettest::Bytes;
using rgw::link::test::MessageBytes;

constexpr char AircraftTitle[] = "Boeing 737-800 RGW";

Bytes Hello() { return MessageBytes(0, 1).U32(0); }
Bytes Status(int32_t status) { return MessageBytes(1, 8).U32(uint32_t(status)); }
Bytes Data(const Bytes& bytes) {
  Bytes b = MessageBytes(1, 9).U32(uint32_t(bytes.size()));
  b.insert(b.end(), bytes.begin(), bytes.end());
  return b;
}
Bytes Attach() { return MessageBytes(1, 1); }
Bytes Detach() { return MessageBytes(1, 7); }
// The tools' 26-byte read.
Bytes Read(uint32_t space, uint32_t offset, uint32_t length, uint32_t key0 = 0,
           uint32_t key1 = 0, uint16_t index = 0) {
  return MessageBytes(1, 3).U32(space).U32(offset).U32(length).U32(key0).U32(key1).U16(index);
}
Bytes Write(uint16_t offset, const Bytes& data, uint32_t key0, uint32_t key1, uint32_t index = 0) {
  Bytes b = MessageBytes(1, 5).U16(offset).U16(uint16_t(data.size())).U32(key0).U32(key1).U32(index);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}
Bytes GetText(uint32_t which) { return MessageBytes(1, 10).U32(which); }

// One client of the link; Ask sends a request and gives the one reply it brought, or an empty
// message when none came.
class Client {
 public:
  virtual ~Client() = default;
  virtual bool Open() = 0;
  virtual Bytes Ask(const Bytes& request) = 0;
};

class WindowClient : public Client {
 public:
  explicit WindowClient(nettest::NetSim& net)
      : net_(net), window_([this](UINT m, WPARAM, LPARAM lp, LRESULT* result) {
          if (m != WM_COPYDATA) return false;
          const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
          if (data->dwData != rgw::link::LinkTag) return false;
          const auto* p = static_cast<const uint8_t*>(data->lpData);
          replies_.emplace_back(p, p + data->cbData);
          *result = 0;
          return true;
        }) {}
  LRESULT Send(const Bytes& message) {
    COPYDATASTRUCT data{rgw::link::LinkTag, DWORD(message.size()),
                        const_cast<uint8_t*>(message.data())};
    return SendMessageA(net_.CoreWindow(), WM_COPYDATA, reinterpret_cast<WPARAM>(window_.handle()),
                        reinterpret_cast<LPARAM>(&data));
  }
  bool Open() override { return Ask(Hello()) == MessageBytes(0, 2).U32(0).b; }
  // The window link answers inside the sending call.
  Bytes Ask(const Bytes& request) override {
    replies_.clear();
    last_ = Send(request);
    return replies_.size() == 1 ? replies_[0] : Bytes();
  }
  LRESULT last() const { return last_; }

 private:
  nettest::NetSim& net_;
  nettest::TestWindow window_;
  std::vector<Bytes> replies_;
  LRESULT last_ = 0;
};

class TcpLinkClient : public Client {
 public:
  explicit TcpLinkClient(nettest::NetSim& net) : net_(net) {}
  bool Open() override {
    return tcp_.Connect(net_.port()) && Ask(Hello()) == MessageBytes(0, 2).U32(0).b;
  }
  Bytes Ask(const Bytes& request) override {
    const size_t before = tcp_.messages.size();
    if (!tcp_.Send(request)) return Bytes();
    if (!nettest::AwaitMessages(net_, {&tcp_}, before + 1)) return Bytes();
    return tcp_.messages[before];
  }
  nettest::TcpClient& raw() { return tcp_; }
  // Sends a request and then the probe, and gives every reply up to the probe's.
  std::vector<Bytes> AskThenProbe(const Bytes& request, const Bytes& probe, const Bytes& answer) {
    const size_t before = tcp_.messages.size();
    tcp_.Send(request);
    tcp_.Send(probe);
    std::vector<Bytes> replies;
    net_.TickUntil([&] {
      tcp_.Poll();
      return tcp_.closed() || (tcp_.messages.size() > before && tcp_.messages.back() == answer);
    });
    replies.assign(tcp_.messages.begin() + before, tcp_.messages.end());
    tcp_.messages.clear();
    return replies;
  }

 private:
  nettest::NetSim& net_;
  nettest::TcpClient tcp_;
};

enum class Transport { Window, Tcp };

class ChorLink : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    net_ = std::make_unique<nettest::NetSim>(nettest::NetSimOptions{true, 0});
    ASSERT_TRUE(net_->folder().AddModule(BuiltModule("NeskChor.DLL"), "NeskChor.DLL"));
    ASSERT_TRUE(net_->folder().MakeFolders("Aircraft\\B738"));
    aircraftFolder_ = net_->folder().path();
    if (aircraftFolder_.back() != '\\') aircraftFolder_ += '\\';
    aircraftFolder_ += "Aircraft\\B738";
    ASSERT_TRUE(net_->Start()) << net_->sim().trace().Dump();
    net_->Ticks(2);
    auto* aircraft = net_->sim().Module<UserAircraftModule>(kUserAircraftModule);
    ASSERT_NE(aircraft, nullptr);
    aircraft->SwitchUserAircraft(aircraftFolder_, AircraftTitle);
  }
  void TearDown() override {
    if (net_ && net_->sim().started()) {
      // NeskNET tells NeskChor that it goes, then NeskChor deinits: no error on the way.
      net_->sim().Shutdown();
      EXPECT_FALSE(net_->sim().trace().Has("error")) << net_->sim().trace().Dump();
    }
    net_.reset();
  }
  void OpenChannel() {
    const uint16_t op = scenery::kOpCustom;
    Bytes b = {uint8_t(op), uint8_t(op >> 8), 0x54, 0x19, 22, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SceneryDriver(net_->sim()).RunScenery(b.data(), b.size(), nullptr).ok);
  }
  uint8_t* NamedBlock(const BlockKey& key) {
    for (const auto* m : net_->sim().loader().Modules())
      if (lstrcmpiA(m->name.c_str(), "NeskChor.DLL") == 0) {
        using Fn = uint8_t*(RGW_FS9_ENTRY*)(const BlockKey*, uint32_t);
        return LinkageEntry<Fn>(m->linkage, ServiceOffset(1))(&key, 0);
      }
    return nullptr;
  }
  std::unique_ptr<Client> MakeClient() {
    if (GetParam() == Transport::Window) return std::make_unique<WindowClient>(*net_);
    return std::make_unique<TcpLinkClient>(*net_);
  }

  std::unique_ptr<nettest::NetSim> net_;
  std::string aircraftFolder_;
};

TEST_P(ChorLink, RequestsAndRepliesThroughNeskNet) {
  std::unique_ptr<Client> c = MakeClient();
  if (GetParam() == Transport::Window) {
    // Before the scenery opens the channel NeskNET has no handler for channel 1.
    ASSERT_TRUE(c->Open());
    EXPECT_EQ(c->Ask(Attach()), Bytes());
    EXPECT_EQ(static_cast<WindowClient&>(*c).last(), -3);
    OpenChannel();
  } else {
    // With Net/Start = 0 the TCP server starts when the scenery opens the channel.
    OpenChannel();
    ASSERT_TRUE(c->Open());
  }
  OpenChannel();   // a second open changes nothing

  EXPECT_EQ(c->Ask(Attach()), Status(0));
  EXPECT_EQ(c->Ask(Attach()), Status(-1));
  EXPECT_EQ(c->Ask(Read(0, 74, 2)), Data({0x01, 0x09}));
  const Bytes all = c->Ask(Read(1, 0, 1000, 0xFFFFFFFF, 0));
  ASSERT_EQ(all.size(), 8u + 512u);
  EXPECT_EQ(all[4], 0x00);
  EXPECT_EQ(all[5], 0x02);   // 512
  const Bytes vars = c->Ask(Read(0, 0, 1000));
  EXPECT_EQ(vars.size(), 8u + 82u);
  EXPECT_EQ(c->Ask(Read(1, 0, 4, 5, 5)), Status(-3));

  // The configuration tool's live preview: DoorGeometry at offset 0, after a detach.
  EXPECT_EQ(c->Ask(Detach()), Status(0));
  Bytes geometry(92);
  for (size_t i = 0; i < geometry.size(); ++i) geometry[i] = uint8_t(0xC0 + i);
  EXPECT_EQ(c->Ask(Write(0, geometry, 0xFFFFFFFF, 0)), Status(0));
  const uint8_t* door = NamedBlock(BlockKey{-1, 0, 728, 0, 0});
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(Bytes(door, door + 92), geometry);
  EXPECT_EQ(door[92], 0);

  Bytes folder = MessageBytes(1, 11).U32(1).U32(uint32_t(aircraftFolder_.size() + 1)).Text(aircraftFolder_);
  EXPECT_EQ(c->Ask(GetText(1)), folder);
  Bytes title = MessageBytes(1, 11).U32(2).U32(sizeof AircraftTitle).Text(AircraftTitle);
  EXPECT_EQ(c->Ask(GetText(2)), title);
  EXPECT_EQ(c->Ask(GetText(3)), Status(-1));
}

// The attachment of a window client whose window is gone is free again; a live holder keeps it.
class ChorLinkWindow : public ChorLink {};

TEST_P(ChorLinkWindow, AnAttachmentDiesWithItsWindow) {
  OpenChannel();
  auto first = std::make_unique<WindowClient>(*net_);
  WindowClient second(*net_);
  ASSERT_TRUE(first->Open());
  ASSERT_TRUE(second.Open());
  EXPECT_EQ(first->Ask(Attach()), Status(0));
  EXPECT_EQ(second.Ask(Attach()), Status(-1));
  first.reset();
  EXPECT_EQ(second.Ask(Attach()), Status(0));
  EXPECT_EQ(second.Ask(Detach()), Status(0));
}

INSTANTIATE_TEST_SUITE_P(WindowLink, ChorLinkWindow, ::testing::Values(Transport::Window));

// A TCP client's stream: a request that never comes whole, and a holder whose connection ends.
class ChorLinkTcp : public ChorLink {};

TEST_P(ChorLinkTcp, AShortRequestCannotSwallowTheRequestsAfterIt) {
  OpenChannel();
  TcpLinkClient c(*net_);
  ASSERT_TRUE(c.Open());
  const uint8_t* door = NamedBlock(BlockKey{-1, 0, 728, 0, 0});
  ASSERT_NE(door, nullptr);
  const Bytes before(door, door + 92);
  const Bytes info = MessageBytes(0, 5);

  // A DataWrite of 92 bytes that carries 40 of them, and nothing after it for a while: it is
  // taken as it came, so only its 40 bytes are written.
  Bytes shortWrite = Write(0, Bytes(92, 0x5A), 0xFFFFFFFF, 0);
  shortWrite.resize(20 + 40);
  EXPECT_EQ(c.Ask(shortWrite), Status(0));
  // The next write is a request of its own: answered, and none of its bytes in the block.
  const Bytes infoReply = c.Ask(info);
  ASSERT_EQ(infoReply.size(), 16u);
  EXPECT_EQ(infoReply[0], 6);
  EXPECT_EQ(Bytes(door, door + 40), Bytes(40, 0x5A));
  EXPECT_EQ(Bytes(door + 40, door + 92), Bytes(before.begin() + 40, before.end()));

  // A DataRead of 8 bytes: the fields it lacks count as 0 (offset 0, length 0).
  EXPECT_EQ(c.Ask(MessageBytes(1, 3).U32(0)), Data({}));
  EXPECT_EQ(c.Ask(info), infoReply);
}

TEST_P(ChorLinkTcp, AHolderWhoseConnectionEndsGivesTheAttachmentBack) {
  OpenChannel();
  TcpLinkClient other(*net_);
  ASSERT_TRUE(other.Open());
  for (bool withBye : {false, true}) {
    SCOPED_TRACE(withBye ? "bye, then an orderly close" : "a reset");
    TcpLinkClient holder(*net_);
    ASSERT_TRUE(holder.Open());
    ASSERT_EQ(holder.Ask(Attach()), Status(0));
    ASSERT_EQ(other.Ask(Attach()), Status(-1));
    if (withBye) {
      ASSERT_TRUE(holder.raw().Send(MessageBytes(0, 4)));
      holder.raw().Close();
    } else {
      holder.raw().Reset();
    }
    // As soon as the server has seen the end, the attachment is free.
    bool attached = false;
    for (int attempt = 0; attempt < 50 && !attached; ++attempt) {
      attached = other.Ask(Attach()) == Status(0);
      if (!attached) net_->Ticks(2);
    }
    EXPECT_TRUE(attached);
    EXPECT_EQ(other.Ask(Detach()), Status(0));
  }
}

INSTANTIATE_TEST_SUITE_P(OverTcp, ChorLinkTcp, ::testing::Values(Transport::Tcp));

INSTANTIATE_TEST_SUITE_P(BothTransports, ChorLink,
                         ::testing::Values(Transport::Window, Transport::Tcp),
                         [](const auto& info) {
                           return info.param == Transport::Window ? "Window" : "Tcp";
                         });

// Random requests of the known kinds from a TCP client, framed as the link frames them, with
// offsets, lengths, keys and indexes around the blocks' edges. Every block holds one fill
// byte of its own and every write to it brings that byte: any other byte in a reply, or in a
// block afterwards, came from or went to the wrong place. The block headers before the data
// must stay as they are.
class ChorLinkFuzz : public ChorLink {};

TEST_P(ChorLinkFuzz, RandomRequestsFromATcpClientStayInsideTheBlocks) {
  OpenChannel();
  TcpLinkClient c(*net_);
  ASSERT_TRUE(c.Open());
  struct Target { BlockKey key; uint8_t fill; uint8_t* data; uint8_t header[16]; };
  Target targets[] = {{{7, 1, 1, 0, 0}, 0x21, nullptr, {}},
                      {{7, 2, 37, 0, 0}, 0x22, nullptr, {}},
                      {{7, 3, 600, 0, 0}, 0x23, nullptr, {}},
                      {{0x4D4B, 0x5052, 8, 0, 0}, 0x99, nullptr, {}}};   // the probe's
  for (Target& t : targets) {
    t.data = NamedBlock(t.key);
    ASSERT_NE(t.data, nullptr);
    std::memset(t.data, t.fill, t.key.elementSize);
    std::memcpy(t.header, t.data - 16, 16);
  }
  const Bytes probe = Read(1, 0, 8, 0x4D4B, 0x5052);
  const Bytes probeAnswer = Data(Bytes(8, 0x99));

  std::mt19937 rng(2106);
  auto pick = [&](std::initializer_list<int64_t> values) {
    return uint32_t(*(values.begin() + rng() % values.size()));
  };
  const uint16_t kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  for (int round = 0; round < 300; ++round) {
    const Target& t = targets[rng() % 3];
    const int32_t size = t.key.elementSize;
    const uint32_t edge = pick({0, 1, -1, size - 1, size, size + 1, 0x7FFF, 0xFFFF, INT32_MIN,
                                INT32_MAX, int64_t(rng())});
    const uint32_t length = pick({0, 1, 512, 1000, 0xFFFFFFFF, int64_t(rng())});
    const uint32_t index = pick({0, 1, -1, 3, int64_t(int16_t(rng()))});
    const uint16_t kind = kinds[rng() % 9];
    MessageBytes m(1, kind);
    switch (kind) {
      case 2: m.U32(rng() % 2).U32(uint32_t(t.key.key0)).U32(uint32_t(t.key.key1)); break;
      case 3:
        m.U32(pick({0, 1, 4, int64_t(rng())})).U32(edge).U32(length)
            .U32(uint32_t(t.key.key0)).U32(uint32_t(t.key.key1)).U16(index);
        break;
      case 4: m.U32(edge).U32(length).U32(index); break;
      case 5: {
        const uint16_t n = uint16_t(rng() % 900);
        m.U16(edge).U16(n).U32(uint32_t(t.key.key0)).U32(uint32_t(t.key.key1)).U32(index);
        m.Fill(n, t.fill);
        break;
      }
      case 6: {
        const uint16_t n = uint16_t(rng() % 900);
        m.U16(edge).U16(n).U32(index).Fill(n, t.fill);
        break;
      }
      case 8: m.U32(rng()); break;
      case 10: m.U32(pick({0, 1, 2, 3, -1})); break;
      default: break;
    }
    const std::vector<Bytes> replies = c.AskThenProbe(m, probe, probeAnswer);
    ASSERT_FALSE(replies.empty()) << "round " << round;
    ASSERT_EQ(replies.back(), probeAnswer) << "round " << round;
    ASSERT_LE(replies.size(), 2u);
    if (replies.size() == 2 && replies[0][0] == 9 && kind != 3) {
      // A selected read: the selection is one of the targets, which all hold their fill.
      const uint8_t fill = replies[0].size() > 8 ? replies[0][8] : 0;
      for (size_t i = 8; i < replies[0].size(); ++i) ASSERT_EQ(replies[0][i], fill);
    } else if (replies.size() == 2 && replies[0][0] == 9) {
      ASSERT_LE(replies[0].size(), 8u + 512u);
      uint32_t space;
      std::memcpy(&space, m.b.data() + 4, 4);
      if (space != 0) {
        for (size_t i = 8; i < replies[0].size(); ++i)
          ASSERT_EQ(replies[0][i], t.fill) << "round " << round << " byte " << i;
      }
    }
  }
  for (const Target& t : targets) {
    EXPECT_EQ(std::memcmp(t.header, t.data - 16, 16), 0);
    for (int i = 0; i < t.key.elementSize; ++i) ASSERT_EQ(t.data[i], t.fill) << i;
  }
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
  // The simulator runs on and the channel still answers.
  EXPECT_EQ(c.Ask(GetText(3)), Status(-1));
  net_->Ticks(5);
}

INSTANTIATE_TEST_SUITE_P(OverTcp, ChorLinkFuzz, ::testing::Values(Transport::Tcp));

}  // namespace
}  // namespace chor::test
