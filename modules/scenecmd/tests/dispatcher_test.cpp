// Both command forms over scenery code held in a test buffer.
#include "dispatcher.h"

#include <gtest/gtest.h>

#include "fake_sim.h"

namespace chor {
namespace {

using test::Bytes;
using test::Fixture;

Bytes& Command(Bytes& b, uint16_t sub, int16_t dataOffset, uint16_t opcode = 0x60) {
  return b.u16(opcode).u16(ChorCommandTag).u16(sub).i16(dataOffset);
}

uint8_t* Step(Fixture& f, uint8_t* at) {
  uint8_t* p = at;
  EXPECT_TRUE(DispatchSceneCommand(f.state, &p));
  return p;
}

TEST(DispatchSceneCommand, MarkerRewritesItselfOverTheFollowingCommand) {
  struct Case { uint16_t next; int32_t step; };
  for (const Case c : {Case{13, 12}, Case{34, 10}, Case{136, 14}, Case{137, 8}, Case{0, 8}}) {
    Fixture f;
    Bytes code;
    Command(code, 1, 0).u16(c.next).pad(14);
    EXPECT_EQ(Step(f, code.data()), code.data() + c.step) << c.next;
    EXPECT_TRUE(f.state.systemCallbacks);
    if (c.step == 8) {
      EXPECT_EQ(Load<uint16_t>(code.data() + 2), ChorCommandTag) << "stays a marker";
    } else {
      EXPECT_EQ(Load<uint16_t>(code.data()), 13);
      EXPECT_EQ(Load<uint16_t>(code.data() + 2), c.step);
      uint8_t* p = code.data();   // on later runs it is the simulator's own command
      EXPECT_FALSE(DispatchSceneCommand(f.state, &p));
      EXPECT_EQ(p, code.data());
    }
  }
}

TEST(DispatchSceneCommand, SelectionsSetBothObjectPointersAndSkipASixByteCommand) {
  Fixture f;
  Bytes code;
  Command(code, 2, 0).u16(137).pad(4);            // 0: select SystemVars, then a 6-byte command
  Command(code, 3, 16).u16(0).pad(6);             // 14: block {5, 6}, 10 bytes
  code.i32(5).i32(6).u16(10).u16(3).i16(0);       // 30: its key
  EXPECT_EQ(Step(f, code.data()), code.data() + 14);
  EXPECT_EQ(f.objectPointer, reinterpret_cast<uint8_t*>(&f.state.vars));
  EXPECT_EQ(f.objectPointerCopy, f.objectPointer);
  EXPECT_EQ(Step(f, code.data() + 14), code.data() + 22);
  EXPECT_EQ(f.objectPointer, f.state.blocks.Find(5, 6)->data());
  EXPECT_EQ(f.objectPointerCopy, f.objectPointer);

  // Instance mode (18) picks the element by the index in the current object (the block above).
  Bytes inst;
  Command(inst, 18, 8).i32(7).i32(7).u16(4).u16(3).i16(2);
  Store<uint16_t>(f.objectPointer + 2, 2);
  uint8_t* element = nullptr;
  Step(f, inst.data());
  element = f.objectPointer;
  EXPECT_EQ(element, f.state.blocks.Find(7, 7)->data() + 8);
  // An index out of range leaves the selection as it was.
  Store<uint16_t>(element + 2, 9);
  Step(f, inst.data());
  EXPECT_EQ(f.objectPointer, element);
}

TEST(DispatchSceneCommand, FalseTestJumpsByTheRecordsDistance) {
  Fixture f;
  f.state.vars.simDay = 3;
  Bytes code;
  Command(code, 7, 16).pad(8);
  code.i16(40).u8(4).u8(0).i16(32).i16(3).i16(0);   // record at 16: day == 3?
  EXPECT_EQ(Step(f, code.data()), code.data() + 8);
  Store<int16_t>(code.data() + 22, 4);
  EXPECT_EQ(Step(f, code.data()), code.data() + 16 + 40);
}

TEST(DispatchSceneCommand, UserAircraftGateAndPassedOverSubCommands) {
  Fixture f;
  f.sim.Set<uint16_t>(simstate::RateWord, 256);
  f.sim.Set<uint16_t>(simstate::DeltaWord, 16384);
  Bytes code;
  Command(code, 4, 8);
  code.i16(1).i16(1).i16(2).i16(0).f32(0).i16(0).i16(100).i16(18).pad(2);
  EXPECT_EQ(Step(f, code.data()), code.data() + 8);
  EXPECT_EQ(Load<int16_t>(code.data() + 8), 1);   // not while the user flag is clear
  f.state.vars.userAircraftFlag = 1;
  Step(f, code.data());
  EXPECT_EQ(Load<int16_t>(code.data() + 8), 4);

  // Geodesy: sign-extended operands, result at the record's offset.
  Bytes geo;
  Command(geo, 6, 8).i16(-2).i16(5).i16(6).i16(0);
  Step(f, geo.data());
  EXPECT_EQ(f.sim.lastGeoA, -2);
  EXPECT_EQ(Load<int16_t>(geo.data() + 14), -1);

  for (uint16_t sub : {0, 19, 20, 21, 22, 27, 28, 0xFFFF}) {
    Bytes other;
    Command(other, sub, 8).pad(16);
    const std::vector<uint8_t> before = other.b;
    EXPECT_EQ(Step(f, other.data()), other.data() + 8) << sub;
    EXPECT_EQ(other.b, before) << sub;
  }
}

TEST(DispatchSceneCommand, ForeignTagIsLeftToThePreviousHandler) {
  Fixture f;
  Bytes code;
  code.u16(0x60).u16(0x1955).u16(1).i16(0);
  uint8_t* p = code.data();
  EXPECT_FALSE(DispatchSceneCommand(f.state, &p));
  EXPECT_EQ(p, code.data());
  EXPECT_FALSE(f.state.systemCallbacks);
}

Bytes& ByteCommandOf(Bytes& b, uint16_t sub, uint16_t tag = ChorCommandTag) {
  return b.u8(0xC0).u16(tag).u16(sub);
}

TEST(DispatchByteCommand, CarriesOutItsSubCommandsAndMovesPastTheRecord) {
  Fixture f;
  uint8_t* next = nullptr;
  // 6: zero-extended operands, result at the command + 12, 11 bytes in all.
  Bytes geo;
  ByteCommandOf(geo, 6).u16(0xFFFE).u16(1).i16(12).pad(4);
  ASSERT_TRUE(DispatchByteCommand(f.state, geo.data(), &next));
  EXPECT_EQ(next, geo.data() + 11);
  EXPECT_EQ(f.sim.lastGeoA, 0xFFFE);
  EXPECT_EQ(Load<int16_t>(geo.data() + 12), int16_t(0xFFFE * 3 + 1));

  // 7: jump relative to the command when false; the key word counts in the length.
  Bytes test;
  ByteCommandOf(test, 7).i16(-30).u8(4).u8(1).i16(0).i16(1).i16(0).i16(0).pad(16);
  Store<int16_t>(test.data() + 15, 17);   // key at the current command + 17
  std::memcpy(test.data() + 17, "\x01\0\0\0\x02\0\0\0\x04\0\0\0\0\0", 14);
  ASSERT_TRUE(DispatchByteCommand(f.state, test.data(), &next));
  EXPECT_EQ(next, test.data() - 30);   // block word 0 != 1
  Store<int16_t>(test.data() + 11, 0);
  ASSERT_TRUE(DispatchByteCommand(f.state, test.data(), &next));
  EXPECT_EQ(next, test.data() + 5 + 12);

  // 9: fill with flags 0 and 8 bytes of record.
  Bytes fill;
  ByteCommandOf(fill, 9).u8(6).u8(0).i16(40).i16(-1).i16(2);
  ASSERT_TRUE(DispatchByteCommand(f.state, fill.data(), &next));
  EXPECT_EQ(next, fill.data() + 13);
  EXPECT_EQ(Load<int32_t>(f.sim.state.data() + 40), -1);
}

TEST(DispatchByteCommand, ForeignAndUnbuiltSubCommandsAreNotHandled) {
  Fixture f;
  for (uint16_t sub : {1, 2, 3, 4, 16, 25, 26, 0, 99}) {
    Bytes c;
    ByteCommandOf(c, sub).pad(32);
    uint8_t* next = nullptr;
    EXPECT_FALSE(DispatchByteCommand(f.state, c.data(), &next)) << sub;
    EXPECT_EQ(next, nullptr);
  }
  Bytes foreign;
  ByteCommandOf(foreign, 7, 0x1955).pad(16);
  uint8_t* next = nullptr;
  EXPECT_FALSE(DispatchByteCommand(f.state, foreign.data(), &next));
}

}  // namespace
}  // namespace chor
