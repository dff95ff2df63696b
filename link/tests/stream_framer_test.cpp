// The stream framer on hand-made streams: merged and split messages, every length rule,
// oversized messages skipped whole, unknown layouts taken as everything buffered. Each stream
// is fed in one piece and byte by byte; both must give the same messages.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/stream_framer.h"
#include "message_bytes.h"

namespace rgw::link {
namespace {

using test::Bytes;
using test::Concat;
using test::MessageBytes;

std::vector<Bytes> Drain(StreamFramer& f) {
  std::vector<Bytes> out;
  while (auto m = f.Next()) out.emplace_back(m->begin(), m->end());
  return out;
}

std::vector<Bytes> FeedInChunks(const Bytes& stream, size_t chunk, uint32_t* skipped = nullptr) {
  StreamFramer f;
  std::vector<Bytes> out;
  for (size_t at = 0; at < stream.size();) {
    const size_t n = f.Append(stream.data() + at, std::min(chunk, stream.size() - at));
    EXPECT_GT(n, 0u);
    at += n;
    for (auto& m : Drain(f)) out.push_back(std::move(m));
  }
  if (skipped) *skipped = f.SkippedCount();
  return out;
}

const Bytes kHello = MessageBytes(0, 1).U32(4);
const Bytes kInfo = MessageBytes(0, 5);
const Bytes kBye = MessageBytes(0, 4);
const Bytes kMenuHidden = MessageBytes(0, 11).U32(0).U32(0);
const Bytes kMenuStatus = MessageBytes(0, 14).U32(0);
const Bytes kReadTools = MessageBytes(1, 3).U16(1).U16(0).U32(0).U32(92).U32(-1).U32(0).U16(0);
const Bytes kReadLong = MessageBytes(1, 3).U32(4).U32(0).U32(8).U32(7).U32(1).U32(3);
const Bytes kReadLongNeg = MessageBytes(1, 3).U32(4).U32(0).U32(8).U32(7).U32(1).U32(-2);
const Bytes kWrite = MessageBytes(1, 5).U16(0).U16(5).U32(-1).U32(0).U32(0).Fill(5);
const Bytes kWriteSel = MessageBytes(1, 6).U16(2).U16(3).U32(0).Fill(3);
const Bytes kReply = MessageBytes(1, 9).U32(6).Fill(6);
const Bytes kText = MessageBytes(1, 11).U32(2).U32(4).Text("B74");
const Bytes kMenuOpen =
    MessageBytes(0, 9).U32(2).U32(0).U32(2).Text("Title").Text("Head").Text("A").Text("B").Text("");
const Bytes kMenuOpenNoTitle = MessageBytes(0, 9).U32(0).U32(0).U32(1).Text("").Text("").Text("A").Text("");
const Bytes kMenuText = MessageBytes(0, 12).U32(0).U32(1).Text("Head").Text("Item").Text("");
const Bytes kMenuTextEmptyHead = MessageBytes(0, 12).U32(0).U32(1).Text("").Text("Item").Text("");

struct StreamCase {
  const char* name;
  Bytes stream;
  std::vector<Bytes> messages;
  uint32_t skipped;
  std::vector<Bytes> bytewise = {};  // when fed byte by byte, if that differs
};

std::vector<StreamCase> Cases() {
  const Bytes bigWrite = MessageBytes(1, 5).U16(0).U16(990).U32(1).U32(2).U32(0).Fill(990);
  const Bytes bigReply = MessageBytes(1, 9).U32(3000).Fill(3000, 0x55);
  const Bytes longMenu = MessageBytes(0, 12).U32(0).U32(1).Text("H").Text(std::string(1500, 'x')).Text("");
  const Bytes unknown = MessageBytes(5, 1).Fill(9);
  return {
      {"hello and info in one write", Concat({kHello, kInfo}), {kHello, kInfo}, 0},
      {"menu hidden then status at once", Concat({kMenuHidden, kMenuStatus}), {kMenuHidden, kMenuStatus}, 0},
      {"tools' 26-byte read before a bye", Concat({kReadTools, kBye}), {kReadTools, kBye}, 0},
      // A 28-byte read that arrives in pieces goes on as its first 26 bytes; the two bytes of
      // its index's high half are dropped rather than taken for the next message's start.
      {"28-byte read before a bye", Concat({kReadLong, kBye}), {kReadLong, kBye}, 0,
       {Bytes(kReadLong.begin(), kReadLong.begin() + 26), kBye}},
      {"28-byte read with a negative index", Concat({kReadLongNeg, kInfo}), {kReadLongNeg, kInfo}, 0,
       {Bytes(kReadLongNeg.begin(), kReadLongNeg.begin() + 26), kInfo}},
      {"counted bodies", Concat({kWrite, kWriteSel, kReply, kText}), {kWrite, kWriteSel, kReply, kText}, 0},
      {"menu texts", Concat({kMenuOpen, kMenuOpenNoTitle, kMenuText, kMenuTextEmptyHead, kBye}),
       {kMenuOpen, kMenuOpenNoTitle, kMenuText, kMenuTextEmptyHead, kBye}, 0},
      {"a 1010-byte write is skipped whole", Concat({kHello, bigWrite, kInfo}), {kHello, kInfo}, 1},
      {"a 3008-byte reply is skipped whole", Concat({bigReply, kReply}), {kReply}, 1},
      {"a text list past the limit is skipped to its end", Concat({longMenu, kBye}), {kBye}, 1},
      {"a known message then an unknown channel", Concat({kInfo, unknown}), {kInfo, unknown}, 0},
  };
}

TEST(StreamFramer, StreamsInOnePieceAndByteByByte) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    uint32_t skipped = 0;
    EXPECT_EQ(FeedInChunks(c.stream, c.stream.size(), &skipped), c.messages);
    EXPECT_EQ(skipped, c.skipped);
    if (FindLayout(ChannelOf(ReadHeaderWord(c.messages.back().data())),
                   KindOf(ReadHeaderWord(c.messages.back().data()))) == nullptr)
      continue;  // an unknown layout is what is buffered at the time, so byte feeding differs
    EXPECT_EQ(FeedInChunks(c.stream, 1, &skipped), c.bytewise.empty() ? c.messages : c.bytewise);
    EXPECT_EQ(skipped, c.skipped);
  }
}

TEST(StreamFramer, HelloSplitOverTwoWritesGivesOneMessage) {
  StreamFramer f;
  f.Append(kHello.data(), 3);
  EXPECT_FALSE(f.Next());
  f.Append(kHello.data() + 3, kHello.size() - 3);
  auto m = f.Next();
  ASSERT_TRUE(m);
  EXPECT_EQ(Bytes(m->begin(), m->end()), kHello);
  EXPECT_FALSE(f.Next());
  EXPECT_EQ(f.Buffered(), 0u);
}

TEST(StreamFramer, UnknownChannelIsEverythingBuffered) {
  const Bytes unknown = MessageBytes(7, 3).Fill(10);
  StreamFramer f;
  f.Append(unknown.data(), 6);
  auto first = f.Next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 6u);
  f.Append(kInfo.data(), 2);  // too short to read a header: waits
  EXPECT_FALSE(f.Next());
  f.Append(kInfo.data() + 2, 2);
  auto second = f.Next();
  ASSERT_TRUE(second);
  EXPECT_EQ(Bytes(second->begin(), second->end()), kInfo);
}

TEST(StreamFramer, ReceivesIntoFreeSpaceWithoutOverflow) {
  // A partial message just under the limit leaves room for a whole receive behind it.
  const Bytes write = MessageBytes(1, 5).U16(0).U16(979).U32(0).U32(0).U32(0).Fill(979);
  ASSERT_EQ(write.size(), 999u);
  StreamFramer f;
  f.Append(write.data(), 998);
  EXPECT_FALSE(f.Next());
  auto room = f.FreeSpace();
  EXPECT_EQ(room.size(), StreamFramer::ReceiveChunk);
  room[0] = write.back();
  std::copy(kInfo.begin(), kInfo.end(), room.begin() + 1);
  f.Commit(1 + kInfo.size());
  auto a = f.Next();
  ASSERT_TRUE(a);
  EXPECT_EQ(Bytes(a->begin(), a->end()), write);
  auto b = f.Next();
  ASSERT_TRUE(b);
  EXPECT_EQ(Bytes(b->begin(), b->end()), kInfo);
}

// What a framer fed at time 0 gives when asked again at `at` milliseconds.
std::optional<Bytes> AskAt(StreamFramer& f, uint32_t at) {
  auto m = f.Next(at);
  if (!m) return std::nullopt;
  return Bytes(m->begin(), m->end());
}

TEST(StreamFramer, IncompleteMessageIsTakenAsItCameOnceItsWaitEnds) {
  const Bytes shortWrite = Bytes(kWrite.begin(), kWrite.end() - 3);  // 2 of its 5 data bytes
  const Bytes shortRead = MessageBytes(1, 3).U32(0);                 // 8 of 26 bytes
  const Bytes splitHello = Bytes(kHello.begin(), kHello.begin() + 3);
  for (const Bytes& incomplete : {shortWrite, shortRead, splitHello}) {
    StreamFramer f;
    f.Append(incomplete.data(), incomplete.size());
    EXPECT_FALSE(AskAt(f, 1000));  // the wait starts here
    EXPECT_EQ(f.UntilIncompleteExpires(1100), StreamFramer::IncompleteWaitMs - 100);
    EXPECT_FALSE(AskAt(f, 1000 + StreamFramer::IncompleteWaitMs - 1));
    EXPECT_EQ(AskAt(f, 1000 + StreamFramer::IncompleteWaitMs), incomplete);
    EXPECT_FALSE(f.UntilIncompleteExpires(2000));
    // What comes next is framed on its own: none of it joins the message before.
    f.Append(kInfo.data(), kInfo.size());
    EXPECT_EQ(AskAt(f, 2000), kInfo);
    EXPECT_EQ(f.Buffered(), 0u);
  }
}

TEST(StreamFramer, RestOfAMessageWithinTheWaitCompletesIt) {
  StreamFramer f;
  f.Append(kWrite.data(), 10);
  EXPECT_FALSE(AskAt(f, 0));
  f.Append(kWrite.data() + 10, kWrite.size() - 10);
  f.Append(kInfo.data(), 2);  // the next message begins in the same receive
  EXPECT_EQ(AskAt(f, 200), kWrite);
  // The wait of the message behind it starts when it is first found incomplete.
  EXPECT_FALSE(AskAt(f, 200));
  EXPECT_FALSE(AskAt(f, 200 + StreamFramer::IncompleteWaitMs - 1));
  f.Append(kInfo.data() + 2, 2);
  EXPECT_EQ(AskAt(f, 200 + StreamFramer::IncompleteWaitMs - 1), kInfo);
  EXPECT_FALSE(f.UntilIncompleteExpires(1000));
}

TEST(StreamFramer, OversizedMessageWhoseRestNeverComesIsGivenUp) {
  const Bytes bigWrite = MessageBytes(1, 5).U16(0).U16(2000).U32(1).U32(2).U32(0).Fill(100);
  StreamFramer f;
  f.Append(bigWrite.data(), bigWrite.size());
  EXPECT_FALSE(AskAt(f, 0));
  EXPECT_TRUE(f.Incomplete());
  EXPECT_FALSE(AskAt(f, StreamFramer::IncompleteWaitMs));  // skipped bytes are no message
  EXPECT_FALSE(f.Incomplete());
  f.Append(kInfo.data(), kInfo.size());
  EXPECT_EQ(AskAt(f, StreamFramer::IncompleteWaitMs), kInfo);
  EXPECT_EQ(f.SkippedCount(), 1u);
}

}  // namespace
}  // namespace rgw::link
