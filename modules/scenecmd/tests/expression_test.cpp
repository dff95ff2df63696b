// The expression machine: every operator on a table of small programs, the depth bounds and
// pass-over lengths, rounding stores, if/else, variables, position handles and the two command
// forms. Results are read by storing the stack, top first, into simulation-state words.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dispatcher.h"
#include "expression.h"
#include "scene_sim.h"

namespace chor::test {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int16_t ResultBase = 1000;   // simulation-state offset of the drained stack
constexpr float Empty = -12345.0f;

struct Prog {
  Bytes b;
  Prog& Op(uint16_t o) { b.u16(o); return *this; }
  Prog& I16(int16_t v) { b.u16(1).i16(v); return *this; }
  Prog& I32(int32_t v) { b.u16(2).i32(v); return *this; }
  Prog& F32(float v) { b.u16(3).f32(v); return *this; }
  Prog& Var(uint16_t o, uint16_t space, int16_t offset, int16_t key = 0) {
    b.u16(o).u16(space).i16(offset).i16(key);
    return *this;
  }
  // Stores up to n values, top first, as f32 at ResultBase + 4i, then ends.
  Prog& Drain(int n = 8) {
    for (int i = 0; i < n; ++i) Var(15, 6, int16_t(ResultBase + 4 * i));
    b.u16(0);
    return *this;
  }
};

class Expression : public ::testing::Test {
 protected:
  SceneFixture f;
  uint32_t Run(Prog& p, uint32_t flags = OwnBase) {
    for (int i = 0; i < 48; ++i) f.scene.Set<float>(ResultBase + 4 * i, Empty);
    p.b.pad(16);   // whatever an operand reads past the end is zero
    return EvalExpression(f.state, p.b.data(), p.b.data(), flags);
  }
  std::vector<double> Drained() {
    std::vector<double> out;
    for (int i = 0; i < 48; ++i) {
      const float v = Load<float>(f.scene.state.data() + ResultBase + 4 * i);
      if (v == Empty) break;
      out.push_back(v);
    }
    return out;
  }
  std::vector<double> Stack(Prog p, int n = 8) {
    p.Drain(n);
    Run(p);
    return Drained();
  }
};

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want,
                const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < got.size(); ++i) {
    if (std::isnan(want[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << name << " slot " << i;
      continue;
    }
    EXPECT_NEAR(got[i], want[i], 1e-5 * std::max(1.0, std::fabs(want[i])))
        << name << " slot " << i;
  }
}

TEST_F(Expression, EveryOperatorOnItsOperands) {
  struct Case {
    const char* name;
    Prog program;
    std::vector<double> stack;   // top first
  };
  // S is pushed before T.
  const float half = float(Pi / 2), quarter = float(Pi / 4);
  std::vector<Case> cases = {
      {"push i16", Prog().I16(-7), {-7}},
      {"push i32", Prog().I32(100000), {100000}},
      {"push f32", Prog().F32(2.5f), {2.5}},
      {"7 copy", Prog().I16(4).Op(7), {4, 4}},
      {"8 swap T S", Prog().I16(1).I16(2).Op(8), {1, 2}},
      {"9 swap S U", Prog().I16(1).I16(2).I16(3).Op(9), {3, 1, 2}},
      {"10 11 nothing", Prog().I16(1).Op(10).Op(11), {1}},
      {"12 drop", Prog().I16(1).I16(2).Op(12), {1}},
      {"16 S+T", Prog().I16(3).I16(4).Op(16), {7}},
      {"17 T-S", Prog().I16(2).I16(5).Op(17), {3}},
      {"18 TxS", Prog().I16(6).I16(7).Op(18), {42}},
      {"19 T/S", Prog().I16(4).I16(10).Op(19), {2.5}},
      {"19 T/0 keeps T", Prog().I16(0).I16(5).Op(19), {5}},
      {"19 0/0 keeps T", Prog().I16(0).I16(0).Op(19), {0}},
      {"20 T^S", Prog().I16(3).I16(2).Op(20), {8}},
      {"21 sqrt abs", Prog().I16(-16).Op(21), {4}},
      {"22 deg to rad", Prog().I16(180).Op(22), {Pi}},
      {"23 rad to deg", Prog().F32(half).Op(23), {90}},
      {"24 16-bit to rad", Prog().I16(16384).Op(24), {Pi / 2}},
      {"25 rad to 16-bit", Prog().F32(half).Op(25), {16384}},
      {"26 32-bit to rad", Prog().I32(1 << 30).Op(26), {Pi / 2}},
      {"27 rad to 32-bit", Prog().F32(half).Op(27), {1 << 30}},
      {"28 sin", Prog().F32(half).Op(28), {1}},
      {"29 cos", Prog().I16(0).Op(29), {1}},
      {"30 T sin S", Prog().F32(half).I16(3).Op(30), {3}},
      {"31 T cos S", Prog().I16(0).I16(5).Op(31), {5}},
      {"32 asin clamped", Prog().I16(2).Op(32), {Pi / 2}},
      {"33 acos clamped", Prog().I16(-3).Op(33), {Pi}},
      {"34 asin T/S", Prog().I16(6).I16(3).Op(34), {Pi / 6}},
      {"35 acos T/S clamped", Prog().F32(0.5f).I16(-1).Op(35), {Pi}},
      {"36 abs", Prog().I16(-3).Op(36), {3}},
      {"37 negate", Prog().I16(4).Op(37), {-4}},
      {"38 round 2.5", Prog().F32(2.5f).Op(38), {3}},
      {"38 round -2.5", Prog().F32(-2.5f).Op(38), {-3}},
      {"38 round -0.4", Prog().F32(-0.4f).Op(38), {0}},
      {"39 fraction", Prog().F32(-2.75f).Op(39), {-0.75}},
      {"40 T>S", Prog().I16(3).I16(5).Op(40), {1}},
      {"41 T>=S", Prog().I16(3).I16(3).Op(41), {1}},
      {"42 T==S", Prog().I16(3).I16(5).Op(42), {0}},
      {"42 T==S equal", Prog().I16(3).I16(3).Op(42), {1}},
      {"43 T!=S", Prog().I16(3).I16(5).Op(43), {1}},
      {"44 T<=S", Prog().I16(3).I16(5).Op(44), {0}},
      {"44 T<=S equal", Prog().I16(3).I16(3).Op(44), {1}},
      {"45 T<S", Prog().I16(3).I16(5).Op(45), {0}},
      {"45 T<S true", Prog().I16(5).I16(3).Op(45), {1}},
      {"53 not 0", Prog().I16(0).Op(53), {1}},
      {"53 not 2", Prog().I16(2).Op(53), {0}},
      {"54 and", Prog().I16(2).I16(0).Op(54), {0}},
      {"54 and both", Prog().I16(2).I16(3).Op(54), {1}},
      {"55 or", Prog().I16(2).I16(0).Op(55), {1}},
      {"55 or none", Prog().I16(0).I16(0).Op(55), {0}},
      {"56 xor", Prog().I16(2).I16(0).Op(56), {1}},
      {"56 xor both", Prog().I16(2).I16(3).Op(56), {0}},
      {"57 bit not", Prog().F32(5.9f).Op(57), {-6}},
      {"58 bit and", Prog().I16(12).I16(10).Op(58), {8}},
      {"59 bit or", Prog().I16(12).I16(10).Op(59), {14}},
      {"60 bit xor", Prog().I16(12).I16(10).Op(60), {6}},
      {"63 reduce 4", Prog().I16(4).Op(63), {4 - 2 * Pi}},
      {"63 reduce -4", Prog().I16(-4).Op(63), {2 * Pi - 4}},
      {"63 reduce 7", Prog().I16(7).Op(63), {7 - 2 * Pi}},
      {"63 reduce -7", Prog().I16(-7).Op(63), {2 * Pi - 7}},
      {"64 truncate", Prog().F32(-2.7f).Op(64), {-2}},
      {"67 tan", Prog().F32(quarter).Op(67), {1}},
      {"68 T tan S", Prog().F32(quarter).I16(2).Op(68), {2}},
      {"69 atan", Prog().I16(1).Op(69), {Pi / 4}},
      {"74 sign -0", Prog().F32(-0.0f).Op(74), {-1}},
      {"74 sign 0", Prog().I16(0).Op(74), {1}},
      {"74 sign -3", Prog().I16(-3).Op(74), {-1}},
      {"20 non-finite stored as it comes", Prog().F32(-0.5f).I16(-2).Op(20), {std::nan("")}},
  };
  for (Case& c : cases) ExpectNear(Stack(c.program), c.stack, c.name);
}

TEST_F(Expression, RotationTurnsTheVectorByThreeAngles) {
  const float half = float(Pi / 2);
  // A = pi/2 only: (X, Y, Z) -> (X, Z, -Y).
  ExpectNear(Stack(Prog().I16(1).I16(2).I16(3).F32(half).I16(0).I16(0).Op(61)), {-2, 3, 1},
             "A");
  // C = pi/2 only: X' = cos C X + sin C Y - sin... (1, 0, 0) -> (0, -1, 0).
  ExpectNear(Stack(Prog().I16(1).I16(0).I16(0).I16(0).I16(0).F32(half).Op(61)), {0, -1, 0},
             "C");
  // B = pi/2 only: (0, 0, 1) -> X' = -sin B, Z' = cos A sin B X ... -> (-1, 0, 0).
  ExpectNear(Stack(Prog().I16(0).I16(0).I16(1).I16(0).F32(half).I16(0).Op(61)), {0, 0, -1},
             "B");
  // Below the vector the stack stays.
  ExpectNear(Stack(Prog().I16(9).I16(1).I16(2).I16(3).I16(0).I16(0).I16(0).Op(61)),
             {3, 2, 1, 9}, "identity");
}

TEST_F(Expression, EndsAndLengths) {
  struct Case {
    Prog program;
    uint32_t length;
  };
  std::vector<Case> cases = {
      {Prog().Op(0), 2},
      {Prog().I16(1).Op(0), 6},
      {Prog().I16(1).Op(75), 6},
      {Prog().I16(1).Op(0x00FF), 6},    // low byte negative
      {Prog().I16(1).Op(0x0130), 6},    // above 74
      {Prog().I16(1).Op(0x4A80), 6},    // low byte negative, high byte set
      {Prog().Var(4, 9, 0).Op(0), 10},
  };
  for (Case& c : cases) EXPECT_EQ(Run(c.program), c.length);
}

TEST_F(Expression, DepthBoundsPassOpcodesOverByTheirLength) {
  // One value: 16 is passed over and leaves it.
  ExpectNear(Stack(Prog().I16(5).Op(16)), {5}, "16 with one value");
  // 61 needs six values.
  ExpectNear(Stack(Prog().I16(1).I16(2).I16(3).I16(4).I16(5).Op(61)), {5, 4, 3, 2, 1}, "61");
  // Forty values: a further push is passed over.
  Prog full;
  for (int i = 0; i < 40; ++i) full.I16(int16_t(i));
  full.I16(99);
  ExpectNear(Stack(full, 1), {39}, "push on 40");
  // On a full stack 49 is passed over by its 8 bytes: its operand words, which read as a push
  // of 77, are not run.
  Prog over = full;
  over.b.u16(49).u16(1).i16(77).u16(12);
  over.Op(12).Op(12);
  ExpectNear(Stack(over, 1), {37}, "49 passed over");
  // Drops and stores on an empty stack change nothing.
  f.scene.Set<int16_t>(2000, 11);
  Prog empty;
  empty.Op(12).Var(13, 6, 2000).Op(0);
  EXPECT_EQ(Run(empty), 12u);
  EXPECT_EQ(Load<int16_t>(f.scene.state.data() + 2000), 11);
}

TEST_F(Expression, StoresRoundHalfAwayFromZero) {
  struct Case {
    float value;
    int16_t word;
  };
  for (Case c : std::vector<Case>{{-2.5f, -3}, {2.5f, 3}, {-0.4f, 0}, {0.4f, 0}, {1.49f, 1},
                                  {-1.5f, -2}, {70000.0f, int16_t(70000 & 0xFFFF)}}) {
    Prog p;
    p.F32(c.value).Var(13, 6, 2000).F32(c.value).Var(14, 6, 2004).Op(0);
    Run(p);
    EXPECT_EQ(Load<int16_t>(f.scene.state.data() + 2000), c.word) << c.value;
    EXPECT_EQ(Load<int32_t>(f.scene.state.data() + 2004), std::lround(c.value)) << c.value;
  }
  // Out of the 32-bit range and NaN give the lowest 32-bit value, defined.
  Prog big;
  big.F32(1e20f).Var(14, 6, 2004).F32(std::nanf("")).Var(14, 6, 2008).Op(0);
  Run(big);
  EXPECT_EQ(Load<int32_t>(f.scene.state.data() + 2004), INT32_MIN);
  EXPECT_EQ(Load<int32_t>(f.scene.state.data() + 2008), INT32_MIN);
  // f32 store.
  Prog real;
  real.F32(1.25f).Var(15, 6, 2012).Op(0);
  Run(real);
  EXPECT_EQ(Load<float>(f.scene.state.data() + 2012), 1.25f);
}

TEST_F(Expression, IfElseRunsOnePartAndDoesNotNest) {
  struct Case {
    const char* name;
    Prog program;
    std::vector<double> stack;
  };
  std::vector<Case> cases = {
      {"if true", Prog().I16(1).Op(46).I16(10).Op(47).I16(20).Op(48).I16(30), {30, 10}},
      {"if false", Prog().I16(0).Op(46).I16(10).Op(47).I16(20).Op(48).I16(30), {30, 20}},
      {"if false without else", Prog().I16(0).Op(46).I16(10).Op(48).I16(30), {30}},
      // The skip ends at the inner if's 47: the rest of the outer first part runs.
      {"inner if ends the skip",
       Prog().I16(0).Op(46).I16(1).Op(46).I16(10).Op(47).I16(20).Op(48).I16(30).Op(47).I16(40)
           .Op(48),
       {30, 20}},
      // The skip goes by lengths: a 47 inside an operand is not one.
      {"operand words are not opcodes", Prog().I16(0).Op(46).I16(47).Op(47).I16(20).Op(48),
       {20}},
  };
  for (Case& c : cases) ExpectNear(Stack(c.program), c.stack, c.name);
  // A skip that runs into the end ends the expression there.
  Prog open;
  open.I16(0).Op(46).I16(5).Op(0);
  EXPECT_EQ(Run(open), 12u);
  Prog elseOpen;
  elseOpen.I16(1).Op(46).Op(47).I16(5).Op(0x0200);
  EXPECT_EQ(Run(elseOpen), 14u);
}

TEST_F(Expression, VariablesResolveWithSystemVarsAllowed) {
  auto* vars = reinterpret_cast<uint8_t*>(&f.state.vars);
  Store<int16_t>(vars + 54, 3);
  // Space 0 is read and written.
  Prog p;
  p.Var(4, 0, 54).I16(2).Op(16).Var(13, 0, 56).Op(0);
  Run(p);
  EXPECT_EQ(Load<int16_t>(vars + 56), 5);
  // i32 and f32 reads; unresolved spaces push nothing; a variable narrower than its width is
  // not resolved.
  f.scene.Set<int32_t>(3000, -70000);
  f.scene.Set<float>(3004, 0.75f);
  ExpectNear(Stack(Prog().Var(5, 6, 3000).Var(6, 6, 3004).Var(4, 9, 0).Var(4, 6, 10)
                       .Var(5, 0, 80)),
             {0.75, -70000}, "reads");
  // An unresolved store leaves T.
  ExpectNear(Stack(Prog().I16(8).Var(13, 9, 0).Var(14, 0, 80)), {8}, "unresolved store");
  // 70 and 71 count an i16 variable, wrapping.
  f.scene.Set<int16_t>(3010, 32767);
  f.scene.Set<int16_t>(3012, 0);
  Prog count;
  count.Var(70, 6, 3010).Var(71, 6, 3012).Var(71, 6, 3012).Op(0);
  Run(count);
  EXPECT_EQ(Load<int16_t>(f.scene.state.data() + 3010), -32768);
  EXPECT_EQ(Load<int16_t>(f.scene.state.data() + 3012), -2);
}

TEST_F(Expression, BlockKeysAreFoundFromTheExpressionOrTheCommand) {
  // 8-byte form (flags 1): the key lies at the expression + key offset.
  Prog own;
  own.I16(321).Var(13, 1, 4, 14).Op(0);   // 14 bytes: the key follows at 14
  Bytes key;
  key.i32(0x77).i32(1).u16(8).u16(0).i16(0);
  own.b.b.insert(own.b.b.end(), key.b.begin(), key.b.end());
  Run(own, OwnBase);
  uint8_t* element = f.state.blocks.FindBlockElement(0x77, 1, 0);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(Load<int16_t>(element + 4), 321);
  // Byte form (flags 0): the key lies at the current command + key offset.
  Bytes command;
  command.i32(0x78).i32(1).u16(8).u16(0).i16(0);
  f.state.currentCommand = command.data();
  Prog byteForm;
  byteForm.I16(654).Var(13, 1, 2, 0).Op(0);
  Run(byteForm, 0);
  element = f.state.blocks.FindBlockElement(0x78, 1, 0);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(Load<int16_t>(element + 2), 654);
  // A block made in instance mode with a count of 0 has no element to write, in either mode.
  Bytes empty;
  empty.i32(0x79).i32(1).u16(8).u16(0).i16(0);
  f.state.currentCommand = empty.data();
  f.state.SetCurrentObject(reinterpret_cast<uint8_t*>(&f.state.vars));
  Prog instance;
  instance.I16(1).Var(13, 4, 0, 0).I16(2).Var(13, 1, 0, 0).Drain(2);
  Run(instance, 0);
  ExpectNear(Drained(), {2, 1}, "count 0");
  EXPECT_EQ(f.allocator.CorruptedNow(), 0);
}

TEST_F(Expression, SimulationRateAndGeodesyFunction) {
  f.scene.Set<uint16_t>(simstate::RateWord, 16384);
  ExpectNear(Stack(Prog().Op(66)), {0.5}, "rate");
  f.scene.Set<uint16_t>(simstate::Paused, 1);
  ExpectNear(Stack(Prog().Op(66)), {0}, "paused");
  // 65: (truncated S, truncated T), the answer taken as unsigned (the fake gives 3a + b).
  ExpectNear(Stack(Prog().F32(2.9f).F32(5.5f).Op(65)), {11}, "65");
  EXPECT_EQ(f.scene.lastGeoA, 2);
  EXPECT_EQ(f.scene.lastGeoB, 5);
  ExpectNear(Stack(Prog().I16(-1).I16(0).Op(65)), {4294967293.0}, "65 unsigned");
}

// A 48-byte block holding two positions, and the handles of the positions opcodes.
class PositionOps : public Expression {
 protected:
  void SetUp() override {
    Bytes key;
    key.i32(0x99).i32(2).u16(48).u16(0).i16(0);
    key_ = key.b;
    int32_t remaining = 0;
    block_ = f.state.FindOrCreateBlock(reinterpret_cast<const BlockKey*>(key_.data()), false,
                                       &remaining);
    ASSERT_NE(block_, nullptr);
    std::memset(block_, 0, 48);
    SetPosition(f.scene.running, 1000, 2000, 300);
  }
  static void SetPosition(uint8_t* at, int64_t a, int64_t b, int64_t c) {
    Store<int64_t>(at, a << 32);
    Store<int64_t>(at + 8, b << 32);
    Store<int64_t>(at + 16, c << 32);
  }
  // Runs the program with the block's key at its end (key offset KeyAt in every operand).
  void RunWithKey(Prog& p) {
    p.Op(0);
    keyAt_ = int16_t(p.b.size());
    p.b.b.insert(p.b.b.end(), key_.begin(), key_.end());
    Run(p);
  }
  int16_t KeyOffset(const Prog& p) const { return int16_t(p.b.size()); }
  std::vector<uint8_t> key_;
  uint8_t* block_ = nullptr;
  int16_t keyAt_ = 0;
};

TEST_F(PositionOps, VectorBetweenAndDistance) {
  SetPosition(block_, 1010, 2030, 250);
  // 72: c = +180 (S, T) with S = the block's position, T = the running one.
  // Key offset: the key is appended after the program, whose length is known up front.
  auto program = [&](uint16_t op, int drains) {
    Prog p;
    p.Var(49, 1, 0, 0).Op(50).Op(op);
    for (int i = 0; i < drains; ++i) p.Var(15, 6, int16_t(ResultBase + 4 * i));
    const int16_t key = int16_t(p.b.size() + 2);
    p.b.b[6] = uint8_t(key);
    p.b.b[7] = uint8_t(key >> 8);
    return p;
  };
  Prog p72 = program(72, 3);
  RunWithKey(p72);
  ExpectNear(Drained(), {-49, 11, 31}, "72");   // push c[2], T = c[0], S = c[1]
  Prog p51 = program(51, 3);
  RunWithKey(p51);
  ExpectNear(Drained(), {-51.01, 8.99, 28.99}, "51");   // +180 (T, S), negated
  Prog p52 = program(52, 2);
  RunWithKey(p52);
  ExpectNear(Drained(), {-0.01, 10}, "52");   // (S, T): T = bearing, S = distance
  // Numbers are no positions: refused, the stack stays.
  ExpectNear(Stack(Prog().I16(1).I16(2).Op(72)), {2, 1}, "72 numbers");
  ExpectNear(Stack(Prog().I16(1).I16(2).Op(51)), {2, 1}, "51 numbers");
  ExpectNear(Stack(Prog().I16(1).I16(2).Op(52)), {2, 1}, "52 numbers");
  // No running object: 50 pushes nothing.
  f.scene.haveRunning = false;
  ExpectNear(Stack(Prog().I16(4).Op(50)), {4}, "50 without object");
}

TEST_F(PositionOps, MoveWritesTheDestinationFromTheSource) {
  for (uint16_t op : {62, 73}) {
    std::memset(block_, 0xEE, 48);
    // V east 0.5, U first 2.25, S up -1.5, T = the running position; D = the block's second
    // position (offset 24).
    Prog p;
    p.I16(7).F32(0.5f).F32(2.25f).F32(-1.5f).Op(50);
    const size_t operand = p.b.size();
    p.Var(op, 1, 24, 0).Var(15, 6, ResultBase);
    const int16_t key = int16_t(p.b.size() + 2);
    p.b.b[operand + 6] = uint8_t(key);
    p.b.b[operand + 7] = uint8_t(key >> 8);
    RunWithKey(p);
    const uint8_t* d = block_ + 24;
    const uint8_t* src = f.scene.running;
    EXPECT_EQ(Load<int64_t>(d + 16), Load<int64_t>(src + 16) + 65536LL * -98304) << op;
    EXPECT_EQ(Load<int64_t>(d), Load<int64_t>(src) + 65536LL * 147456) << op;
    EXPECT_EQ(f.scene.lastEast, 32768LL * 65536) << op;
    EXPECT_EQ(f.scene.lastAt, op == 62 ? d : src) << op;
    EXPECT_EQ(Load<int64_t>(d + 8), Load<int64_t>(src + 8) + 3 * 32768LL * 65536) << op;
    ExpectNear(Drained(), {7}, "four slots dropped");
    EXPECT_EQ(block_[0], 0xEE);   // the first position is untouched
  }
  // Unresolved destination: only the four slots go.
  ExpectNear(Stack(Prog().I16(7).I16(1).I16(2).I16(3).Op(50).Var(62, 9, 0)), {7}, "unresolved");
  // A destination narrower than a position is not resolved (SystemVars has 82 bytes).
  auto* vars = reinterpret_cast<uint8_t*>(&f.state.vars);
  ExpectNear(Stack(Prog().I16(7).I16(1).I16(2).I16(3).Op(50).Var(62, 0, 60)), {7}, "narrow");
  EXPECT_EQ(Load<int16_t>(vars + 60), 0);
  // A number in T is refused: nothing changes.
  ExpectNear(Stack(Prog().I16(1).I16(2).I16(3).I16(4).Var(62, 0, 0)), {4, 3, 2, 1}, "number");
}

TEST_F(Expression, BothCommandFormsMovePastTheExpression) {
  // Byte form: 5 + the program's length.
  Bytes byteCommand;
  byteCommand.u8(0xF0).u16(0x1954).u16(17);
  byteCommand.u16(1).i16(42).u16(13).u16(6).i16(2100).i16(0).u16(0).u8(0x02);
  uint8_t* next = nullptr;
  ASSERT_TRUE(DispatchByteCommand(f.state, byteCommand.data(), &next));
  EXPECT_EQ(next, byteCommand.data() + 5 + 14);
  EXPECT_EQ(Load<int16_t>(f.scene.state.data() + 2100), 42);
  // 8-byte form: on by 8, the record at the data offset.
  Bytes scene;
  scene.u16(0x40).u16(0x1954).u16(17).i16(8);
  scene.u16(1).i16(43).u16(13).u16(6).i16(2102).i16(0).u16(0);
  uint8_t* pointer = scene.data();
  ASSERT_TRUE(DispatchSceneCommand(f.state, &pointer));
  EXPECT_EQ(pointer, scene.data() + 8);
  EXPECT_EQ(Load<int16_t>(f.scene.state.data() + 2102), 43);
}

}  // namespace
}  // namespace chor::test
