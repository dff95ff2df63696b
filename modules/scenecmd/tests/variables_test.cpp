// ResolveVariable over every variable space.
#include "variables.h"

#include <gtest/gtest.h>

#include "fake_sim.h"

namespace chor {
namespace {

using test::Bytes;
using test::Fixture;

struct Resolve {
  uint8_t* address;
  int32_t remaining;
  int32_t length;
};

Resolve Resolved(Fixture& f, uint32_t space, int32_t offset, uint8_t* base, int32_t key,
            uint32_t flags) {
  // Start values that show whether the call wrote its outputs: a length still at 10 means that no
  // key supplied one.
  Resolve r{nullptr, -7, 10};
  r.address = ResolveVariable(f.state, space, offset, base, key, flags, &r.length, &r.remaining);
  return r;
}

// Flag bit 2 opens this space, and offsets must lie in 0..81. An odd offset is rounded down for
// the address, but the remaining size counts from the offset asked for: 75 gives the address of
// byte 74 and 82 - 75 = 7 bytes.
TEST(ResolveVariable, SystemVarsNeedTheFlagAndAnOffsetInside) {
  Fixture f;
  auto* vars = reinterpret_cast<uint8_t*>(&f.state.vars);
  struct Case { int32_t offset; uint32_t flags; bool ok; int32_t at; int32_t remaining; };
  const Case cases[] = {
      {0, 2, true, 0, 82},  {74, 3, true, 74, 8}, {75, 2, true, 74, 7}, {81, 2, true, 80, 1},
      {82, 2, false, 0, 0}, {-2, 2, false, 0, 0}, {0, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    const Resolve r = Resolved(f, 0, c.offset, nullptr, 0, c.flags);
    EXPECT_EQ(r.address != nullptr, c.ok) << c.offset;
    if (c.ok) {
      EXPECT_EQ(r.address, vars + c.at) << c.offset;
      EXPECT_EQ(r.remaining, c.remaining) << c.offset;
    }
    EXPECT_EQ(r.length, 10);
  }
}

TEST(ResolveVariable, BlockSpacesFindTheKeyAtTheBaseOrTheCurrentCommand) {
  Fixture f;
  Bytes record;
  // Space 1 is bounded by the 12 alone; the 3 after it does not multiply the size. Offset 4
  // therefore leaves 8 bytes, and offset 12 is already outside.
  record.pad(4).i32(0x40000).i32(1).u16(12).u16(3).i16(0);   // key at byte 4
  Bytes command;
  command.pad(6).i32(0x4FFF2).i32(1).u16(20).u16(0).i16(0);  // key at byte 6
  f.state.currentCommand = command.data();

  Resolve r = Resolved(f, 1, 4, record.data(), 4, OwnBase);
  ASSERT_NE(r.address, nullptr);
  EXPECT_EQ(r.address, f.state.blocks.Find(0x40000, 1)->data() + 4);
  EXPECT_EQ(r.remaining, 8);
  EXPECT_EQ(r.length, 12);

  // The record is still passed as base, but without OwnBase the key is read 6 bytes into the
  // current command, so the block found is the one named there.
  r = Resolved(f, 1, 0, record.data(), 6, 0);   // byte form: key relative to the current command
  ASSERT_NE(r.address, nullptr);
  EXPECT_EQ(r.address, f.state.blocks.Find(0x4FFF2, 1)->data());
  EXPECT_EQ(r.remaining, 20);

  for (int32_t offset : {-1, -100, 12, 1000}) {
    r = Resolved(f, 1, offset, record.data(), 4, OwnBase);
    EXPECT_EQ(r.address, nullptr) << offset;
    EXPECT_EQ(r.length, 12) << offset;   // the key word counts even when unresolved
  }
}

// The key describes 3 elements of 4 bytes, and its last field says that the index is at byte 2 of
// the current object. Index 1 with offset 6 gives byte 4 + 6 = 10 of 12, leaving 2: an offset may
// run into later elements, but not past the block.
TEST(ResolveVariable, InstanceSpaceUsesTheCurrentObjectsIndex) {
  Fixture f;
  Bytes record;
  record.i32(9).i32(9).u16(4).u16(3).i16(2);
  uint8_t object[4] = {0, 0, 1, 0};   // index 1 at byte 2
  Resolve r = Resolved(f, 4, 0, record.data(), 0, OwnBase);
  EXPECT_EQ(r.address, nullptr);   // no current object
  f.objectPointer = object;
  r = Resolved(f, 4, 6, record.data(), 0, OwnBase);
  ASSERT_NE(r.address, nullptr);
  EXPECT_EQ(r.address, f.state.blocks.Find(9, 9)->data() + 4 + 6);
  EXPECT_EQ(r.remaining, 2);
  EXPECT_EQ(Resolved(f, 4, 8, record.data(), 0, OwnBase).address, nullptr);
  // Byte 4 - 4 = 0 would lie inside the block, yet a negative offset is refused in this space.
  EXPECT_EQ(Resolved(f, 4, -4, record.data(), 0, OwnBase).address, nullptr);
}

TEST(ResolveVariable, UnsizedAndSimulationStateSpaces) {
  Fixture f;
  uint8_t code[16] = {}, base[8] = {}, object[8] = {};
  // The command sits in the middle of the array so that the offset of -6 below still points into
  // it.
  uint8_t* command = code + 8;
  f.state.currentCommand = command;
  uint8_t* sim = f.sim.state.data();

  Resolve r = Resolved(f, 2, -6, base, 0, 0);
  EXPECT_EQ(r.address, command - 6);
  EXPECT_EQ(r.remaining, Unlimited);
  EXPECT_EQ(Resolved(f, 5, 3, base, 0, 0).address, base + 3);

  // Space 3: the current object in the 8-byte form, otherwise the simulation state.
  f.objectPointer = object;
  EXPECT_EQ(Resolved(f, 3, 5, base, 0, OwnBase).address, object + 5);
  EXPECT_EQ(Resolved(f, 3, 40, base, 0, 0).address, sim + 40);
  f.objectPointer = nullptr;
  EXPECT_EQ(Resolved(f, 3, 40, base, 0, OwnBase).address, sim + 40);
  // The simulation state keeps its lower limit of 32 when space 3 falls back to it.
  EXPECT_EQ(Resolved(f, 3, 31, base, 0, OwnBase).address, nullptr);

  // Offsets 32 to 8190 are valid and the remaining size is 8191 - offset, so 8190 leaves one byte.
  struct Case { int32_t offset; bool ok; int32_t remaining; };
  for (const Case c : {Case{32, true, 8159}, Case{8190, true, 1}, Case{31, false, 0},
                       Case{8191, false, 0}, Case{-5, false, 0}}) {
    r = Resolved(f, 6, c.offset, base, 0, 0);
    EXPECT_EQ(r.address != nullptr, c.ok) << c.offset;
    if (c.ok) {
      EXPECT_EQ(r.remaining, c.remaining) << c.offset;
    }
  }
  // Offset 40 is valid in space 6 and both flags are set, so only the unknown space number can
  // cause the null.
  for (uint32_t space : {7u, 8u, 15u, 0x1234u}) EXPECT_EQ(Resolved(f, space, 40, base, 0, 3).address, nullptr);
}

}  // namespace
}  // namespace chor

namespace chor {
namespace {

// When the current object or the base points into a block of the state or into its SystemVars, the
// limits are those of that whole storage, not of the element pointed at.
TEST(ResolveVariable, CurrentObjectOfOursBoundsSpaceThree) {
  test::Fixture f;
  BlockKey key{3, 3, 6, 4, 0};
  uint8_t index0[2] = {0, 0};
  // Creating the block reads an index from the current object, so a zero index must be in place
  // first; element then is the start of the 24-byte block.
  f.objectPointer = index0;
  uint8_t* element = f.state.FindOrCreateBlock(&key, true, nullptr);   // 4 elements of 6 bytes
  ASSERT_NE(element, nullptr);
  f.objectPointer = element + 6;   // element 1 selected as the current object
  int32_t remaining = 0, length = 0;
  // From element 1, at byte 6, offset 4 reaches byte 10 and leaves 24 - 10 = 14. Offsets -6 to 17
  // stay inside: 18 would be byte 24, and -7 would be byte -1.
  uint8_t* at = ResolveVariable(f.state, 3, 4, nullptr, 0, OwnBase, &length, &remaining);
  EXPECT_EQ(at, element + 10);
  EXPECT_EQ(remaining, 14);   // to the end of the block
  EXPECT_EQ(ResolveVariable(f.state, 3, 18, nullptr, 0, OwnBase, &length, &remaining), nullptr);
  EXPECT_EQ(ResolveVariable(f.state, 3, -7, nullptr, 0, OwnBase, &length, &remaining), nullptr);
  EXPECT_EQ(ResolveVariable(f.state, 3, -6, nullptr, 0, OwnBase, &length, &remaining), element);

  // Space 5 from a base record inside the block (an interpolation record found in a block).
  EXPECT_EQ(ResolveVariable(f.state, 5, 20, element + 2, 0, OwnBase, &length, &remaining),
            element + 22);
  EXPECT_EQ(remaining, 2);
  EXPECT_EQ(ResolveVariable(f.state, 5, 22, element + 2, 0, OwnBase, &length, &remaining), nullptr);
  EXPECT_EQ(ResolveVariable(f.state, 5, -3, element + 2, 0, OwnBase, &length, &remaining), nullptr);

  // SystemVars as the current object are bounded by their 82 bytes in the same way.
  f.objectPointer = reinterpret_cast<uint8_t*>(&f.state.vars);
  EXPECT_EQ(ResolveVariable(f.state, 3, 80, nullptr, 0, OwnBase, &length, &remaining),
            reinterpret_cast<uint8_t*>(&f.state.vars) + 80);
  EXPECT_EQ(remaining, 2);
  EXPECT_EQ(ResolveVariable(f.state, 3, 82, nullptr, 0, OwnBase, &length, &remaining), nullptr);
}

}  // namespace
}  // namespace chor
