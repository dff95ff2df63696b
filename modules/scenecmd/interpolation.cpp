// Timed interpolation of scenery words and reals.
#include "interpolation.h"

#include "variables.h"

namespace chor {

using namespace interp;

// Both words are unsigned, so time never runs backwards. For example, words 4096 and 256 give
// 1048576 / 8388608 = 0.125. Without a simulation state the 0 makes running timers stand still.
float StepTime(const ChorState& state) {
  const uint8_t* sim = state.SimState();
  if (!sim) return 0.0f;
  const float ticks = float(Load<uint16_t>(sim + simstate::DeltaWord)) *
                      float(Load<uint16_t>(sim + simstate::RateWord));
  return ticks * (1.0f / 8388608.0f);
}

// Works in float, so a wide b - a cannot overflow 16 bits, and truncates toward zero. From 10 to
// 20 at elapsed 1 of 4, forward gives 12 (12.5) and backward 17 (17.5). Callers handle elapsed >=
// duration first, which keeps a zero duration out of the division.
int16_t InterpolateWord(int16_t a, int16_t b, float elapsed, float duration, bool forward) {
  const float from = forward ? a : b;
  const float to = forward ? b : a;
  return int16_t(int32_t(from + (to - from) * elapsed / duration));
}

namespace {

bool Starting(int16_t s) { return s == StartForward || s == StartBackward; }
bool Running(int16_t s) { return s == RunningForward || s == RunningBackward; }
// Valid only after Starting (and DoneState only after Running), since anything but the forward
// value counts as backward. The paths are 1, 4, 16 and 2, 8, 32.
int16_t RunningState(int16_t s) { return s == StartForward ? RunningForward : RunningBackward; }
int16_t DoneState(int16_t s) { return s == RunningForward ? DoneForward : DoneBackward; }

}  // namespace

void InterpolateWords(ChorState& state, uint8_t* record) {
  auto header = Load<InterpolationWords>(record);
  // The starting step only sets up the timer; targets first move on the next call.
  if (Starting(header.state)) {
    const float duration = float(Load<int16_t>(header.duration));
    Store<int16_t>(record + offsetof(InterpolationWords, state), RunningState(header.state));
    Store<float>(record + offsetof(InterpolationWords, elapsed), 0.0f);
    // The real replaces the integer in the same four bytes, so this must go together with the
    // change to a running state, which tells later calls how to read them.
    Store<float>(record + offsetof(InterpolationWords, duration), duration);
    return;
  }
  if (!Running(header.state)) return;
  const bool forward = header.state == RunningForward;
  const float duration = Load<float>(header.duration);
  const float elapsed = header.elapsed + StepTime(state);
  Store<float>(record + offsetof(InterpolationWords, elapsed), elapsed);
  // The last step writes the exact end value, so a step that overshoots the duration does not
  // carry a target past it.
  const bool done = elapsed >= duration;
  uint8_t* entries = record + sizeof(InterpolationWords);
  for (int32_t i = 0; i < header.count; ++i) {
    const auto e = Load<InterpolationEntry>(entries + i * sizeof(InterpolationEntry));
    const int16_t value = done ? (forward ? e.b : e.a)
                               : InterpolateWord(e.a, e.b, elapsed, duration, forward);
    Store<int16_t>(record + e.targetOffset, value);
  }
  if (done) {
    Store<int16_t>(record + offsetof(InterpolationWords, state), DoneState(header.state));
    // Turns the duration back into an integer so that the scenery can start the movement again.
    // Left as the real 5.0 (0x40A00000), its low word would read as duration 0.
    Store<int16_t>(record + offsetof(InterpolationWords, duration), int16_t(int32_t(duration)));
  }
}

// The state and target words live in the current object, the values and timers in the record, so
// objects with different indexes can share one record and still move independently.
void InterpolateInstanceWord(ChorState& state, uint8_t* record) {
  uint8_t* object = state.CurrentObject();
  if (!object) return;
  const auto r = Load<InstanceInterpolation>(record);
  // Words of an object of ours (SystemVars, a block element) must lie inside its area.
  if (state.ObjectRoom(object, r.indexOffset) < 2 || state.ObjectRoom(object, r.stateOffset) < 2 ||
      state.ObjectRoom(object, r.targetOffset) < 2)
    return;
  const uint16_t index = Load<uint16_t>(object + r.indexOffset);
  uint8_t* stateWord = object + r.stateOffset;
  // The index selects a four-byte timer: index 3 lies 12 bytes after elapsed, at record offset 28.
  uint8_t* elapsedAt = record + offsetof(InstanceInterpolation, elapsed) + 4u * index;
  const int16_t s = Load<int16_t>(stateWord);
  if (Starting(s)) {
    Store<int16_t>(stateWord, RunningState(s));
    Store<float>(elapsedAt, 0.0f);
    return;
  }
  if (!Running(s)) return;
  const bool forward = s == RunningForward;
  const float elapsed = Load<float>(elapsedAt) + StepTime(state);
  Store<float>(elapsedAt, elapsed);
  uint8_t* target = object + r.targetOffset;
  if (elapsed >= float(r.duration)) {
    Store<int16_t>(target, forward ? r.b : r.a);
    Store<int16_t>(stateWord, DoneState(s));
  } else {
    Store<int16_t>(target, InterpolateWord(r.a, r.b, elapsed, float(r.duration), forward));
  }
}

// Follows two references: the record leads to the interpolation block, and the block names the
// target. The second lookup passes the block, not the record, as its base.
void InterpolateVariable(ChorState& state, uint8_t* record) {
  int32_t remaining = 0;
  uint8_t* r = ResolveVariable(state, Load<uint16_t>(record), Load<int16_t>(record + 2), record,
                               Load<int16_t>(record + 4), OwnBase, nullptr, &remaining);
  if (!r || remaining < int32_t(sizeof(VariableInterpolation))) return;
  const auto v = Load<VariableInterpolation>(r);
  const bool real = v.real != 0;
  uint8_t* target = ResolveVariable(state, v.targetSpace, int32_t(v.targetOffset), r,
                                    v.targetKeyOffset, OwnBase, nullptr, &remaining);
  // Checked before the state is looked at, so a start request whose target does not resolve keeps
  // its value 1 or 2 and is tried again on the next call.
  if (!target || remaining < (real ? 4 : 2)) return;
  if (Starting(v.state)) {
    Store<int16_t>(r + offsetof(VariableInterpolation, state), RunningState(v.state));
    Store<float>(r + offsetof(VariableInterpolation, elapsed), 0.0f);
    return;
  }
  if (!Running(v.state)) return;
  const bool forward = v.state == RunningForward;
  const float elapsed = v.elapsed + StepTime(state);
  Store<float>(r + offsetof(VariableInterpolation, elapsed), elapsed);
  const bool done = elapsed >= float(v.duration);
  if (real) {
    const float a = Load<float>(v.a);
    const float b = Load<float>(v.b);
    const float d = float(v.duration);
    // Reals skip InterpolateWord, which would cut them to whole numbers. From 1.0 to 3.0 at
    // elapsed 1 of 4, forward gives 1.5 and backward 2.5.
    Store<float>(target, done ? (forward ? b : a)
                              : (forward ? a + elapsed * (b - a) / d : b + elapsed * (a - b) / d));
  } else {
    // An integer movement uses only the first two of the four bytes of a and b.
    const int16_t a = Load<int16_t>(v.a);
    const int16_t b = Load<int16_t>(v.b);
    Store<int16_t>(target, done ? (forward ? b : a)
                                : InterpolateWord(a, b, elapsed, float(v.duration), forward));
  }
  if (done) Store<int16_t>(r + offsetof(VariableInterpolation, state), DoneState(v.state));
}

}  // namespace chor
