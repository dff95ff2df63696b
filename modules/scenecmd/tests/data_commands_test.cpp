// Test, copy, fill and add records.
#include "data_commands.h"

#include <gtest/gtest.h>

#include "fake_sim.h"

namespace chor {
namespace {

using test::Bytes;
using test::Fixture;

TEST(DataCommands, Comparisons) {
  struct Case { uint8_t op; int16_t v, k1, k2; bool want; };
  // Op 8 is true between k2 and k1 and excludes k2 itself (0 against 10, 0 is false), while op 9
  // takes k1 as the lower bound and includes the upper one. Ops 0, 10 and 255 expect true although
  // v differs from both keys, so an unknown operator passes.
  const Case cases[] = {
      {1, 6, 2, 0, true},   {1, 4, 2, 0, false}, {2, 1, 2, 0, true},   {2, 2, 2, 0, false},
      {3, 2, 2, 0, true},   {3, 3, 2, 0, false}, {4, -5, -5, 0, true}, {4, 5, -5, 0, false},
      {5, 5, -5, 0, true},  {5, 5, 5, 0, false}, {6, 2, 2, 0, true},   {6, 1, 2, 0, false},
      {7, 3, 2, 0, true},   {7, 2, 2, 0, false}, {8, 5, 10, 0, true},  {8, 0, 10, 0, false},
      {8, 5, 3, 7, false},  // k1 <= k2: never true
      {9, 5, 0, 10, true},  {9, 10, 0, 10, true}, {9, 5, 7, 3, false},  // k1 > k2: never true
      {0, 0, 1, 1, true},   {10, 0, 1, 1, true}, {255, 0, 1, 1, true},
  };
  // The cast prints op as a number; a uint8_t would stream as a character.
  for (const Case& c : cases)
    EXPECT_EQ(Compare(c.op, c.v, c.k1, c.k2), c.want) << int(c.op) << " " << c.v;
}

TEST(DataCommands, TestReadsItsOperandAndCountsTheKeyWord) {
  Fixture f;
  f.state.vars.simDay = 19;
  Bytes onVars;
  // Jump distance 40, op 4 (equal), space 0, offset 32 (simDay), then k1 at byte 6 and k2 at byte
  // 8. Space 0 needs no key word, so the length is 10.
  onVars.i16(40).u8(4).u8(0).i16(32).i16(19).i16(0);
  bool result = false;
  EXPECT_EQ(TestCommand(f.state, onVars.data(), &result, 0), 10);
  EXPECT_TRUE(result);
  Store<int16_t>(onVars.data() + 6, 18);
  TestCommand(f.state, onVars.data(), &result, 0);
  EXPECT_FALSE(result);

  // Block operand: key offset word at byte 10; the fresh block reads 0.
  Bytes onBlock;
  // Key offset 12 counts from the record's start under OwnBase and lands just behind the key word.
  // The returned 12 covers that word but not the 14-byte key.
  onBlock.i16(0).u8(5).u8(0x31).i16(0).i16(0).i16(0).i16(12)  // high bits of the space byte ignored
      .i32(77).i32(1).u16(4).u16(0).i16(0);
  EXPECT_EQ(TestCommand(f.state, onBlock.data(), &result, OwnBase), 12);
  EXPECT_FALSE(result);   // 0 != 0 is false

  // Unresolved operand or fewer than 2 bytes: true.
  Bytes odd;
  // result is still false here, and 0 == 123 would keep it so; true can come only from the
  // unresolved operand.
  odd.i16(0).u8(4).u8(0).i16(81).i16(123).i16(0);
  TestCommand(f.state, odd.data(), &result, 0);
  EXPECT_TRUE(result);
  Bytes none;
  none.i16(0).u8(4).u8(6).i16(10).i16(123).i16(0);
  TestCommand(f.state, none.data(), &result, 0);
  EXPECT_TRUE(result);
}

TEST(DataCommands, CopyFromSystemVarsIntoABlockButNeverIntoSystemVars) {
  Fixture f;
  f.state.vars.engineCount = 2;
  f.state.vars.engineRunningBits = 3;
  // source space 0 @54, destination space 1 @0, 2 words; destination key offset word at 8.
  Bytes copy;
  // The high byte of the first word is the source space, the low byte the destination space.
  copy.u16(0x0001).i16(54).i16(0).i16(2).i16(10).i32(1).i32(2).u16(8).u16(0).i16(0);
  EXPECT_EQ(CopyCommand(f.state, copy.data(), OwnBase), 10);
  uint8_t* block = f.state.blocks.Find(1, 2)->data();
  EXPECT_EQ(Load<int16_t>(block), 2);
  EXPECT_EQ(Load<int16_t>(block + 2), 3);
  EXPECT_EQ(Load<int16_t>(block + 4), 0);

  // Into SystemVars: nothing changes.
  Bytes back;
  back.u16(0x0500).i16(0).i16(0).i16(2);
  const SystemVars before = f.state.vars;
  CopyCommand(f.state, back.data(), OwnBase);
  EXPECT_EQ(std::memcmp(&before, &f.state.vars, sizeof before), 0);
}

TEST(DataCommands, CopyIsBoundedByBothSidesAndSkipsEmptyCounts) {
  Fixture f;
  // Both operands in blocks: source key word at 8, destination key word at 10.
  Bytes copy;
  // The header ends at byte 12, where the source key starts; that key takes 14 bytes, so the
  // destination key starts at 26.
  copy.u16(0x0101).i16(0).i16(2).i16(100).i16(12).i16(26)
      .i32(1).i32(0).u16(6).u16(0).i16(0)    // source block, 6 bytes
      .i32(2).i32(0).u16(10).u16(0).i16(0);  // destination block, 10 bytes
  uint8_t* src = f.state.blocks.FindOrCreateBlock(
      reinterpret_cast<const BlockKey*>(copy.data() + 12), false, nullptr, nullptr);
  for (int i = 0; i < 6; ++i) src[i] = uint8_t(0x11 * (i + 1));
  EXPECT_EQ(CopyCommand(f.state, copy.data(), OwnBase), 12);
  uint8_t* dst = f.state.blocks.Find(2, 0)->data();
  // Of the 100 words asked for, 6 bytes remain in the source and 8 in the destination after offset
  // 2, so bytes 2 to 7 are written.
  const uint8_t want[10] = {0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0};
  EXPECT_EQ(std::memcmp(dst, want, 10), 0);

  // The source still holds nonzero bytes, so a copy into the cleared destination would show.
  for (int16_t count : {0, -3}) {
    std::memset(dst, 0, 10);
    Store<int16_t>(copy.data() + 6, count);
    CopyCommand(f.state, copy.data(), OwnBase);
    EXPECT_EQ(std::memcmp(dst, "\0\0\0\0\0\0\0\0\0\0", 10), 0) << count;
  }
  EXPECT_EQ(f.allocator.CorruptedNow(), 0);
}

TEST(DataCommands, FillAndAdd) {
  Fixture f;
  Bytes fill;
  fill.u8(1).u8(0).i16(2).i16(-2).i16(10).i16(10).i32(3).i32(0).u16(8).u16(0).i16(0);
  EXPECT_EQ(FillCommand(f.state, fill.data(), OwnBase), 10);
  uint8_t* block = f.state.blocks.Find(3, 0)->data();
  const int16_t want[4] = {0, -2, -2, -2};   // three words fit after offset 2
  EXPECT_EQ(std::memcmp(block, want, 8), 0);
  // The new value 9 would show if a count of 0 wrote anything.
  Store<int16_t>(fill.data() + 4, 9);
  Store<int16_t>(fill.data() + 6, 0);
  FillCommand(f.state, fill.data(), OwnBase);
  EXPECT_EQ(std::memcmp(block, want, 8), 0);

  // Add and subtract wrap in 16 bits; space 0 is not an add target.
  Bytes add;
  // Byte 0 picks add (0) or subtract (1), byte 1 the space. The key names the block filled above,
  // so its word at 2 goes from -2 to 1.
  add.u8(0).u8(1).i16(2).i16(3).i16(8).i32(3).i32(0).u16(8).u16(0).i16(0);
  EXPECT_EQ(AddCommand(f.state, add.data(), OwnBase), 8);
  EXPECT_EQ(Load<int16_t>(block + 2), 1);
  Store<uint16_t>(block + 2, 0x7FFF);
  AddCommand(f.state, add.data(), OwnBase);
  EXPECT_EQ(Load<uint16_t>(block + 2), 0x8002);
  // Subtracting 0x7FFF from 0x8002 leaves 3.
  add.b[0] = 1;
  Store<int16_t>(add.data() + 4, 0x7FFF);
  AddCommand(f.state, add.data(), OwnBase);
  EXPECT_EQ(Load<uint16_t>(block + 2), 0x0003);
  Bytes onVars;
  // Offset 32 is simDay. The refused target still returns the record's 6 bytes, with no key word.
  onVars.u8(0).u8(0).i16(32).i16(5);
  EXPECT_EQ(AddCommand(f.state, onVars.data(), OwnBase), 6);
  EXPECT_EQ(f.state.vars.simDay, 0);
}

}  // namespace
}  // namespace chor
