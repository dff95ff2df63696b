// Timed interpolation: sub-commands 4, 5 and 16.
#include "interpolation.h"

#include <gtest/gtest.h>

#include "fake_sim.h"

namespace chor {
namespace {

using test::Bytes;
using test::Fixture;

// A step of `seconds` (a multiple of 2^-8 s): word 3090 x word 682 x 2^-23.
void SetStep(Fixture& f, float seconds) {
  f.sim.Set<uint16_t>(simstate::RateWord, 256);
  f.sim.Set<uint16_t>(simstate::DeltaWord, uint16_t(seconds * 32768.0f));
}

TEST(Interpolation, StepTimeIsTheProductOfTwoSimulationWords) {
  Fixture f;
  EXPECT_EQ(StepTime(f.state), 0.0f);
  SetStep(f, 0.5f);
  EXPECT_EQ(StepTime(f.state), 0.5f);
}

TEST(Interpolation, WordsMoveForwardOverTheDurationAndEndDone) {
  Fixture f;
  SetStep(f, 0.5f);
  // state 1, 2 entries, 2 s; targets at 24 and 26.
  Bytes r;
  r.i16(1).i16(2).i16(2).i16(0).f32(0).i16(0).i16(100).i16(24).i16(-10).i16(10).i16(26).i16(7).i16(7);
  InterpolateWords(f.state, r.data());
  EXPECT_EQ(Load<int16_t>(r.data()), interp::RunningForward);
  EXPECT_EQ(Load<float>(r.data() + 4), 2.0f);
  EXPECT_EQ(Load<int16_t>(r.data() + 24), 7);   // no target changes at the start
  const int16_t first[] = {25, 50, 75, 100};
  const int16_t second[] = {-5, 0, 5, 10};
  for (int i = 0; i < 4; ++i) {
    InterpolateWords(f.state, r.data());
    EXPECT_EQ(Load<int16_t>(r.data() + 24), first[i]) << i;
    EXPECT_EQ(Load<int16_t>(r.data() + 26), second[i]) << i;
  }
  EXPECT_EQ(Load<int16_t>(r.data()), interp::DoneForward);
  EXPECT_EQ(Load<int16_t>(r.data() + 4), 2);
  InterpolateWords(f.state, r.data());   // done: nothing more happens
  EXPECT_EQ(Load<int16_t>(r.data() + 24), 100);
}

TEST(Interpolation, BackwardAndZeroDuration) {
  Fixture f;
  SetStep(f, 0.25f);
  Bytes r;
  r.i16(2).i16(1).i16(1).i16(0).f32(0).i16(0).i16(100).i16(18);
  r.pad(2);
  InterpolateWords(f.state, r.data());
  InterpolateWords(f.state, r.data());
  EXPECT_EQ(Load<int16_t>(r.data() + 18), 75);
  for (int i = 0; i < 3; ++i) InterpolateWords(f.state, r.data());
  EXPECT_EQ(Load<int16_t>(r.data() + 18), 0);
  EXPECT_EQ(Load<int16_t>(r.data()), interp::DoneBackward);

  Bytes zero;
  zero.i16(1).i16(1).i16(0).i16(0).f32(0).i16(3).i16(9).i16(18).pad(2);
  SetStep(f, 0.0f);   // even a paused simulation completes a zero duration
  InterpolateWords(f.state, zero.data());
  InterpolateWords(f.state, zero.data());
  EXPECT_EQ(Load<int16_t>(zero.data()), interp::DoneForward);
  EXPECT_EQ(Load<int16_t>(zero.data() + 18), 9);
}

TEST(Interpolation, InstanceWordKeepsOneTimerPerInstance) {
  Fixture f;
  SetStep(f, 0.5f);
  Bytes r;   // index @0, state @2, target @4 of the object; 1 s from 0 to 10
  r.i16(0).i16(2).i16(4).i16(1).i16(0).i16(10).pad(4).f32(0).f32(0);
  uint8_t object[6] = {};
  InterpolateInstanceWord(f.state, r.data());   // no current object: nothing
  f.objectPointer = object;
  Store<uint16_t>(object, 1);
  Store<int16_t>(object + 2, 1);
  InterpolateInstanceWord(f.state, r.data());
  EXPECT_EQ(Load<int16_t>(object + 2), interp::RunningForward);
  InterpolateInstanceWord(f.state, r.data());
  EXPECT_EQ(Load<int16_t>(object + 4), 5);
  EXPECT_EQ(Load<float>(r.data() + 20), 0.5f);   // instance 1's timer
  EXPECT_EQ(Load<float>(r.data() + 16), 0.0f);
  InterpolateInstanceWord(f.state, r.data());
  EXPECT_EQ(Load<int16_t>(object + 4), 10);
  EXPECT_EQ(Load<int16_t>(object + 2), interp::DoneForward);
}

TEST(Interpolation, InstanceWordStaysInsideSystemVarsAsCurrentObject) {
  Fixture f;
  SetStep(f, 0.5f);
  f.objectPointer = reinterpret_cast<uint8_t*>(&f.state.vars);
  f.state.vars.simDay = 1;   // state word at 32: start forward
  Bytes r;   // index @30 (0), state @32, target @200: outside the 82 bytes
  r.i16(30).i16(32).i16(200).i16(1).i16(0).i16(10).pad(4).f32(0);
  const SystemVars before = f.state.vars;
  InterpolateInstanceWord(f.state, r.data());
  EXPECT_EQ(std::memcmp(&before, &f.state.vars, sizeof before), 0);
  Store<int16_t>(r.data() + 4, 44);   // target inside: now it runs
  InterpolateInstanceWord(f.state, r.data());
  EXPECT_EQ(f.state.vars.simDay, interp::RunningForward);
}

TEST(Interpolation, VariableRecordInIntegerAndRealMode) {
  Fixture f;
  SetStep(f, 0.5f);
  f.state.vars.userAircraftFlag = 1;
  // The command record points (space 5) at the interpolation record 6 bytes on; its target is
  // space 5 at 24 of that record.
  Bytes r;
  r.u16(5).i16(6).i16(0);
  r.i16(1).i16(2).i16(0).i16(0).i16(0).i16(100).i16(0).u16(5).u16(24).i16(0).f32(0).i16(-1).i16(0);
  uint8_t* interp = r.data() + 6;
  InterpolateVariable(f.state, r.data());
  EXPECT_EQ(Load<int16_t>(interp), interp::RunningForward);
  for (int16_t want : {25, 50, 75, 100}) {
    InterpolateVariable(f.state, r.data());
    EXPECT_EQ(Load<int16_t>(interp + 24), want);
  }
  EXPECT_EQ(Load<int16_t>(interp), interp::DoneForward);

  Bytes real;
  real.u16(5).i16(6).i16(0);
  real.i16(2).i16(1).i16(1).f32(1.0f).f32(3.0f).u16(5).u16(24).i16(0).f32(0).f32(-1.0f);
  uint8_t* ri = real.data() + 6;
  InterpolateVariable(f.state, real.data());
  InterpolateVariable(f.state, real.data());
  EXPECT_FLOAT_EQ(Load<float>(ri + 24), 2.0f);   // backward from 3 towards 1
  InterpolateVariable(f.state, real.data());
  EXPECT_FLOAT_EQ(Load<float>(ri + 24), 1.0f);
  EXPECT_EQ(Load<int16_t>(ri), interp::DoneBackward);
}

TEST(Interpolation, VariableRecordNeedsRoomForItsRecordAndTarget) {
  Fixture f;
  SetStep(f, 0.5f);
  // A 20-byte block cannot hold the 24-byte record: nothing happens.
  Bytes r;
  r.u16(1).i16(0).i16(6).i32(44).i32(0).u16(20).u16(0).i16(0);
  InterpolateVariable(f.state, r.data());
  uint8_t* block = f.state.blocks.Find(44, 0)->data();
  Store<int16_t>(block, 1);
  InterpolateVariable(f.state, r.data());
  EXPECT_EQ(Load<int16_t>(block), 1);
  EXPECT_EQ(f.allocator.CorruptedNow(), 0);
}

}  // namespace
}  // namespace chor
