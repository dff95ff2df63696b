// The script services of the real NSCX_AP.dll (slots 34 to 36) and its runner on the host's
// frequent callback: immediate runs, one thread per script, waits counted down by the host
// scheduler's elapsed time, the pause word, stopping, and the runner's registration.
#include <gtest/gtest.h>

#include "script_fixture.h"

namespace nscxtest {
namespace {

using namespace scripttest;

class ScriptThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.Start());
    sim.host().RunTicks(1);
    ASSERT_NE(sim.Services(), nullptr);
    runNow = Service(sim, nscx::kRunScriptNow);
    start = Service(sim, nscx::kStartScript);
    stop = Service(sim, nscx::kStopScript);
  }
  size_t Runners() { return sim.host().callback_count(rgw::fsx::kFrequent); }

  NscxSim sim;
  ScriptServiceFn runNow = nullptr, start = nullptr, stop = nullptr;
};

// count = count + 1 at every pass; waits 2 (12 units) between passes; ends after 2 passes.
ScriptAssembler Counter() {
  ScriptAssembler a;
  a.Label("top")
      .Op(kOpJumpIfVarIn, {Rel("bump1"), Rel("count"), Imm(0), Imm(0)})
      .Op(kOpJumpIfVarIn, {Rel("bump2"), Rel("count"), Imm(1), Imm(1)})
      .Op(kOpEnd)
      .Label("bump1")
      .Op(kOpSetVar, {Rel("count"), Imm(1)})
      .Op(kOpWait, {Imm(2)})
      .Op(kOpJump, {Rel("top")})
      .Label("bump2")
      .Op(kOpSetVar, {Rel("count"), Imm(2)})
      .Op(kOpWait, {Imm(2)})
      .Op(kOpJump, {Rel("top")})
      .Int("count", 0);
  return a;
}

TEST_F(ScriptThreads, RunNowStepsOverWaitsAndRunsToTheEnd) {
  ScriptAssembler a = Counter();
  PlacedScript script(a);
  EXPECT_EQ(runNow(script.start()), 1);
  EXPECT_EQ(script.Int("count"), 2);
  EXPECT_EQ(runNow(nullptr), 1);
  EXPECT_EQ(Runners(), 0u);
}

TEST_F(ScriptThreads, AThreadWaitsForTheSchedulersElapsedTime) {
  ScriptAssembler a = Counter();
  PlacedScript script(a);
  // Twice before the runner runs: one thread.
  EXPECT_EQ(start(script.start()), 1);
  EXPECT_EQ(start(script.start()), 1);
  EXPECT_EQ(Runners(), 1u);
  // A wait of 2 is 12 units; one tick takes 55 off, so each wait lasts one call.
  const int expected[] = {1, 1, 2, 2, 2};
  for (int call = 0; call < 5; ++call) {
    sim.host().RunTicks(1);
    EXPECT_EQ(script.Int("count"), expected[call]) << "call " << call;
  }
  // The script ended at the fifth call; its removal is applied at the sixth, which leaves no
  // thread and unregisters the runner.
  EXPECT_EQ(Runners(), 1u);
  sim.host().RunTicks(1);
  EXPECT_EQ(Runners(), 0u);
}

TEST_F(ScriptThreads, PauseHoldsWaitsAndRuns) {
  ScriptAssembler a = Counter();
  PlacedScript script(a);
  sim.host().state().paused = 1;
  ASSERT_EQ(start(script.start()), 1);
  sim.host().RunTicks(3);
  EXPECT_EQ(script.Int("count"), 0);
  EXPECT_EQ(Runners(), 1u);
  sim.host().state().paused = 0;
  sim.host().RunTicks(1);
  EXPECT_EQ(script.Int("count"), 1);  // now waiting 12 units
  sim.host().state().paused = 1;
  sim.host().RunTicks(3);
  sim.host().state().paused = 0;
  // The wait was not counted down while paused: one call counts it out, the next runs.
  sim.host().RunTicks(1);
  EXPECT_EQ(script.Int("count"), 1);
  sim.host().RunTicks(1);
  EXPECT_EQ(script.Int("count"), 2);
  EXPECT_EQ(Runners(), 1u);
}

TEST_F(ScriptThreads, StopParksTheThreadAndTheRemovalWaitsForTheRunner) {
  ScriptAssembler a = Counter();
  PlacedScript script(a);
  // A stop of a script that does not run: nothing to park, and the runner stays away.
  EXPECT_EQ(stop(script.start()), 1);
  EXPECT_EQ(Runners(), 0u);
  // The start queued behind that removal runs the script.
  ASSERT_EQ(start(script.start()), 1);
  sim.host().RunTicks(1);
  EXPECT_EQ(script.Int("count"), 1);
  ASSERT_EQ(stop(script.start()), 1);
  sim.host().RunTicks(4);
  EXPECT_EQ(script.Int("count"), 1);
  EXPECT_EQ(Runners(), 0u);
}

TEST_F(ScriptThreads, ScriptsStartAndRunOtherScripts) {
  // The first script starts the counter (op 28) and runs a setter at once (op 27).
  ScriptAssembler a;
  a.Op(kOpStartScript, {Rel("counter")})
      .Op(kOpRunScriptNow, {Rel("setter")})
      .Op(kOpEnd)
      .Label("setter")
      .Op(kOpSetVar, {Rel("set"), Imm(9)})
      .Op(kOpEnd)
      .Int("set", 0)
      .Label("counter")
      .Op(kOpSetVar, {Rel("count"), Imm(5)})
      .Op(kOpEnd)
      .Int("count", 0);
  PlacedScript script(a);
  EXPECT_EQ(runNow(script.start()), 1);
  EXPECT_EQ(script.Int("set"), 9);
  EXPECT_EQ(script.Int("count"), 0);
  EXPECT_EQ(Runners(), 1u);
  sim.host().RunTicks(1);
  EXPECT_EQ(script.Int("count"), 5);
  sim.host().RunTicks(1);
  EXPECT_EQ(Runners(), 0u);
}

}  // namespace
}  // namespace nscxtest
