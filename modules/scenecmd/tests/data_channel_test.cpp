// The data channel's handler, called with messages as NeskNET hands them over, its replies
// captured by a recording NeskNET: attachment and selection, reads and writes bounded by the
// element and by 512 bytes, the aircraft's texts, opening and closing the channel, and random
// requests against guarded blocks.
#include "data_channel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fake_sim.h"
#include "link/data_channel.h"

namespace chor {
namespace {

using test::Bytes;
namespace link = rgw::link;

struct Sent {
  int32_t destination;
  int32_t transport;
  std::vector<uint8_t> bytes;
  uint16_t kind() const { return uint16_t(bytes[0] | bytes[1] << 8); }
  // Copies through memcpy because the field may lie at any byte offset. Offset 4 holds the status,
  // data length or text selector, depending on the reply's kind, and offset 8 the length of a
  // text. The bytes must reach at + 4, which nothing here checks.
  int32_t word(size_t at) const {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  }
};

// Stands in for NeskNET with one handler slot. Tests deliver messages by calling installed
// directly and read the answers from sent.
class RecordingNet : public NetPort {
 public:
  std::vector<Sent> sent;
  std::vector<std::pair<uint16_t, link::ChannelHandler>> registered;
  std::vector<uint16_t> unregistered;
  link::ChannelHandler installed = nullptr;
  int32_t registerResult = 0;

  int32_t RegisterChannel(link::ChannelHandler handler, uint16_t channel,
                          link::ChannelHandler* previous) override {
    // Logged before the result is looked at, so a refused registration counts in registered too. A
    // refusal leaves both installed and *previous untouched.
    registered.push_back({channel, handler});
    if (registerResult != 0) return registerResult;
    *previous = installed;
    installed = handler;
    return 0;
  }
  int32_t UnregisterChannel(uint16_t channel) override {
    unregistered.push_back(channel);
    installed = nullptr;
    return 0;
  }
  int32_t Send(int32_t destination, int32_t length, const void* message,
               int32_t transport) override {
    const auto* p = static_cast<const uint8_t*>(message);
    // The bytes are copied, so a reply stays readable after the handler's own buffer is gone.
    sent.push_back({destination, transport, std::vector<uint8_t>(p, p + length)});
    return 0;
  }
};

class ChannelSim : public test::FakeSim {
 public:
  RecordingNet net;
  bool netAvailable = true;
  int netRequests = 0;
  std::string folder = "C:\\FS9\\Aircraft\\b737_800";
  std::string title = "Boeing 737-800";
  bool UserAircraftText(int32_t which, char* buffer, uint32_t size) override {
    if (!aircraft) return false;
    // Any selector other than 2 yields the folder. A bad selector that got as far as this call
    // would therefore succeed, so the -1 the text test expects for 0, 3, 4 and -1 has to come from
    // the channel code.
    const std::string& text = which == 1 ? folder : which == 2 ? title : folder;
    // snprintf cuts the text to size - 1 characters and ends it with a zero, which is what
    // shortens the 600-character title.
    std::snprintf(buffer, size, "%s", text.c_str());
    return true;
  }
  NetPort* NetModule() override {
    ++netRequests;
    return netAvailable ? &net : nullptr;
  }
};

// An opened channel over a simulator with a recording net. The constructor swaps in channelSim
// before opening, because opening asks the simulator for its net module.
struct ChannelFixture : test::Fixture {
  ChannelSim channelSim;
  ChannelFixture() {
    state.sim = &channelSim;
    EXPECT_EQ(OpenRemoteChannel(state), 0);
  }
  // Closes while channelSim still exists: members are destroyed after this body, and closing calls
  // into the net.
  ~ChannelFixture() { CloseRemoteChannel(state); }

  // A count of 0 makes a plain block, any other count a block of that many elements. For the
  // latter, element 0 is asked for, so the returned pointer is the start of the whole block and
  // element k lies at k * size.
  uint8_t* MakeBlock(int32_t key0, int32_t key1, uint16_t size, uint16_t count = 0) {
    const BlockKey key{key0, key1, size, count, 0};
    if (count == 0) return state.blocks.FindOrCreateBlock(&key, false, nullptr, nullptr);
    uint16_t index = 0;
    return state.blocks.FindOrCreateBlock(&key, true, nullptr,
                                          reinterpret_cast<const uint8_t*>(&index));
  }
  // Hands one message to the registered handler, as NeskNET does; the reply it sent, if any.
  const Sent* Ask(int32_t source, Bytes message, int32_t transport = link::TransportTcp) {
    // Comparing the count before and after tells a new reply from an older one. The returned
    // pointer points into sent, so it holds only until the next reply is recorded or sent is
    // cleared.
    const size_t before = channelSim.net.sent.size();
    channelSim.net.installed(source, int32_t(message.size()), message.data(), transport);
    if (channelSim.net.sent.size() == before) return nullptr;
    EXPECT_EQ(channelSim.net.sent.size(), before + 1);
    return &channelSim.net.sent.back();
  }
  int32_t Status(int32_t source, Bytes message) {
    const Sent* r = Ask(source, std::move(message));
    // 1000 is none of the expected statuses 0, -1 and -3, so a missing reply fails the caller's
    // comparison instead of passing for an answer.
    if (!r) return 1000;
    EXPECT_EQ(r->kind(), link::DataStatus::Kind);
    EXPECT_EQ(r->bytes.size(), sizeof(link::DataStatus));
    EXPECT_EQ(r->destination, source);
    return r->word(4);
  }
};

// The chained writers return a reference to the temporary, so std::move is needed to move its
// bytes into the result rather than copy them.
Bytes Head(uint16_t kind) { return std::move(Bytes().u16(kind).u16(link::DataChannel)); }
Bytes Attach() { return Head(1); }
Bytes Detach() { return Head(7); }
Bytes Select(int32_t instance, int32_t key0, int32_t key1) {
  return std::move(Head(2).i32(instance).i32(key0).i32(key1));
}
// The tools' 26-byte read (16-bit index).
Bytes Read(int32_t space, int32_t offset, uint32_t length, int32_t key0 = 0, int32_t key1 = 0,
           int16_t index = 0) {
  return std::move(Head(3).i32(space).i32(offset).i32(int32_t(length)).i32(key0).i32(key1).i16(index));
}
Bytes ReadSelected(int32_t offset, uint32_t length, int32_t index) {
  return std::move(Head(4).i32(offset).i32(int32_t(length)).i32(index));
}
// The data begins at byte 20: 4 of header, 2 of offset, 2 of count and three 4-byte words. A
// non-negative declared replaces the true count, for messages that promise more than they carry.
Bytes Write(uint16_t offset, const std::vector<uint8_t>& data, int32_t key0, int32_t key1,
            int32_t index = 0, int declared = -1) {
  Bytes b = Head(5).u16(offset).u16(uint16_t(declared < 0 ? data.size() : declared));
  b.i32(key0).i32(key1).i32(index);
  for (uint8_t v : data) b.u8(v);
  return b;
}
// Without keys the data begins at byte 12. The random test relies on this position and on the 20
// of Write.
Bytes WriteSelected(uint16_t offset, const std::vector<uint8_t>& data, int32_t index) {
  Bytes b = Head(6).u16(offset).u16(uint16_t(data.size())).i32(index);
  for (uint8_t v : data) b.u8(v);
  return b;
}
Bytes GetText(int32_t which) { return std::move(Head(10).i32(which)); }

std::vector<uint8_t> DataOf(const Sent& r) {
  EXPECT_EQ(r.kind(), link::DataReply::Kind);
  // The length word at offset 4 must match what was really sent: the 8 bytes before the data plus
  // the data itself.
  EXPECT_EQ(r.bytes.size(), 8u + uint32_t(r.word(4)));
  return std::vector<uint8_t>(r.bytes.begin() + 8, r.bytes.end());
}

constexpr int32_t A = 0x1234, B = 0x5678;   // two client sources

// Walks one attachment from A to B. Status -1 means the request is refused in the present state,
// and -3 that the addressed data does not exist.
TEST(DataChannel, OneAttachmentForAllClients) {
  ChannelFixture f;
  f.MakeBlock(7, 1, 16);
  EXPECT_EQ(f.Status(A, Detach()), -1);          // nothing held
  EXPECT_EQ(f.Status(A, Attach()), 0);
  EXPECT_EQ(f.Status(A, Attach()), -1);          // the holder itself too
  EXPECT_EQ(f.Status(B, Attach()), -1);
  EXPECT_EQ(f.Status(B, Select(0, 7, 1)), -1);   // selecting needs the attachment
  EXPECT_EQ(f.Status(B, Detach()), -1);          // only the holder releases it
  EXPECT_EQ(f.Status(A, ReadSelected(0, 4, 0)), -1);   // attached, nothing selected
  EXPECT_EQ(f.Status(A, Select(0, 9, 9)), -3);
  EXPECT_EQ(f.Status(A, ReadSelected(0, 4, 0)), -1);   // a missing block selects nothing
  EXPECT_EQ(f.Status(A, Select(0, 7, 1)), 0);
  const Sent* r = f.Ask(A, ReadSelected(0, 4, 0));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(DataOf(*r).size(), 4u);
  EXPECT_EQ(f.Status(A, Detach()), 0);
  EXPECT_EQ(f.Status(A, ReadSelected(0, 4, 0)), -1);
  EXPECT_EQ(f.Status(B, Attach()), 0);
  // Block {7, 1} still exists, so a selection left over from A would have produced data here.
  EXPECT_EQ(f.Status(B, ReadSelected(0, 4, 0)), -1);   // a new holder starts unselected
}

TEST(DataChannel, ReadsAreBoundedByTheAreaAnd512Bytes) {
  ChannelFixture f;
  f.state.vars.FSVersionID = 0x0901;
  uint8_t* big = f.MakeBlock(3, 4, 600);
  // The pattern repeats only after 256 bytes, so a read from a wrong nearby offset shows in the
  // first byte. At offset 500 it is 3500 mod 256 = 172.
  for (int i = 0; i < 600; ++i) big[i] = uint8_t(i * 7);
  uint8_t* multi = f.MakeBlock(5, 6, 10, 3);
  // Element k starts with the value 100 + 10k: index 2 gives 120, and offset 4 in element 1 gives
  // 114 with 10 - 4 = 6 bytes left.
  for (int i = 0; i < 30; ++i) multi[i] = uint8_t(100 + i);

  // A firstByte of -1 means that only the length is checked.
  struct Case { Bytes request; int32_t firstByte; size_t count; };
  const Case cases[] = {
      {Read(0, 74, 2), 0x01, 2},        // FSVersionID, little-endian
      {Read(0, 0, 1000), -1, 82},       // all of SystemVars
      {Read(0, 80, 1000), -1, 2},
      {Read(1, 0, 1000, 3, 4), 0, 512},
      {Read(1, 500, 1000, 3, 4), uint8_t(500 * 7), 100},
      {Read(1, 599, 0, 3, 4), -1, 0},
      {Read(1, 0, 30, 5, 6), 100, 10},  // element 0 only, whatever the index says
      {Read(4, 0, 30, 5, 6, 2), 120, 10},
      {Read(4, 4, 30, 5, 6, 1), 114, 6},
  };
  for (const Case& c : cases) {
    const Sent* r = f.Ask(A, c.request);
    ASSERT_NE(r, nullptr);
    const std::vector<uint8_t> data = DataOf(*r);
    EXPECT_EQ(data.size(), c.count);
    if (c.firstByte >= 0 && !data.empty()) {
      EXPECT_EQ(data[0], c.firstByte);
    }
  }
  const Sent* version = f.Ask(A, Read(0, 74, 2));
  EXPECT_EQ(DataOf(*version), (std::vector<uint8_t>{0x01, 0x09}));

  // An offset equal to the area's size is already refused, though a zero-length read at the last
  // byte, 599, gets an empty data reply. Index 3 is one past the last of three elements, and
  // spaces 2 and 5 are refused even with the key of an existing block.
  const Bytes notFound[] = {
      Read(0, -1, 4),      Read(0, 82, 4),          Read(0, INT32_MIN, 4),
      Read(1, 600, 4, 3, 4), Read(1, -600, 4, 3, 4), Read(1, 0, 4, 9, 9),
      Read(4, 0, 4, 5, 6, 3), Read(4, 0, 4, 5, 6, -1), Read(2, 0, 4, 3, 4),
      Read(5, 0, 4, 3, 4),
  };
  for (const Bytes& request : notFound) EXPECT_EQ(f.Status(A, request), -3);
}

TEST(DataChannel, AFullLengthReadTakesTheIndexAsThirtyTwoBits) {
  ChannelFixture f;
  uint8_t* multi = f.MakeBlock(5, 6, 4, 3);
  multi[8] = 0xAB;
  // With a 4-byte index the message is 28 bytes long. Element 2 of 4-byte elements starts at byte
  // 8, where the marker is.
  Bytes full = Head(3).i32(4).i32(0).i32(4).i32(5).i32(6).i32(2);
  const Sent* r = f.Ask(A, full);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(DataOf(*r)[0], 0xAB);
  // The low 16 bits are 2, a valid index. Reading only those would return the marker, so -3 shows
  // that the upper half counts.
  Bytes highHalf = Head(3).i32(4).i32(0).i32(4).i32(5).i32(6).i32(0x10002);
  EXPECT_EQ(f.Status(A, highHalf), -3);
  // Cut before the key: key0 = 5 and key1 = 0 do not name the block.
  Bytes cut = Head(3).i32(4).i32(0).i32(4).u8(5);
  EXPECT_EQ(f.Status(A, cut), -3);
}

TEST(DataChannel, WritesStayInsideTheElementAndNeedNoAttachment) {
  ChannelFixture f;
  uint8_t* door = f.MakeBlock(-1, 0, 728);
  std::vector<uint8_t> geometry(92);
  // The values run from 1 to 92 with no zero among them, so the zero expected at door[92] shows
  // that the write stopped exactly at its length.
  for (int i = 0; i < 92; ++i) geometry[i] = uint8_t(i + 1);
  EXPECT_EQ(f.Status(B, Write(0, geometry, -1, 0)), 0);
  EXPECT_EQ(std::memcmp(door, geometry.data(), 92), 0);
  EXPECT_EQ(door[92], 0);

  uint8_t* small = f.MakeBlock(8, 8, 8, 2);
  const std::vector<uint8_t> ten(10, 0xEE);
  // Offset 4 in an 8-byte element leaves room for 4 of the 10 bytes. The write still reports 0,
  // and the second element must stay zero.
  EXPECT_EQ(f.Status(A, Write(4, ten, 8, 8, 0)), 0);      // cut at the element's end
  EXPECT_EQ(std::vector<uint8_t>(small, small + 16),
            (std::vector<uint8_t>{0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(f.Status(A, Write(8, ten, 8, 8, 0)), -1);     // at the end: nothing written
  // The offset is unsigned: taken as a signed 16-bit number, 0xFFFF would be -1 and point in front
  // of the element.
  EXPECT_EQ(f.Status(A, Write(0xFFFF, ten, 8, 8, 1)), -1);
  EXPECT_EQ(f.Status(A, Write(0, ten, 8, 8, 2)), -3);
  EXPECT_EQ(f.Status(A, Write(0, ten, 8, 8, -1)), -3);
  EXPECT_EQ(f.Status(A, Write(0, ten, 8, 9, 0)), -3);
  // A count larger than the bytes the message carries copies only those.
  EXPECT_EQ(f.Status(A, Write(0, {1, 2}, 8, 8, 1, 8)), 0);
  EXPECT_EQ(std::vector<uint8_t>(small + 8, small + 16),
            (std::vector<uint8_t>{1, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(f.allocator.CorruptedNow(), 0);
}

TEST(DataChannel, SelectedReadsAndWritesFollowTheInstanceFlag) {
  ChannelFixture f;
  uint8_t* multi = f.MakeBlock(5, 6, 4, 3);
  EXPECT_EQ(f.Status(A, WriteSelected(0, {9}, 0)), -1);
  ASSERT_EQ(f.Status(A, Attach()), 0);
  EXPECT_EQ(f.Status(B, Attach()), -1);
  ASSERT_EQ(f.Status(A, Select(1, 5, 6)), 0);
  // Two of the three bytes fit behind offset 2 of the 4-byte element. They land at multi + 10, as
  // the instance flag makes index 2 count.
  EXPECT_EQ(f.Status(A, WriteSelected(2, {7, 7, 7}, 2)), 0);
  EXPECT_EQ(std::vector<uint8_t>(multi + 8, multi + 12), (std::vector<uint8_t>{0, 0, 7, 7}));
  EXPECT_EQ(f.Status(A, WriteSelected(0, {1}, 3)), -3);
  EXPECT_EQ(f.Status(B, WriteSelected(0, {1}, 0)), -1);   // not the holder
  const Sent* r = f.Ask(A, ReadSelected(2, 100, 2));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(DataOf(*r), (std::vector<uint8_t>{7, 7}));
  // A read starting at the element's end gives -3, whereas a keyed write there gives -1.
  EXPECT_EQ(f.Status(A, ReadSelected(4, 1, 2)), -3);

  // The holder may select again without detaching, and the new selection replaces the old one.
  // Index 2 is now ignored, so the byte goes to multi[0] and multi[8] keeps its zero.
  ASSERT_EQ(f.Status(A, Select(0, 5, 6)), 0);              // without the flag: element 0
  EXPECT_EQ(f.Status(A, WriteSelected(0, {5}, 2)), 0);
  EXPECT_EQ(multi[0], 5);
  EXPECT_EQ(multi[8], 0);
}

TEST(DataChannel, TextsOfTheUserAircraft) {
  ChannelFixture f;
  const Sent* folder = f.Ask(A, GetText(1));
  ASSERT_NE(folder, nullptr);
  const std::string want = f.channelSim.folder;
  EXPECT_EQ(folder->kind(), link::DataTextReply::Kind);
  EXPECT_EQ(folder->word(4), 1);
  // The length word includes the closing zero, and the text itself starts at byte 12.
  EXPECT_EQ(folder->word(8), int32_t(want.size() + 1));
  ASSERT_EQ(folder->bytes.size(), 12 + want.size() + 1);
  EXPECT_EQ(std::string(folder->bytes.begin() + 12, folder->bytes.end()),
            want + std::string(1, '\0'));

  f.channelSim.title = std::string(600, 'T');   // cut to 507 characters
  const Sent* title = f.Ask(A, GetText(2));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->word(8), 508);
  EXPECT_EQ(title->bytes.size(), 12u + 508u);
  EXPECT_EQ(title->bytes.back(), 0);

  for (int32_t which : {0, 3, 4, -1}) EXPECT_EQ(f.Status(A, GetText(which)), -1) << which;
  f.channelSim.aircraft = false;
  EXPECT_EQ(f.Status(A, GetText(1)), -1);
}
TEST(DataChannel, TheEndOfTheHoldersLinkReleasesTheAttachment) {
  ChannelFixture f;
  f.MakeBlock(7, 1, 16);
  ASSERT_EQ(f.Status(A, Attach()), 0);
  ASSERT_EQ(f.Status(A, Select(0, 7, 1)), 0);
  // Another source's end, and the same source on the other transport, change nothing.
  for (auto [source, transport] : {std::pair{B, link::TransportTcp}, {A, link::TransportWindow}}) {
    // A null message of length 0 reports the end of a link. The holder is known by source and
    // transport together, so a match in only one of them must leave A attached.
    f.channelSim.net.installed(source, 0, nullptr, transport);
    EXPECT_EQ(f.Status(B, Attach()), -1);
  }
  // Counted after the loop, since its Status calls add replies of their own.
  const size_t replies = f.channelSim.net.sent.size();
  f.channelSim.net.installed(A, 0, nullptr, link::TransportTcp);  // A's connection ended
  EXPECT_EQ(f.channelSim.net.sent.size(), replies);               // nothing is answered for it
  EXPECT_EQ(f.Status(B, Attach()), 0);
  EXPECT_EQ(f.Status(B, ReadSelected(0, 4, 0)), -1);  // its selection went with it
  EXPECT_EQ(f.Status(A, Detach()), -1);
}

TEST(DataChannel, RepliesAndUnknownKindsGetNoAnswer) {
  ChannelFixture f;
  // The padding takes each message well past the bare header, so the silence is due to the kind
  // and not to the length.
  for (uint16_t kind : {0, 8, 9, 11, 12, 0xFFFF}) EXPECT_EQ(f.Ask(A, Head(kind).pad(8)), nullptr);
  // Shorter than a header: dropped.
  uint8_t two[2] = {1, 0};
  f.channelSim.net.installed(A, 2, two, link::TransportTcp);
  EXPECT_TRUE(f.channelSim.net.sent.empty());
  // Replies go back on the transport they came on.
  const Sent* r = f.Ask(A, Attach(), link::TransportWindow);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->transport, link::TransportWindow);
}

TEST(DataChannel, OpenOnceCloseAndNeskNetGoingAway) {
  // Uses the plain fixture because ChannelFixture opens the channel in its constructor, and here
  // the failing opens must come first.
  test::Fixture f;
  ChannelSim sim;
  f.state.sim = &sim;
  sim.netAvailable = false;
  EXPECT_EQ(OpenRemoteChannel(f.state), -1);
  sim.netAvailable = true;
  sim.net.registerResult = -2;
  EXPECT_EQ(OpenRemoteChannel(f.state), -2);
  // A refused registration must leave no net behind, or the next open would take the channel for
  // open already and not register.
  EXPECT_EQ(f.state.channel.net, nullptr);
  sim.net.registerResult = 0;
  ASSERT_EQ(OpenRemoteChannel(f.state), 0);
  // The second open succeeds without registering again, which the count of 2 below confirms.
  ASSERT_EQ(OpenRemoteChannel(f.state), 0);
  ASSERT_EQ(sim.net.registered.size(), 2u);    // the refused one and ours
  EXPECT_EQ(sim.net.registered.back().first, link::DataChannel);
  EXPECT_EQ(sim.net.installed, &RemoteChannelHandler);

  // NeskNET going away: forgotten, and the next open registers again.
  sim.net.installed(0, 0, nullptr, 0);
  EXPECT_EQ(f.state.channel.net, nullptr);
  ASSERT_EQ(OpenRemoteChannel(f.state), 0);
  EXPECT_EQ(sim.net.registered.size(), 3u);

  // Deinit: channel 1 is handed back and the handler answers nothing any more.
  CloseRemoteChannel(f.state);
  // The recording net still had RemoteChannelHandler installed at the last registration and so
  // returned it as the previous handler. Closing must not put that back, but give up the channel.
  EXPECT_EQ(sim.net.unregistered, (std::vector<uint16_t>{link::DataChannel}));
  Bytes attach = Attach();
  // Called by name because unregistering has cleared installed.
  RemoteChannelHandler(A, int32_t(attach.size()), attach.data(), link::TransportTcp);
  EXPECT_TRUE(sim.net.sent.empty());
}

// Only its address matters: it is the handler found on the channel before opening.
int32_t __stdcall OtherHandler(int32_t, int32_t, const void*, int32_t) { return 5; }

TEST(DataChannel, CloseGivesBackTheHandlerItReplaced) {
  test::Fixture f;
  ChannelSim sim;
  f.state.sim = &sim;
  sim.net.installed = &OtherHandler;
  ASSERT_EQ(OpenRemoteChannel(f.state), 0);
  CloseRemoteChannel(f.state);
  // With an earlier handler to restore, closing registers that one again instead of unregistering
  // the channel.
  EXPECT_TRUE(sim.net.unregistered.empty());
  EXPECT_EQ(sim.net.installed, &OtherHandler);
}

// Random requests of every kind, with offsets, lengths, keys and indexes around the blocks'
// edges and fully random bytes, against blocks in guarded memory. Blocks hold only 0x11 and
// SystemVars only 0x22, and every write brings 0x11: a reply byte of any other value was read
// from outside the addressed area, a changed guard byte was written outside a block.
TEST(DataChannel, RandomRequestsStayInsideTheBlocks) {
  ChannelFixture f;
  struct Key { int32_t key0, key1; uint16_t size, count; };
  // Covers a negative key, a one-byte block, a block of four elements and one larger than the
  // 512-byte reply limit.
  const Key keys[] = {{-1, 0, 728, 0}, {1, 1, 1, 0}, {2, 3, 37, 4}, {9, 9, 600, 0}};
  for (const Key& k : keys)
    std::memset(f.MakeBlock(k.key0, k.key1, k.size, k.count), 0x11,
                size_t(k.size) * (k.count ? k.count : 1));
  std::memset(&f.state.vars, 0x22, sizeof f.state.vars);
  // The fixed seed gives the same requests on every run, so a reported round can be reproduced.
  std::mt19937 rng(1106);
  auto pick = [&](std::initializer_list<int32_t> values) {
    return *(values.begin() + rng() % values.size());
  };
  int dataReplies = 0;
  for (int round = 0; round < 20000; ++round) {
    const Key& k = keys[rng() % 4];
    const int32_t edge = pick({0, 1, -1, k.size - 1, k.size, k.size + 1, 512, 0xFFFF,
                               INT32_MIN, INT32_MAX, int32_t(rng())});
    const uint16_t kind = uint16_t(rng() % 13);
    Bytes b = Head(kind);
    if (rng() % 8 == 0) {
      const size_t n = rng() % 64;
      for (size_t i = 0; i < n; ++i) b.u8(uint8_t(rng()));
    } else {
      // These fields follow the layout of a full-length keyed read; other kinds read the same
      // bytes as their own fields.
      b.i32(pick({0, 1, 4, int32_t(rng())}));   // space, instance flag or offset/count pair
      b.i32(edge).i32(pick({1, 600, 1000, int32_t(rng())}));
      b.i32(k.key0).i32(k.key1).i32(pick({0, 1, 3, 4, -1, int32_t(rng())}));
      b.pad(rng() % 900);
      // Cuts the message to a random length of 4 to 963 bytes without lengthening it. The header
      // stays whole, while any later field may be cut short.
      b.b.resize(std::min(b.size(), size_t(rng() % 960 + 4)));
    }
    // Write data starts at 20 or 12. For other kinds dataAt is the message size, so the loop below
    // changes nothing.
    const size_t dataAt = kind == 5 ? 20 : kind == 6 ? 12 : b.size();
    for (size_t i = dataAt; i < b.size(); ++i) b.b[i] = 0x11;
    // Works out which fill a data reply must show. Selected reads come from blocks and keep 1. A
    // keyed read uses the space in the message, with missing bytes counting as zero, so a bare
    // header means space 0, SystemVars.
    int32_t space = 1;
    if (kind == 3 && b.size() > 4) std::memcpy(&space, b.data() + 4, std::min<size_t>(4, b.size() - 4));
    if (kind == 3 && b.size() <= 4) space = 0;

    // Attachment and selection carry over from round to round, so requests from two sources meet
    // them held, free and held by the other.
    const int32_t source = (rng() % 3 == 0) ? B : A;
    f.channelSim.net.sent.clear();
    f.channelSim.net.installed(source, int32_t(b.size()), b.data(), link::TransportTcp);
    ASSERT_LE(f.channelSim.net.sent.size(), 1u);
    for (const Sent& r : f.channelSim.net.sent) {
      ASSERT_GE(r.bytes.size(), 8u);
      if (r.kind() == link::DataReply::Kind) {
        ++dataReplies;
        ASSERT_TRUE(kind == 3 || kind == 4);
        ASSERT_LE(uint32_t(r.word(4)), 512u);
        ASSERT_EQ(r.bytes.size(), 8u + uint32_t(r.word(4)));
        const uint8_t want = space == 0 ? 0x22 : 0x11;
        for (size_t i = 8; i < r.bytes.size(); ++i)
          ASSERT_EQ(r.bytes[i], want) << "round " << round << " byte " << i;
      } else if (r.kind() == link::DataStatus::Kind) {
        ASSERT_TRUE(r.word(4) == 0 || r.word(4) == -1 || r.word(4) == -3);
      }
    }
    // Checked in every round, so that a damaged guard byte is reported with the request that
    // caused it.
    ASSERT_EQ(f.allocator.CorruptedNow(), 0) << "round " << round;
  }
  // Guards against an empty success: if nearly all requests were refused, the byte checks above
  // would hardly have run.
  EXPECT_GT(dataReplies, 100);
}

}  // namespace
}  // namespace chor
