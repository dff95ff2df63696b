// Timed interpolation (sub-commands 4, 5 and 16): the scenery writes 1 (forward) or 2
// (backward) into a state word, NeskChor moves targets from value a to value b (or back) over
// the duration, one simulator step at a time, and leaves 16 or 32 when the movement is done.
#pragma once
#include <cstddef>
#include <cstdint>

#include "chor_state.h"

namespace chor {

namespace interp {
constexpr int16_t StartForward = 1;
constexpr int16_t StartBackward = 2;
constexpr int16_t RunningForward = 4;
constexpr int16_t RunningBackward = 8;
constexpr int16_t DoneForward = 16;
constexpr int16_t DoneBackward = 32;
}  // namespace interp

#pragma pack(push, 1)
// Sub-command 4: n entries follow the header.
struct InterpolationWords {
  int16_t state;
  int16_t count;
  uint8_t duration[4];   // i16 until started, f32 while running, i16 again when done
  float elapsed;
};
struct InterpolationEntry {
  int16_t a;
  int16_t b;
  int16_t targetOffset;  // relative to the record
};
// Sub-command 5: one timer per instance follows at `elapsed`.
struct InstanceInterpolation {
  int16_t indexOffset;   // in the current object's data
  int16_t stateOffset;
  int16_t targetOffset;
  int16_t duration;
  int16_t a;
  int16_t b;
  uint8_t unused[4];
  float elapsed[1];      // elapsed[i] of instance i
};
// Sub-command 16: located through a variable reference.
struct VariableInterpolation {
  int16_t state;
  int16_t duration;
  int16_t real;          // 0: 16-bit integers, else 32-bit reals
  uint8_t a[4];
  uint8_t b[4];
  uint16_t targetSpace;
  uint16_t targetOffset;
  int16_t targetKeyOffset;
  float elapsed;
};
#pragma pack(pop)
static_assert(offsetof(InterpolationWords, state) == 0);
static_assert(offsetof(InterpolationWords, count) == 2);
static_assert(offsetof(InterpolationWords, duration) == 4);
static_assert(offsetof(InterpolationWords, elapsed) == 8);
static_assert(sizeof(InterpolationWords) == 12);
static_assert(sizeof(InterpolationEntry) == 6);
static_assert(offsetof(InstanceInterpolation, duration) == 6);
static_assert(offsetof(InstanceInterpolation, a) == 8);
static_assert(offsetof(InstanceInterpolation, b) == 10);
static_assert(offsetof(InstanceInterpolation, elapsed) == 16);
static_assert(offsetof(VariableInterpolation, real) == 4);
static_assert(offsetof(VariableInterpolation, a) == 6);
static_assert(offsetof(VariableInterpolation, b) == 10);
static_assert(offsetof(VariableInterpolation, targetSpace) == 14);
static_assert(offsetof(VariableInterpolation, targetOffset) == 16);
static_assert(offsetof(VariableInterpolation, targetKeyOffset) == 18);
static_assert(offsetof(VariableInterpolation, elapsed) == 20);
static_assert(sizeof(VariableInterpolation) == 24);

// Seconds the simulation advanced in this step: (word 3090 x word 682) x 2^-23, in single
// precision; 0 without a simulation state.
float StepTime(const ChorState& state);

// The value at `elapsed` of a movement from a to b (forward) or b to a (backward).
int16_t InterpolateWord(int16_t a, int16_t b, float elapsed, float duration, bool forward);

void InterpolateWords(ChorState& state, uint8_t* record);            // sub-command 4
void InterpolateInstanceWord(ChorState& state, uint8_t* record);     // sub-command 5
void InterpolateVariable(ChorState& state, uint8_t* record);         // sub-command 16

}  // namespace chor
