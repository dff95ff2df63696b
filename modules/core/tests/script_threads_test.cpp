// Script threads and the interpreter in NeskCore, driven by the stand-in simulator's ticks:
// the runner on the per-frame callback, the pending list, waits counted in frame time, the
// pause word, and assembled scripts that reach module slots, settings files and the thread
// services. Scripts live in this program's memory; a function of this program, called by
// script op 47, records the tick at which each run happened.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "core_fixture.h"
#include "fs2004/text_window_module.h"
#include "script_assembler.h"

using namespace rgw::fs9;
using coretest::CoreSim;
using namespace scripttest;

namespace {

// The ticks at which script runs reached a mark, by mark value.
std::map<int32_t, std::vector<uint64_t>> marks;
SimHost* host = nullptr;

int32_t __stdcall Mark(void*, const void*, int32_t value) {
  marks[value].push_back(host->tick_count());
  return value;
}

// Op 47 calling Mark(value).
Operand MarkFunction() { return Imm(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Mark))); }
ScriptAssembler& MarkOp(ScriptAssembler& a, int32_t value) {
  return a.Op(kOpCallFunction, {MarkFunction(), Imm(static_cast<uint32_t>(value)), Imm(0)});
}

// A script that marks `value` once per run, for ever.
ScriptAssembler Looping(int32_t value) {
  ScriptAssembler a;
  a.Label("top");
  MarkOp(a, value).Op(kOpYield).Op(kOpJump, {Rel("top")});
  return a;
}

class ScriptThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    marks.clear();
    ASSERT_TRUE(core.Start());
    host = &core.sim();
    // One frame = 1/3 s; the first tick's deferred set-up is out of the way.
    core.sim().SetFixedFrameTime(512);
    core.sim().RunTicks(1);
  }
  void TearDown() override { host = nullptr; }
  const neskcore::CoreServiceTable& s() { return core.services(); }
  uint64_t Now() { return core.sim().tick_count(); }
  size_t FrameCallbacks() { return core.sim().callbacks().Count(kCallbackFrame); }
  void SetPaused(bool paused) {
    const uint16_t word = paused ? 1 : 0;
    std::memcpy(core.state() + simstate::kPause, &word, 2);
  }
  std::vector<uint64_t> Ticks(std::initializer_list<int> offsets, uint64_t base) {
    std::vector<uint64_t> ticks;
    for (int o : offsets) ticks.push_back(base + o);
    return ticks;
  }
  CoreSim core;
};

}  // namespace

TEST_F(ScriptThreads, StartedTwiceBeforeTheRunnerGivesOneThread) {
  ScriptAssembler a = Looping(1);
  PlacedScript script(a);
  const size_t callbacks = FrameCallbacks();
  EXPECT_EQ(s().StartScript(script.start()), 1);
  EXPECT_EQ(s().StartScript(script.start()), 1);
  EXPECT_EQ(FrameCallbacks(), callbacks + 1);  // the runner registered itself once
  const uint64_t base = Now();
  core.sim().RunTicks(3);
  EXPECT_EQ(marks[1], Ticks({1, 2, 3}, base));
  // Starting a running script again changes nothing either.
  EXPECT_EQ(s().StartScript(script.start()), 1);
  core.sim().RunTicks(1);
  EXPECT_EQ(marks[1].size(), 4u);

  // Stopped: parked at once, gone at the next runner call, and the runner leaves.
  EXPECT_EQ(s().StopScript(script.start()), 1);
  core.sim().RunTicks(3);
  EXPECT_EQ(marks[1].size(), 4u);
  EXPECT_EQ(FrameCallbacks(), callbacks);
}

// A wait above 0 loses the frame time per runner call and the thread runs at the next call
// after it reached 0 or below: with 512 per frame, 2 s = 3072 are 6 frames, so the run comes
// at the 7th tick.
TEST_F(ScriptThreads, SetScriptWaitCountsSecondsIn1536ths) {
  ScriptAssembler a = Looping(1);
  PlacedScript script(a);
  EXPECT_EQ(s().SetScriptWait(script.start(), 2), 0);  // no such thread yet
  s().StartScript(script.start());
  const uint64_t base = Now();
  core.sim().RunTicks(1);
  EXPECT_EQ(s().SetScriptWait(script.start(), 2), 1);
  core.sim().RunTicks(8);
  EXPECT_EQ(marks[1], Ticks({1, 8, 9}, base));

  // 0 or fewer seconds change nothing; a huge count waits for ever.
  EXPECT_EQ(s().SetScriptWait(script.start(), 0), 1);
  EXPECT_EQ(s().SetScriptWait(script.start(), -5), 1);
  core.sim().RunTicks(1);
  EXPECT_EQ(marks[1].size(), 4u);
  EXPECT_EQ(s().SetScriptWait(script.start(), 2000000), 1);
  core.sim().RunTicks(40);
  EXPECT_EQ(marks[1].size(), 4u);
  // Resumed: runs at the next call.
  EXPECT_EQ(s().ResumeScript(script.start(), 0), 1);
  core.sim().RunTicks(1);
  EXPECT_EQ(marks[1].size(), 5u);
  EXPECT_EQ(s().SuspendScript(script.start()), 1);
  core.sim().RunTicks(5);
  EXPECT_EQ(marks[1].size(), 5u);
  // Unknown keys: nothing happens.
  EXPECT_EQ(s().SuspendScript(&marks), 1);
  EXPECT_EQ(s().ResumeScript(&marks, 0), 1);
}

TEST_F(ScriptThreads, WhilePausedPendingOpsApplyButNothingRunsOrCountsDown) {
  ScriptAssembler a = Looping(1);
  PlacedScript first(a);
  ScriptAssembler b = Looping(2);
  PlacedScript second(b);
  s().StartScript(first.start());
  core.sim().RunTicks(1);
  s().SetScriptWait(first.start(), 1);  // 1536 = 3 frames
  SetPaused(true);
  s().StartScript(second.start());
  s().StopScript(first.start());
  core.sim().RunTicks(5);
  EXPECT_EQ(marks[1].size(), 1u);
  EXPECT_TRUE(marks[2].empty());
  // The stop was applied during the pause; a new start of the first script gets a fresh
  // thread without the wait.
  s().StartScript(first.start());
  core.sim().RunTicks(2);
  EXPECT_EQ(marks[1].size(), 1u);
  SetPaused(false);
  const uint64_t base = Now();
  core.sim().RunTicks(1);
  EXPECT_EQ(marks[1], (std::vector<uint64_t>{marks[1][0], base + 1}));
  EXPECT_EQ(marks[2], Ticks({1}, base));
}

TEST_F(ScriptThreads, AScriptStopsItselfAndStartsAnother) {
  // The first script starts the second (right after it), stops itself and would mark 3.
  ScriptAssembler a;
  a.Label("top");
  MarkOp(a, 1).Op(kOpStartScript, {Rel("second")}).Op(kOpStopScript, {Rel("top")});
  MarkOp(a, 3).Op(kOpYield).Op(kOpJump, {Rel("top")}).Label("second");
  MarkOp(a, 2).Op(kOpYield).Op(kOpJump, {Rel("second")});
  PlacedScript script(a);

  const uint64_t base = Now();
  s().StartScript(script.start());
  core.sim().RunTicks(4);
  EXPECT_EQ(marks[1], Ticks({1}, base));  // ran once: parked by its stop, then gone
  EXPECT_TRUE(marks[3].empty());
  EXPECT_EQ(marks[2], Ticks({2, 3, 4}, base));  // the new one from the next tick on
  s().StopScript(script.at("second"));
  core.sim().RunTicks(1);
}

TEST_F(ScriptThreads, TimedWaitsAndTheEndOfAScript) {
  ScriptAssembler a;
  MarkOp(a, 1).Op(kOpWait, {Imm(128)});  // 1/2 s = 768 = 1.5 frames -> 2 frames
  MarkOp(a, 2).Op(kOpWait, {Imm(512)});  // 2 s = 3072 = 6 frames
  MarkOp(a, 3).Op(kOpEnd);
  MarkOp(a, 4);
  PlacedScript script(a);
  const size_t callbacks = FrameCallbacks();
  const uint64_t base = Now();
  s().StartScript(script.start());
  core.sim().RunTicks(20);
  EXPECT_EQ(marks[1], Ticks({1}, base));
  EXPECT_EQ(marks[2], Ticks({4}, base));
  EXPECT_EQ(marks[3], Ticks({11}, base));
  EXPECT_TRUE(marks[4].empty());
  EXPECT_EQ(FrameCallbacks(), callbacks);  // no thread left: the runner is gone
}

TEST_F(ScriptThreads, RunScriptNowRunsToTheEndAtOnce) {
  ScriptAssembler a;
  MarkOp(a, 1).Op(kOpWait, {Imm(1000)}).Op(kOpYield);
  MarkOp(a, 2).Op(kOpEnd);
  PlacedScript script(a);
  EXPECT_EQ(s().RunScriptNow(script.start()), 1);
  EXPECT_EQ(marks[1].size(), 1u);
  EXPECT_EQ(marks[2].size(), 1u);
  EXPECT_EQ(s().RunScriptNow(nullptr), 1);
  // A script that runs itself now is cut off at a fixed depth instead of exhausting the stack.
  ScriptAssembler self;
  self.Label("top");
  MarkOp(self, 5).Op(kOpRunScriptNow, {Rel("top")}).Op(kOpEnd);
  PlacedScript recursive(self);
  EXPECT_EQ(s().RunScriptNow(recursive.start()), 1);
  EXPECT_EQ(marks[5].size(), 16u);
}

TEST_F(ScriptThreads, ModuleSlotsAndCallModule) {
  ASSERT_TRUE(core.folder().CopyFileTo(PROBE_MODULE_DLL, "Tools\\Probe.DLL"));
  ScriptAssembler a;
  a.Op(kOpLoadSlot, {Rel("slot"), Rel("held")})
      .Op(kOpCallModule, {Rel("slot"), Imm(2), Imm(0), Rel("marked")})  // argument 0 -> 1
      .Op(kOpCallModule, {Rel("slot"), Imm(3), Imm(0), Rel("left")})    // clears its flags
      .Op(kOpUnloadSlot, {Rel("slot"), Rel("held2")})
      .Op(kOpLoadSlot, {Rel("missing"), Rel("held3")})
      .Op(kOpEnd)
      .Byte("held", 9)
      .Byte("held2", 9)
      .Byte("held3", 9)
      .Int("marked", 0)
      .Int("left", 0)
      .Slot("slot", "Tools\\Probe", kSlotAccepted)
      .Slot("missing", "Tools\\Gone");
  PlacedScript script(a);
  s().StartScript(script.start());
  core.sim().RunTicks(2);
  EXPECT_EQ(script.Byte("held"), 1);
  EXPECT_EQ(script.Int("marked"), 1);
  EXPECT_EQ(script.Int("left"), 7);
  EXPECT_EQ(script.Byte("held2"), 0);  // unloaded by CallModule already
  EXPECT_EQ(script.Byte("held3"), 0);
  ModuleSlot slot;
  std::memcpy(&slot, script.at("slot"), sizeof slot);
  EXPECT_EQ(slot.Linkage, nullptr);
  EXPECT_EQ(slot.Flags, kSlotAccepted);
}

TEST_F(ScriptThreads, SettingsFileIntegersReadAndWritten) {
  ASSERT_TRUE(core.folder().WriteFile("Neskora\\Stairs.CFG", "[Stairs]\r\nCount=41\r\n"));
  ScriptAssembler a;
  a.Op(kOpReadSetting, {Rel("v"), Rel("section"), Rel("count"), Rel("file")})
      .Op(kOpReadSetting, {Rel("w"), Rel("section"), Rel("missing"), Rel("file")})
      .Op(kOpSetVar, {Rel("x"), Imm(0xFFFFFFFE)})
      .Op(kOpWriteSetting, {Rel("x"), Rel("section"), Rel("written"), Rel("file")})
      .Op(kOpEnd)
      .Int("v", 0)
      .Int("w", 99)
      .Int("x", 0)
      .String("section", "Stairs")
      .String("count", "COUNT")  // keys match without regard to case
      .String("missing", "None")
      .String("written", "Last")
      .String("file", "Neskora\\Stairs");
  PlacedScript script(a);
  s().StartScript(script.start());
  core.sim().RunTicks(2);
  EXPECT_EQ(script.Int("v"), 41);
  EXPECT_EQ(script.Int("w"), 99);
  const std::string path = core.folder().path() + "\\Neskora\\Stairs.CFG";
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Stairs", "Last", 0, path.c_str())), -2);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Stairs", "Count", 0, path.c_str())), 41);
}

// Op 10 asks the geodesy's entry +380 with (0, x); the stand-in answers a number in [0, x].
TEST_F(ScriptThreads, GeodesyValueOfOp10) {
  ScriptAssembler a;
  a.Op(kOpSetVar, {Rel("v"), Imm(0xFFFFFFFF)})
      .Op(kOpGeoValue, {Rel("v"), Imm(5)})
      .Op(kOpEnd)
      .Int("v", 0);
  PlacedScript script(a);
  for (int run = 0; run < 20; ++run) {
    s().RunScriptNow(script.start());
    EXPECT_GE(script.Int("v"), 0);
    EXPECT_LE(script.Int("v"), 5);
  }
}

// Timed texts: seconds x 18 text ticks, style and option passed through; scripts use style 4
// and option 0, and op 45 shows only in the view it names (0 = any).
TEST_F(ScriptThreads, TimedTextsFromTheServiceAndFromScripts) {
  auto& texts = *core.sim().Module<TextWindowModule>(kTextWindowModule);
  EXPECT_EQ(s().ShowTimedText("Pushback ready", 6, 4, 0), 1);
  ASSERT_NE(texts.timed_text(), nullptr);
  EXPECT_EQ(texts.timed_text()->text, "Pushback ready");
  EXPECT_EQ(texts.timed_text()->ticks, 108u);
  EXPECT_EQ(texts.timed_text()->style, 4u);
  EXPECT_EQ(s().ShowTimedText("Other", 2, 7, 3), 1);
  EXPECT_EQ(texts.timed_text()->ticks, 36u);
  EXPECT_EQ(texts.timed_text()->option, 3u);

  const uint16_t view = 2;
  std::memcpy(core.state() + simstate::kViewNumber, &view, 2);
  ScriptAssembler a;
  a.Op(kOpTimedTextSound, {Imm(3), Rel("text"), Rel("sound")})
      .Op(kOpYield)
      .Op(kOpViewTextSound, {Imm(2), Imm(5), Text("In view 2"), Text("")})
      .Op(kOpYield)
      .Op(kOpViewTextSound, {Imm(1), Imm(9), Text("In view 1"), Text("")})
      .Op(kOpEnd)
      .String("text", "Doors closing")
      .String("sound", "");
  PlacedScript script(a);
  s().StartScript(script.start());
  core.sim().RunTicks(1);
  EXPECT_EQ(texts.timed_text()->text, "Doors closing");
  EXPECT_EQ(texts.timed_text()->ticks, 54u);
  EXPECT_EQ(texts.timed_text()->style, 4u);
  EXPECT_EQ(texts.timed_text()->option, 0u);
  core.sim().RunTicks(1);
  EXPECT_EQ(texts.timed_text()->text, "In view 2");
  EXPECT_EQ(texts.timed_text()->ticks, 90u);
  core.sim().RunTicks(1);
  EXPECT_EQ(texts.timed_text()->text, "In view 2");
}

// Damaged scripts started on threads: each run is bounded in ticks, and the simulator keeps
// ticking. Operands, lengths and data are damaged, the opcodes kept: here the instructions
// reach the real services (shell, help, message boxes and timed texts, with texts full of
// "%"), and what damaged opcodes do is shown over the recording environment of the
// interpreter's own tests.
TEST_F(ScriptThreads, RandomlyDamagedScriptsNeverCrashTheHost) {
  ScriptAssembler a;
  a.Label("top")
      .Op(kOpSetVar, {Rel("v"), Imm(2)})
      .Op(kOpJumpIfVarOut, {Rel("top"), Rel("v"), Imm(0), Imm(5)})
      .Op(kOpMessageBox, {Rel("t"), Rel("percent"), Rel("insert"), Imm(0), Rel("v")})
      .Op(kOpTimedTextSound, {Imm(1), Rel("percent"), Rel("t")})
      .Op(kOpWait, {Imm(40)})
      .Op(kOpSwitch, {Rel("v"), Imm(1), Rel("end"), Imm(2), Rel("mid")})
      .Label("mid")
      .Op(kOpWriteSetting, {Rel("v"), Rel("t"), Rel("t"), Rel("file")})
      .Op(kOpWaitWhileIn, {Rel("v"), Imm(7), Imm(9)})
      .Op(kOpStopScript, {Rel("top")})
      .Op(kOpStartScript, {Rel("top")})
      .Label("end")
      .Op(kOpEnd)
      .Int("v", 0)
      .String("t", "K")
      .String("percent", "%s %s %d %n % d 100% %% %2 %1!s! %")
      .String("insert", "%s%n%x")
      .String("file", "Neskora\\Fuzz");
  const std::vector<uint8_t> original = a.Build();
  std::vector<bool> opcodeByte(original.size(), false);
  for (uint32_t at = 0; at < a.Offset("v");) {
    opcodeByte[at] = opcodeByte[at + 1] = true;
    at += original[at + 2] | original[at + 3] << 8;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  uint8_t* fence =
      static_cast<uint8_t*>(VirtualAlloc(nullptr, 3 * info.dwPageSize, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(fence, nullptr);
  uint8_t* body = fence + info.dwPageSize;
  ASSERT_NE(VirtualAlloc(body, info.dwPageSize, MEM_COMMIT, PAGE_READWRITE), nullptr);
  uint8_t* script = body + info.dwPageSize - original.size();
  std::mt19937 random(1219);
  coretest::DialogWatcher boxes([](const coretest::SeenDialog&) { return IDOK; });
  const size_t callbacks = FrameCallbacks();
  for (int round = 0; round < 200; ++round) {
    std::memcpy(script, original.data(), original.size());
    for (int m = 0, n = 1 + static_cast<int>(random() % 3); m < n;) {
      const uint32_t at = random() % original.size();
      if (opcodeByte[at]) continue;
      script[at] ^= static_cast<uint8_t>(1u << (random() % 8));
      ++m;
    }
    s().StartScript(script);
    core.sim().RunTicks(6);
    s().StopScript(script);
    core.sim().RunTicks(2);
    ASSERT_EQ(FrameCallbacks(), callbacks) << "round " << round;
  }
  EXPECT_GT(boxes.seen.size(), 0u);  // the message box was among what the damage reached
  VirtualFree(fence, 0, MEM_RELEASE);
}
