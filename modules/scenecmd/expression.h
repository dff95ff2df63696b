// The expression machine of sub-command 17: a stack program of little-endian 16-bit opcodes,
// each followed by its operands, over double-precision values. It reads and writes scenery
// variables (ResolveVariable, SystemVars allowed), does arithmetic, trigonometry, logic and
// comparisons, a simple if/else, rotations of 3-D vectors and moves of world positions.
// It keeps nothing between runs; its only effects are the variables it writes.
#pragma once
#include <cstdint>

#include "chor_state.h"

namespace chor {

constexpr int32_t ExprStackSlots = 40;
constexpr uint16_t ExprOpCount = 76;   // opcodes 0..75; only 1..74 are carried out

// One row of ExprOpTable: the depth an opcode needs before it runs, and its length in bytes.
struct ExprOp {
  uint8_t minDepth;
  uint8_t maxDepth;
  uint8_t length;
};
extern const ExprOp ExprOpTable[ExprOpCount];

// Runs the program to its end and returns its length in bytes, up to and including the
// 2-byte opcode that ended it. `caller` is the command being carried out; `flags` are the
// caller's resolve flags (bit 0 = the 8-byte form), to which SystemVarsAllowed is added.
uint32_t EvalExpression(ChorState& state, uint8_t* program, uint8_t* caller, uint32_t flags);

// x limited to [-1, 1] (a NaN stays NaN).
double ClampUnit(double x);

}  // namespace chor
