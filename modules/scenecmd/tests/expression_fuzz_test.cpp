// Bounded, seeded fuzz of the expression machine: random programs of real and random opcodes
// with variable operands in every space run in both command forms. The machine must end inside
// the program's padding and write nothing outside the variables its operands address: data
// blocks keep their guard bytes, the simulation state its guard, the memory around the
// program and the module state their contents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "expression.h"
#include "scene_sim.h"

namespace chor::test {
namespace {

constexpr size_t ArenaSize = 12288;
constexpr size_t KeysAt = 1000;      // two block keys
constexpr size_t CommandAt = 2048;   // the current command (space 2, byte-form keys)
constexpr size_t ProgramAt = 4096;
constexpr size_t Padding = 16;

bool IsVariableOp(uint16_t op) {
  return (op >= 4 && op <= 6) || (op >= 13 && op <= 15) || op == 49 || op == 62 || op == 70 ||
         op == 71 || op == 73;
}

// The program as opcodes and variable operands, for a failure message.
std::string Describe(const std::vector<uint8_t>& program, bool ownBase, int object) {
  std::string text = std::string(ownBase ? "8-byte form" : "byte form") + ", object " +
                     std::to_string(object) + ":";
  for (size_t i = 0; i + 1 < program.size();) {
    const uint16_t op = Load<uint16_t>(&program[i]);
    text += " " + std::to_string(op);
    if (op == 0 || op >= ExprOpCount) break;
    if (IsVariableOp(op))
      text += "(" + std::to_string(Load<uint16_t>(&program[i + 2])) + "," +
              std::to_string(Load<int16_t>(&program[i + 4])) + "," +
              std::to_string(Load<int16_t>(&program[i + 6])) + ")";
    i += ExprOpTable[op].length;
  }
  return text;
}

struct Generator {
  std::mt19937 rng;
  explicit Generator(uint32_t seed) : rng(seed) {}
  int32_t Range(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); }
  bool Chance(int percent) { return Range(0, 99) < percent; }

  float Real() {
    static const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 3.14159f, 1e30f, -1e30f,
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(), 65536.0f, 1e-30f};
    if (Chance(40)) return special[Range(0, int32_t(std::size(special)) - 1)];
    return float(Range(-100000, 100000)) / float(Range(1, 1000));
  }

  // A variable operand: (space, offset, key offset) aimed at every space, the unbounded ones
  // only at the memory reserved for them before the program.
  void Variable(Bytes& b, size_t programAt, bool ownBase) {
    const int32_t keyBase = int32_t(ownBase ? programAt : CommandAt);
    int16_t key = int16_t(int32_t(KeysAt) + (Chance(50) ? 0 : 14) - keyBase);
    if (Chance(15)) key = int16_t(Range(-int32_t(programAt) + 16, -300));   // random bytes
    static const uint16_t spaces[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 0xFFFF};
    const uint16_t space = spaces[Range(0, 9)];
    int32_t offset = 0;
    switch (space) {
      case 0: offset = Range(-4, 90); break;
      case 1: case 4: offset = Range(-4, 70); break;
      case 2: offset = Range(0, 1000); break;
      case 3: offset = Range(-8, 100); break;
      case 5: offset = Range(-1024, -32); break;
      case 6: offset = Range(0, 8300); break;
      default: offset = Range(-32768, 32767); break;
    }
    b.u16(space).i16(int16_t(offset)).i16(key);
  }

  std::vector<uint8_t> Program(bool ownBase) {
    Bytes b;
    const int ops = Range(0, 48);
    for (int i = 0; i < ops; ++i) {
      uint16_t op = uint16_t(Range(1, 74));
      if (Chance(8)) op = uint16_t(Range(46, 48));
      if (Chance(4)) op = uint16_t(Range(0, 0xFFFF));
      b.u16(op);
      if (op >= ExprOpCount) continue;
      const int operand = ExprOpTable[op].length - 2;
      if (operand <= 0) continue;
      if (IsVariableOp(op)) {
        Variable(b, ProgramAt, ownBase);
      } else if (op == 3) {
        b.f32(Real());
      } else if (op == 2) {
        b.i32(Range(INT32_MIN, INT32_MAX));
      } else {
        for (int k = 0; k < operand; ++k) b.u8(uint8_t(Range(0, 255)));
      }
    }
    b.u16(0);
    return b.b;
  }
};

TEST(ExpressionFuzz, RandomProgramsStayInsideTheirVariables) {
  Generator g(20261219);
  for (int round = 0; round < 1500; ++round) {
    SceneFixture f;
    f.allocator.maxSize = 4096;
    std::vector<uint8_t> arena(ArenaSize, 0);
    for (size_t i = 0; i < KeysAt; ++i) arena[i] = uint8_t(i * 7);
    Bytes keys;
    keys.i32(0x500).i32(1).u16(uint16_t(g.Range(0, 64))).u16(0).i16(0);
    keys.i32(0x501).i32(1).u16(uint16_t(g.Range(1, 16))).u16(uint16_t(g.Range(0, 6))).i16(0);
    std::memcpy(&arena[KeysAt], keys.data(), keys.size());
    const bool ownBase = g.Chance(50);
    const std::vector<uint8_t> program = g.Program(ownBase);
    ASSERT_LE(ProgramAt + program.size() + Padding, ArenaSize);
    std::memcpy(&arena[ProgramAt], program.data(), program.size());

    // A current object of known size, or SystemVars, or none.
    uint8_t instance[2] = {uint8_t(g.Range(0, 7)), 0};
    const int object = g.Range(0, 2);
    if (object == 1) {
      f.state.SetCurrentObject(reinterpret_cast<uint8_t*>(&f.state.vars));
    } else if (object == 2) {
      int32_t remaining = 0;
      Bytes k;
      k.i32(0x502).i32(1).u16(8).u16(0).i16(0);
      uint8_t* e = f.state.FindOrCreateBlock(reinterpret_cast<const BlockKey*>(k.data()), false,
                                             &remaining);
      ASSERT_NE(e, nullptr);
      std::memcpy(e, instance, 2);
      f.state.SetCurrentObject(e);
    }
    f.state.currentCommand = &arena[CommandAt];
    f.scene.Set<uint16_t>(simstate::Paused, uint16_t(g.Range(0, 1)));
    f.scene.Set<uint16_t>(simstate::RateWord, uint16_t(g.Range(0, 0xFFFF)));
    for (int i = 0; i < 24; ++i) f.scene.running[i] = uint8_t(g.Range(0, 255));

    const std::vector<uint8_t> before = arena;
    uint8_t running[24];
    std::memcpy(running, f.scene.running, 24);
    const ChorState saved{};
    const uint8_t* const sim = reinterpret_cast<uint8_t*>(f.state.sim);
    const uint8_t* const objectWord = f.state.currentObject;

    const uint32_t length =
        EvalExpression(f.state, &arena[ProgramAt], &arena[CommandAt], ownBase ? OwnBase : 0);

    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_GE(length, 2u);
    ASSERT_LE(length, program.size() + Padding);
    ASSERT_EQ(f.allocator.CorruptedNow(), 0) << Describe(program, ownBase, object);
    for (size_t i = SimStateSize; i < f.scene.state.size(); ++i)
      ASSERT_EQ(f.scene.state[i], 0) << "simulation state guard byte " << i;
    // Nothing outside the spaces' reserved memory changed: the bytes before the keys and
    // everything from the program on (the program itself included).
    for (size_t i = 0; i < KeysAt; ++i) ASSERT_EQ(arena[i], before[i]) << "arena byte " << i;
    for (size_t i = ProgramAt; i < ArenaSize; ++i) ASSERT_EQ(arena[i], before[i]) << "arena byte " << i;
    ASSERT_EQ(std::memcmp(running, f.scene.running, 24), 0);
    ASSERT_EQ(reinterpret_cast<uint8_t*>(f.state.sim), sim);
    ASSERT_EQ(f.state.currentObject, objectWord);
    ASSERT_EQ(f.state.currentCommand, &arena[CommandAt]);
    ASSERT_EQ(f.state.systemCallbacks, saved.systemCallbacks);
    ASSERT_EQ(f.state.refreshCountdown, saved.refreshCountdown);
  }
}

}  // namespace
}  // namespace chor::test
