// The script interpreter on assembled scripts over a recording environment: every opcode's
// effect and ip step, normal and immediate mode, waits, moves on a motion object, malformed
// instructions, and bounded random mutations of a script in guarded memory.
#include "script_interpreter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "script_assembler.h"
#include "core/memory_guard.h"

using namespace scripttest;
using neskcore::MotionObject;
using neskcore::PoseBlock;
using neskcore::RunScript;
using neskcore::ScriptThread;

namespace {

// Records every call as one line; services answer with fixed values.
class RecordingEnvironment : public neskcore::ScriptEnvironment {
 public:
  // Tests compare this list as a whole, so the order of the lines matters as much as their text.
  // Memory checks, sim variable access, the view number, the clock and the geometry helpers leave
  // no line here.
  std::vector<std::string> calls;
  // Keyed by the address operand. ReadSimVar uses operator[], so an address that was never set
  // reads as 0 and gains an entry.
  std::map<uint32_t, uint32_t> simVars;
  // Maps a thread's argument, the address of an object record, to its motion object. A test has to
  // fill it before the first Step; an address without an entry counts as a thread that has no
  // object.
  std::map<const void*, MotionObject*> objects;
  uint16_t view = 0;
  // Stands still during a run, so a move that starts now gets exactly this value as its startTime.
  int32_t clock = 1000;
  int32_t settingValue = 0;
  bool settingPresent = false;

  void Log(const std::string& line) { calls.push_back(line); }
  // Building a std::string from a null pointer is undefined behaviour, so an absent text operand
  // is turned into the visible word "(null)" instead.
  static std::string S(const char* text) { return text ? text : "(null)"; }

  // The four memory checks ask about the real memory of the process. Bad addresses in a test
  // script are therefore judged by actual page protection and not by a canned answer.
  bool Readable(const void* a, uint32_t n) override { return rgw::MemoryReadable(a, n); }
  bool Writable(const void* a, uint32_t n) override { return rgw::MemoryWritable(a, n); }
  bool TextReadable(const char* t) override { return rgw::TextInReadableMemory(t); }
  bool Callable(const void* f) override { return rgw::MemoryExecutable(f); }
  uint32_t ReadSimVar(uint32_t address) override { return simVars[address]; }
  void WriteSimVar(uint32_t address, int32_t value) override {
    simVars[address] = static_cast<uint32_t>(value);
  }
  uint16_t ViewNumber() override { return view; }
  // The factor 3 shows that the operand went in and the result came out: 14 gives 42.
  int32_t GeoValue(uint32_t x) override { return static_cast<int32_t>(x) * 3; }
  void LoadPackages(const char* folder) override { Log("packages " + S(folder)); }
  void SetMenuItem(void*, const char* text, const void*, uint32_t flags) override {
    Log("menu " + S(text) + " " + std::to_string(flags));
  }
  void ShowTimedText(const char* text, int32_t seconds) override {
    Log("text " + S(text) + " " + std::to_string(seconds));
  }
  void PlaySoundFile(const char* name) override { Log("sound " + S(name)); }
  int32_t ShowMessageBox(const char* caption, const char* text, const void*,
                         uint32_t type) override {
    Log("box " + S(caption) + "/" + S(text) + " " + std::to_string(type));
    return 6;
  }
  // The slot counts as loaded once Linkage is not null. The address of the environment serves as
  // that mark; it is no linkage record and must not be read through.
  void LoadModule(neskcore::ModuleSlot* slot) override {
    Log("load " + S(slot->Path));
    slot->Linkage = reinterpret_cast<const rgw::fs9::Linkage*>(this);
  }
  void UnloadModule(neskcore::ModuleSlot* slot) override {
    Log("unload " + S(slot->Path));
    slot->Linkage = nullptr;
  }
  // The argument may be the address of a script variable, which differs from run to run, so only
  // its presence is logged. The result carries the service number: service 2 answers 102.
  uint32_t CallModule(neskcore::ModuleSlot* slot, int32_t n, uint32_t argument) override {
    Log("call " + S(slot->Path) + " " + std::to_string(n) + (argument ? " arg" : " 0"));
    return 100 + n;
  }
  int32_t ShellOpen(const char* d) override {
    Log("shell " + S(d));
    return 1;
  }
  int32_t ShowHtmlHelp(const char* f, uint32_t) override {
    Log("help " + S(f));
    return 1;
  }
  int32_t ShellOpenInSim(const char* f, const char* p, const char* d, uint32_t flags) override {
    Log("shellsim " + S(f) + " " + S(p) + " " + S(d) + " " + std::to_string(flags));
    return 1;
  }
  // Gives back the preset when no value is present, so a script variable passed as the preset
  // keeps its old value.
  int32_t ReadSettingInt(const char* file, const char* section, const char* key,
                         int32_t preset) override {
    Log("read " + S(file) + " " + S(section) + " " + S(key));
    return settingPresent ? settingValue : preset;
  }
  void WriteSettingInt(const char* file, const char* section, const char* key,
                       int32_t value) override {
    Log("write " + S(file) + " " + S(section) + " " + S(key) + " " + std::to_string(value));
  }
  void RunScriptNow(const void*) override { Log("runnow"); }
  void StartScript(const void*) override { Log("start"); }
  void StopScript(const void*) override { Log("stop"); }
  void ResumeScript(const void*, uint32_t value) override {
    Log("resume " + std::to_string(value));
  }
  void AddMotionObject(void*, const void*) override { Log("addobject"); }
  void RemoveMotionObject(void*) override { Log("removeobject"); }
  void SetMotionParameter(void* record, uint32_t which, uint32_t value) override {
    Log("parameter " + std::string(record ? "record " : "none ") + std::to_string(which) + " " +
        std::to_string(value));
  }
  MotionObject* FindMotionObject(const void* record) override {
    auto it = objects.find(record);
    return it == objects.end() ? nullptr : it->second;
  }
  int32_t MotionClock() override { return clock; }
  // The top two bits of the 16-bit heading pick the table row, and the factors are scaled by
  // 0x7FFF. With heading 0x4000, forward 0x80000 and right 0, north is 0 and east is (0x80000 *
  // 0x7FFF) >> 15 = 0x7FFF0, slightly less than the input.
  void TurnVector(uint32_t heading16, int64_t forward, int64_t right, int64_t* north,
                  int64_t* east) override {
    // Quarter turns only: enough for the turn tests.
    const int64_t table[4][2] = {{0, 0x7FFF}, {0x7FFF, 0}, {0, -0x7FFF}, {-0x7FFF, 0}};
    const int64_t sine = table[(heading16 >> 14) & 3][0], cosine = table[(heading16 >> 14) & 3][1];
    *north = (forward * cosine - right * sine) >> 15;
    *east = (forward * sine + right * cosine) >> 15;
  }
  // Doubling keeps a longitude step distinct from the east distance it came from, so a move that
  // skipped the conversion would fail its test.
  int64_t EastToLongitude(int64_t east, const PoseBlock&) override { return east * 2; }
};

// One script placed in memory, with a thread at its first instruction, no wait, and an environment
// of its own. The thread holds raw pointers into the placed script, so both have to live as long
// as steps are taken.
struct ScriptRun {
  explicit ScriptRun(const ScriptAssembler& a, void* argument = nullptr) : script(a) {
    thread = {script.start(), script.start(), argument, 0};
  }
  // Makes one runner call, which may carry out many instructions. The result is 0 when the script
  // has ended and 1 when it has yielded and wants to be called again.
  int32_t Step(int32_t mode = neskcore::kNormalMode) { return RunScript(&thread, mode, env); }
  // Byte offset from the start of the script, which the tests compare with the sum of the
  // instruction lengths passed so far.
  uint32_t Ip() const { return static_cast<uint32_t>(thread.ip - thread.start); }
  PlacedScript script;
  ScriptThread thread;
  RecordingEnvironment env;
};

// The result tells which arguments arrived: 1 is added for a non-null thread argument and 1000 for
// a missing instruction pointer. Value 20 without an argument gives 40, and value 5 with one gives
// 11.
int32_t __stdcall Twice(void* argument, const void* instruction, int32_t value) {
  return value * 2 + (argument ? 1 : 0) + (instruction ? 0 : 1000);
}

// Shared by the whole program, so a test that uses Count sets it back to 0 before its runs.
int callsCounted = 0;
int32_t __stdcall Count(void*, const void*, int32_t) { return ++callsCounted; }

}  // namespace

// The immediate 0xFFFFFFF6 is -10 as a signed 32-bit number. The script closes with kOpEnd1 where
// the other tests use kOpEnd, so this run covers the second way of ending.
TEST(ScriptInterpreter, VariablesSimVarsAndGeodesy) {
  ScriptAssembler a;
  a.Op(kOpSetVar, {Rel("x"), Imm(0xFFFFFFF6)})
      .Op(kOpWriteSimVar, {Imm(0x1000010), Imm(77)})
      .Op(kOpGeoValue, {Rel("g"), Imm(14)})
      .Op(kOpEnd1)
      .Int("x", 1)
      .Int("g", 0);
  ScriptRun r(a);
  EXPECT_EQ(r.Step(), neskcore::kScriptEnded);
  EXPECT_EQ(r.script.Int("x"), -10);
  EXPECT_EQ(r.env.simVars[0x1000010], 77u);
  EXPECT_EQ(r.script.Int("g"), 42);
}

// Range tests compare as signed 32-bit numbers; lo > hi never lies inside.
TEST(ScriptInterpreter, RangeTestsJumpInAndOut) {
  struct Case {
    uint16_t op;
    int32_t v, lo, hi;
    bool jumps;
  } cases[] = {
      {kOpJumpIfVarIn, 5, 1, 9, true},           {kOpJumpIfVarIn, 10, 1, 9, false},
      {kOpJumpIfVarIn, 1, 1, 1, true},           {kOpJumpIfVarIn, 5, 9, 1, false},
      {kOpJumpIfVarIn, -1, -5, 5, true},         {kOpJumpIfVarIn, INT32_MIN, 0, INT32_MAX, false},
      {kOpJumpIfVarOut, 10, 1, 9, true},         {kOpJumpIfVarOut, 5, 1, 9, false},
      {kOpJumpIfVarOut, 5, 9, 1, true},          {kOpJumpIfVarOut, -1, -5, 5, false},
      {kOpJumpIfSimVarIn, 300, 300, 400, true},  {kOpJumpIfSimVarIn, 299, 300, 400, false},
      {kOpJumpIfSimVarOut, 401, 300, 400, true}, {kOpJumpIfSimVarOut, 400, 300, 400, false},
  };
  for (const Case& c : cases) {
    const bool simVar = c.op == kOpJumpIfSimVarIn || c.op == kOpJumpIfSimVarOut;
    ScriptAssembler a;
    // r starts at 0, falling through sets it to 1 and a jump sets it to 2. A script that broke off
    // before either assignment would leave 0 and fail in both kinds of case.
    a.Op(c.op, {Rel("yes"), simVar ? Imm(0x40) : Rel("v"), Imm(c.lo), Imm(c.hi)})
        .Op(kOpSetVar, {Rel("r"), Imm(1)})
        .Op(kOpEnd)
        .Label("yes")
        .Op(kOpSetVar, {Rel("r"), Imm(2)})
        .Op(kOpEnd)
        .Int("v", c.v)
        .Int("r", 0);
    ScriptRun r(a);
    // Set for each case, though only the sim variable opcodes look at address 0x40; the others get
    // the same number from the script variable v.
    r.env.simVars[0x40] = static_cast<uint32_t>(c.v);
    EXPECT_EQ(r.Step(), 0);
    EXPECT_EQ(r.script.Int("r"), c.jumps ? 2 : 1)
        << "op " << c.op << " v " << c.v << " in " << c.lo << ".." << c.hi;
  }
}

TEST(ScriptInterpreter, SwitchTakesTheFirstMatchingPairOrTheDefault) {
  // The header and the three fixed operands take 16 bytes and each pair takes 8, so three pairs
  // need 16 + 3 * 8 = 40. The value 7 is listed twice to show that the earlier pair wins: the
  // result is 7 and not 8.
  auto build = [](int32_t v, uint32_t n, uint16_t length) {
    ScriptAssembler a;
    a.OpWithLength(kOpSwitch, length,
                   {Rel("v"), Imm(n), Rel("dflt"), Imm(3), Rel("three"), Imm(7), Rel("seven"),
                    Imm(7), Rel("other")})
        .Label("dflt")
        .Op(kOpSetVar, {Rel("r"), Imm(100)})
        .Op(kOpEnd)
        .Label("three")
        .Op(kOpSetVar, {Rel("r"), Imm(3)})
        .Op(kOpEnd)
        .Label("seven")
        .Op(kOpSetVar, {Rel("r"), Imm(7)})
        .Op(kOpEnd)
        .Label("other")
        .Op(kOpSetVar, {Rel("r"), Imm(8)})
        .Op(kOpEnd)
        .Int("v", v)
        .Int("r", 0);
    return a;
  };
  // In the last two rows the count claims 1000 pairs and the length sets the limit. Length 32
  // leaves room for (32 - 16) / 8 = 2 pairs, so 7 is still found; length 24 leaves only the pair
  // for 3, and 7 goes to the default.
  struct Case {
    int32_t v;
    uint32_t n;
    uint16_t length;
    int32_t result;
  } cases[] = {
      {3, 3, 40, 3},
      {7, 3, 40, 7},
      {5, 3, 40, 100},
      {3, 0, 40, 100},
      // More pairs than the instruction holds: only those inside its length count.
      {7, 1000, 32, 7},
      {7, 1000, 24, 100},
  };
  for (const Case& c : cases) {
    ScriptAssembler a = build(c.v, c.n, c.length);
    ScriptRun r(a);
    EXPECT_EQ(r.Step(), 0);
    EXPECT_EQ(r.script.Int("r"), c.result) << "v " << c.v << " n " << c.n;
  }
}

// A wait operand is multiplied by 6 when it is stored in the thread: 256 becomes 1536. The
// interpreter does not count it down here, so the test clears it by hand to let the script go on.
TEST(ScriptInterpreter, WaitsYieldWithTheirFixedSteps) {
  ScriptAssembler a;
  a.OpWithLength(kOpWait, 12, {Imm(256)})  // 1 s; the step stays 8 whatever the length
      .Op(kOpYield)
      .Op(kOpSuspend)
      .Op(kOpEnd);
  ScriptRun r(a);
  EXPECT_EQ(r.Step(), 1);
  EXPECT_EQ(r.thread.wait, 1536);
  EXPECT_EQ(r.Ip(), 8u);
  // Parked: yields at once, ip unchanged.
  EXPECT_EQ(r.Step(), 1);
  EXPECT_EQ(r.Ip(), 8u);

  // A second script is needed to go past the wait. In the first one ip 8 lies inside the 12-byte
  // instruction, so going on from there would not begin at the yield.
  ScriptAssembler b;
  b.Op(kOpWait, {Imm(256)}).Op(kOpYield).Op(kOpSuspend).Op(kOpEnd);
  ScriptRun s(b);
  EXPECT_EQ(s.Step(), 1);
  s.thread.wait = 0;
  EXPECT_EQ(s.Step(), 1);  // 0x8003: one runner call passes
  // The wait takes 8 bytes, and the yield and the suspend 4 each, which gives the offsets 8, 12
  // and 16. The yield leaves the wait at 0, so the very next call continues, while the suspend
  // parks the thread until something else clears its wait.
  EXPECT_EQ(s.Ip(), 12u);
  EXPECT_EQ(s.thread.wait, 0);
  EXPECT_EQ(s.Step(), 1);  // 0x8004 suspends
  EXPECT_EQ(s.Ip(), 16u);
  EXPECT_EQ(s.thread.wait, neskcore::kWaitForever);
  s.thread.wait = 0;
  EXPECT_EQ(s.Step(), 0);
}

// In normal mode this script would stop at its first wait, and again at the wait for v, since 0 is
// not in 5..5. Immediate mode reaches the assignment in one call and leaves the thread's own wait
// value of 500 alone.
TEST(ScriptInterpreter, ImmediateModeStepsOverWaitsAndRunsToTheEnd) {
  ScriptAssembler a;
  a.Op(kOpWait, {Imm(1000)})
      .Op(kOpWaitUntilIn, {Rel("v"), Imm(5), Imm(5)})
      .Op(kOpMove, {Pose({}), Imm(10), Imm(0)})
      .Op(0x9000)
      .Op(kOpSetVar, {Rel("v"), Imm(9)})
      .Op(kOpEnd)
      .Int("v", 0);
  ScriptRun r(a);
  r.thread.wait = 500;  // immediate runs ignore the wait
  EXPECT_EQ(r.Step(neskcore::kImmediateMode), 0);
  EXPECT_EQ(r.script.Int("v"), 9);
  EXPECT_EQ(r.thread.wait, 500);
}

TEST(ScriptInterpreter, WaitUntilReReadsTheVariableAtTheSameInstruction) {
  ScriptAssembler a;
  a.Op(kOpWaitUntilIn, {Rel("v"), Imm(3), Imm(4)})
      .Op(kOpWaitWhileIn, {Rel("v"), Imm(3), Imm(4)})
      .Op(kOpEnd)
      .Int("v", 0);
  ScriptRun r(a);
  EXPECT_EQ(r.Step(), 1);
  EXPECT_EQ(r.Ip(), 0u);
  EXPECT_EQ(r.Step(), 1);
  EXPECT_EQ(r.Ip(), 0u);
  // Changes the variable in the placed script from outside, as little-endian bytes, between two
  // runner calls. The waiting instruction has to read memory afresh on each call to notice it.
  std::memcpy(r.script.at("v"), "\x03\0\0\0", 4);
  EXPECT_EQ(r.Step(), 1);  // through 0x8001, parked at 0x8002 while inside
  // Both wait instructions are 16 bytes long, a header and three operands. The value 3 lets the
  // first one through and holds the second; 5 lies outside 3..4 and releases it.
  EXPECT_EQ(r.Ip(), 16u);
  std::memcpy(r.script.at("v"), "\x05\0\0\0", 4);
  EXPECT_EQ(r.Step(), 0);
}

// Runs one instruction after another through the environment and checks operand order, call order
// and stored results. The byte variables held and held2 start at 9, a value neither instruction
// stores, so a result that was never written would show.
TEST(ScriptInterpreter, ServicesGetTheirOperands) {
  ScriptAssembler a;
  a.Op(kOpLoadPackages, {Rel("folder")})
      .Op(kOpSetMenuItem, {Rel("menu"), Rel("label"), Rel("folder"), Imm(3)})
      .Op(kOpTimedTextSound, {Imm(4), Rel("label"), Rel("wav")})
      .Op(kOpMessageBox, {Rel("label"), Rel("wav"), Imm(0), Imm(4), Rel("answer")})
      .Op(kOpLoadSlot, {Rel("slot"), Rel("held")})
      .Op(kOpCallModule, {Rel("slot"), Imm(2), Rel("menu"), Rel("called")})
      .Op(kOpCallModule, {Rel("slot"), Imm(3), Imm(0), Rel("called0")})
      .Op(kOpUnloadSlot, {Rel("slot"), Rel("held2")})
      .Op(kOpShellOpen, {Rel("label"), Rel("shell")})
      .Op(kOpHtmlHelp, {Rel("wav"), Rel("menu"), Rel("help")})
      .Op(kOpShellOpenInSim, {Rel("label"), Imm(0), Rel("folder"), Imm(2), Rel("shell")})
      .Op(kOpRunScriptNow, {Rel("folder")})
      .Op(kOpStartScript, {Rel("folder")})
      .Op(kOpStopScript, {Rel("folder")})
      .Op(kOpResumeScript, {Rel("folder"), Imm(9)})
      .Op(kOpAddMotionObject, {Rel("record"), Rel("folder")})
      .Op(kOpSetMotionParameter, {Imm(0), Imm(2), Imm(5)})
      .Op(kOpRemoveMotionObject, {Rel("record")})
      .Op(kOpViewTextSound, {Imm(0), Imm(6), Text("Doors"), Text("door.wav")})
      .Op(kOpViewTextSound, {Imm(2), Imm(6), Text("Not"), Text("shown.wav")})
      .Op(kOpEnd)
      .String("folder", "Neskora\\KSV\\")
      .String("label", "Stairs")
      .String("wav", "stairs.wav")
      .Int("menu", 0)
      .Int("answer", 0)
      .Int("called", 0)
      .Int("called0", 0)
      .Byte("held", 9)
      .Byte("held2", 9)
      .Byte("shell", 0)
      .Byte("help", 0)
      .Slot("slot", "Tools\\Probe")
      .Block("record", std::vector<uint8_t>(52));
  ScriptRun r(a);
  // With view 1 the text for operand 0 is shown and the one for operand 2 is not, so only the
  // "Doors" pair appears among the expected calls.
  r.env.view = 1;
  EXPECT_EQ(r.Step(), 0);
  // An instruction with a text and a sound makes two calls, text first. The script and this list
  // have to be changed together, because one added or moved instruction shifts every line after
  // it.
  const std::vector<std::string> expected = {"packages Neskora\\KSV\\",
                                             "menu Stairs 3",
                                             "text Stairs 4",
                                             "sound stairs.wav",
                                             "box Stairs/stairs.wav 4",
                                             "load Tools\\Probe",
                                             "call Tools\\Probe 2 arg",
                                             "call Tools\\Probe 3 0",
                                             "unload Tools\\Probe",
                                             "shell Stairs",
                                             "help stairs.wav",
                                             "shellsim Stairs (null) Neskora\\KSV\\ 2",
                                             "runnow",
                                             "start",
                                             "stop",
                                             "resume 9",
                                             "addobject",
                                             "parameter none 2 5",
                                             "removeobject",
                                             "text Doors 6",
                                             "sound door.wav"};
  EXPECT_EQ(r.env.calls, expected);
  EXPECT_EQ(r.script.Int("answer"), 6);
  EXPECT_EQ(r.script.Byte("held"), 1);
  EXPECT_EQ(r.script.Byte("held2"), 0);
  EXPECT_EQ(r.script.Int("called"), 102);
  EXPECT_EQ(r.script.Int("called0"), 103);
  EXPECT_EQ(r.script.Byte("shell"), 1);
  EXPECT_EQ(r.script.Byte("help"), 1);
}

// The variable v is both the preset and the place for the result. Without a stored key it stays
// 17, and the write that follows passes on the same 17; with a stored value it becomes -4.
TEST(ScriptInterpreter, SettingsReadKeepsThePresetWhenTheKeyIsMissing) {
  ScriptAssembler a;
  a.Op(kOpReadSetting, {Rel("v"), Rel("section"), Rel("key"), Rel("file")})
      .Op(kOpWriteSetting, {Rel("v"), Rel("section"), Rel("key"), Rel("file")})
      .Op(kOpEnd)
      .Int("v", 17)
      .String("section", "Stairs")
      .String("key", "Count")
      .String("file", "Neskora\\Test");
  ScriptRun r(a);
  EXPECT_EQ(r.Step(), 0);
  EXPECT_EQ(r.script.Int("v"), 17);
  EXPECT_EQ(r.env.calls.back(), "write Neskora\\Test Stairs Count 17");
  ScriptRun s(a);
  s.env.settingPresent = true;
  s.env.settingValue = -4;
  EXPECT_EQ(s.Step(), 0);
  EXPECT_EQ(s.script.Int("v"), -4);
}

TEST(ScriptInterpreter, CallFunctionUsesTheOperandOrCachesTheObjectsCallback) {
  // A function address travels in a 32-bit operand, so this cast keeps the whole address only in a
  // 32-bit process. The same holds for the callback field of the motion object.
  const uint32_t twice = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Twice));
  {
    ScriptAssembler a;
    a.Op(kOpCallFunction, {Imm(twice), Imm(20), Rel("r")}).Op(kOpEnd).Int("r", 0);
    ScriptRun r(a);
    EXPECT_EQ(r.Step(), 0);
    EXPECT_EQ(r.script.Int("r"), 40);
  }
  {
    // No object: stepped over, the operand stays 0.
    ScriptAssembler a;
    a.Op(kOpCallFunction, {Imm(0), Imm(20), Rel("r")}).Op(kOpEnd).Int("r", -1);
    ScriptRun r(a);
    EXPECT_EQ(r.Step(), 0);
    // The variable starts at -1 to show that no result is stored when there is nothing to call. A
    // stored 0 would otherwise look like an untouched variable.
    EXPECT_EQ(r.script.Int("r"), -1);
    uint32_t operand;
    // The operands begin at byte 4, after the opcode and the length, so this reads the function
    // operand as it stands after the run.
    std::memcpy(&operand, r.script.data() + 4, 4);
    EXPECT_EQ(operand, 0u);
  }
  {
    neskcore::ObjectRecord record = {};
    MotionObject object = {};
    object.record = &record;
    object.callback = twice;
    ScriptAssembler a;
    a.Op(kOpCallFunction, {Imm(0), Imm(5), Rel("r")}).Op(kOpEnd).Int("r", 0);
    // The record's address is the thread argument, and the environment finds the motion object by
    // it. The callback then sees a non-null argument, which accounts for the 1 in 5 * 2 + 1 = 11.
    ScriptRun r(a, &record);
    r.env.objects[&record] = &object;
    EXPECT_EQ(r.Step(), 0);
    EXPECT_EQ(r.script.Int("r"), 11);  // the argument is passed
    uint32_t operand;
    std::memcpy(&operand, r.script.data() + 4, 4);
    // After the call the operand in the script itself holds the function found through the object,
    // so the instruction now looks like one that was assembled with that address.
    EXPECT_EQ(operand, twice);
  }
}

// A script in read-only memory cannot cache the object's function: it is called all the same.
TEST(ScriptInterpreter, CallFunctionFromReadOnlyScript) {
  neskcore::ObjectRecord record = {};
  MotionObject object = {};
  object.record = &record;
  object.callback = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Count));
  ScriptAssembler a;
  a.Op(kOpCallFunction, {Imm(0), Imm(1), Imm(0)}).Op(kOpEnd);
  const std::vector<uint8_t> bytes = a.Build();
  uint8_t* page =
      static_cast<uint8_t*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(page, nullptr);
  std::memcpy(page, bytes.data(), bytes.size());
  DWORD old;
  // The bytes have to be copied before this line, since afterwards a write to the page faults.
  // That includes an attempt to store the callback in the operand.
  ASSERT_TRUE(VirtualProtect(page, 4096, PAGE_READONLY, &old));
  RecordingEnvironment env;
  env.objects[&record] = &object;
  callsCounted = 0;
  // Two runs, each with a fresh thread, show that the callback is looked up again when it could
  // not be kept: the count reaches 2 and the operand is still 0.
  for (int run = 0; run < 2; ++run) {
    ScriptThread thread = {page, page, &record, 0};
    EXPECT_EQ(RunScript(&thread, neskcore::kNormalMode, env), 0);
  }
  EXPECT_EQ(callsCounted, 2);
  uint32_t operand;
  std::memcpy(&operand, page + 4, 4);
  EXPECT_EQ(operand, 0u);
  // MEM_RELEASE requires size 0 and frees the whole reservation made by VirtualAlloc.
  VirtualFree(page, 0, MEM_RELEASE);
}

// Four motion instructions run on one object, with the wait cleared in between as if each motion
// had finished. The yields come after the object has been set up, so its fields can be checked
// after each step.
TEST(ScriptInterpreter, MovesStartOnTheThreadsObject) {
  neskcore::ObjectRecord record = {};
  record.pose = {1000, 2000, 3000, 0, 0, 0x40000000};
  MotionObject object = {};
  object.record = &record;
  object.base = {10, 20, 30, 1, 2, 3};
  object.startTime = -7;  // overshoot of the last move
  object.duration = 50;
  const PoseBlock p = {1, 2, 3, 0, 0, 0x100};

  ScriptAssembler a;
  a.Op(kOpMove, {Pose(p), Imm(400), Imm(0xC0)})  // bit 7 duration, bit 6 heading
      .Op(kOpMoveRelative, {Pose(p), Imm(400), Imm(0)})
      .Op(kOpFollow, {Pose(p), Imm(33), Imm(2)})
      .Op(kOpAttach, {Pose(p), Imm(6)})
      .Op(kOpEnd);
  ScriptRun r(a, &record);
  r.env.objects[&record] = &object;

  EXPECT_EQ(r.Step(), 1);
  // A pose is 36 bytes, three 64-bit coordinates and three 32-bit angles. With the header and two
  // more operands a move takes 4 + 36 + 8 = 48 bytes; the attach has one operand fewer and takes
  // 44, from 144 to 188.
  EXPECT_EQ(r.Ip(), 48u);
  // The target is the base plus the operand: latitude 10 + 1 = 11 and heading 3 + 0x100 = 0x103.
  // The move starts from the record's present pose, latitude 1000.
  EXPECT_EQ(object.to.position.latitude, 11);
  EXPECT_EQ(object.to.attitude.heading, 0x103);
  EXPECT_EQ(object.from.position.latitude, 1000);
  EXPECT_EQ(object.flags, neskcore::kMotionMoving | neskcore::kMotionHeading |
                              neskcore::kMotionPitch | neskcore::kMotionBank);
  // The negative startTime left by the previous move is added to the new duration, 400 - 7 = 393,
  // so a chain of moves keeps its total time. Only then does startTime take the clock value.
  EXPECT_EQ(object.duration, 393);
  EXPECT_EQ(object.startTime, 1000);
  EXPECT_EQ(r.thread.wait, neskcore::kWaitForever);

  // Relative move: coordinates from where the object is, angles from its base; without mode
  // bit 7 the duration stays (plus the overshoot in startTime).
  object.flags = 0;
  object.startTime = 0;
  r.thread.wait = 0;
  EXPECT_EQ(r.Step(), 1);
  EXPECT_EQ(r.Ip(), 96u);
  // Present pose, base and operand add up for the coordinates: 1000 + 10 + 1 = 1011 and 3000 + 30
  // + 3 = 3033. The heading leaves out the present 0x40000000 and is again 3 + 0x100.
  EXPECT_EQ(object.to.position.latitude, 1011);
  EXPECT_EQ(object.to.position.altitude, 3033);
  EXPECT_EQ(object.to.attitude.heading, 0x103);
  // The operand 400 is ignored because the mode is 0. startTime was set to 0 above, so no
  // overshoot changes the 393 left from the first move.
  EXPECT_EQ(object.duration, 393);

  // Flags of other kinds of motion are set on purpose: starting to follow has to clear them,
  // leaving just moving and follow. The pose operand is stored as given, without the base, so the
  // latitude is 1.
  object.flags = neskcore::kMotionTurn | neskcore::kMotionAttached;
  r.thread.wait = 0;
  EXPECT_EQ(r.Step(), 1);
  EXPECT_EQ(r.Ip(), 144u);
  EXPECT_EQ(object.flags, neskcore::kMotionMoving | neskcore::kMotionFollow);
  EXPECT_EQ(object.radius, 33);
  EXPECT_EQ(object.to.position.latitude, 1);

  r.thread.wait = 0;
  EXPECT_EQ(r.Step(), 1);
  EXPECT_EQ(r.Ip(), 188u);
  EXPECT_TRUE(object.flags & neskcore::kMotionAttached);
  EXPECT_EQ(object.mode, 6u);
  r.thread.wait = 0;
  EXPECT_EQ(r.Step(), 0);
}

TEST(ScriptInterpreter, ObjectInstructionsWithoutAnObject) {
  ScriptAssembler a;
  a.Op(kOpMove, {Pose({}), Imm(10), Imm(0)})
      .Op(kOpSetPose, {Pose({})})
      .Op(kOpTurn, {Imm(5), Imm(0x4000000), Imm(100), Imm(0)})
      .Op(kOpFollow, {Pose({}), Imm(1), Imm(0)})  // still yields
      .Op(kOpAttach, {Pose({}), Imm(0)})
      .Op(kOpEnd);
  ScriptRun r(a);
  EXPECT_EQ(r.Step(), 1);
  // The move, the pose and the turn are passed in the same call, 48 + 40 + 20 bytes, and the
  // follow adds 48 before it yields. The wait stays 0, since with no object nothing would ever end
  // an endless wait.
  EXPECT_EQ(r.Ip(), 48u + 40 + 20 + 48);
  EXPECT_EQ(r.thread.wait, 0);
  // The attach yields as well when there is no object, so a third call is needed to reach the end.
  EXPECT_EQ(r.Step(), 1);
  EXPECT_EQ(r.Step(), 0);
}

TEST(ScriptInterpreter, TurnSetsThePivotAndBankTiming) {
  neskcore::ObjectRecord record = {};
  record.pose = {int64_t(100) << 32, int64_t(200) << 32, 0, 0, 50, 0};  // heading north
  MotionObject object = {};
  object.record = &record;
  // The first row banks by 0x4000000 * -3 / 4 = -0x3000000, with bankIn 0x10000 and bankOut
  // 0x40000 - 0x10000 = 0x30000. The product does not fit in 32 bits, hence the 64-bit cast. In
  // the other rows the bank stays at the record's 50.
  struct Case {
    int32_t duration;
    uint32_t mode;
    int32_t bank, bankIn, bankOut;
  } cases[] = {
      {0x40000, 0x80, int32_t(int64_t(0x4000000) * -0x30000 / 0x40000), 0x10000, 0x30000},
      {0x40000, 0x380, 50, 0, 0x40000},
      {0, 0x80, 50, 0, -0x10000},  // no duration: no bank, no division
  };
  for (const Case& c : cases) {
    // A fresh object for each case keeps flags, bank and startTime of one turn from reaching the
    // next; leftover overshoot would change the duration checked below.
    object = {};
    object.record = &record;
    ScriptAssembler a;
    a.Op(kOpTurn, {Imm(0x80000), Imm(0x4000000), Imm(c.duration), Imm(c.mode)}).Op(kOpEnd);
    ScriptRun r(a, &record);
    r.env.objects[&record] = &object;
    EXPECT_EQ(r.Step(), 1);
    EXPECT_EQ(r.Ip(), 20u);
    // Heading north: the pivot lies east, (8 m in 16.16, 0) turned by 90 degrees.
    EXPECT_EQ(object.from.position.latitude, record.pose.position.latitude);
    EXPECT_EQ(object.from.position.longitude,
              record.pose.position.longitude + ((int64_t(0x80000) * 0x7FFF) >> 15) * 2);
    // During a turn the from pose holds the pivot, and its heading is the direction from the pivot
    // to the object. With the pivot to the east the object lies west of it, 0xC0000000 or 270
    // degrees, and the turn angle is added to that.
    EXPECT_EQ(object.from.attitude.heading, int32_t(0xC0000000));
    EXPECT_EQ(object.to.attitude.heading, int32_t(0xC0000000u + 0x4000000));
    EXPECT_EQ(object.to.attitude.bank, c.bank);
    // For a turn the 64-bit target latitude is no coordinate. It packs two 32-bit times, bankIn in
    // the low half and bankOut in the high half, so code that reads it has to check the turn flag
    // first.
    EXPECT_EQ(int32_t(uint64_t(object.to.position.latitude) & 0xFFFFFFFF), c.bankIn);
    EXPECT_EQ(int32_t(uint64_t(object.to.position.latitude) >> 32), c.bankOut);
    EXPECT_EQ(object.radius, 0x80000);
    EXPECT_TRUE(object.flags & neskcore::kMotionTurn);
    EXPECT_EQ(object.duration, c.duration);
  }
}

TEST(ScriptInterpreter, DrawDataAndPoseOfTheObjectRecord) {
  neskcore::ObjectRecord record = {};
  MotionObject object = {};
  object.record = &record;
  object.base = {5, 6, 7, 8, 9, 10};
  ScriptAssembler a;
  a.Op(kOpSetDrawData, {Rel("draw"), Imm(900)})
      .Op(kOpSetPose, {Pose({1, 1, 1, 1, 1, 1})})
      .Op(kOpEnd)
      .Int("draw", 0);
  ScriptRun r(a, &record);
  r.env.objects[&record] = &object;
  // Neither instruction yields, so one call does both. The pose is written to the record with the
  // base added: latitude 5 + 1 = 6 and heading 10 + 1 = 11.
  EXPECT_EQ(r.Step(), 0);
  EXPECT_EQ(record.drawData,
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r.script.at("draw"))));
  EXPECT_EQ(record.range, 900u);
  EXPECT_EQ(record.pose.position.latitude, 6);
  EXPECT_EQ(record.pose.attitude.heading, 11);
}

TEST(ScriptInterpreter, MalformedInstructions) {
  {
    // A length below 4 would never advance: the script ends there.
    ScriptAssembler a;
    a.Op(kOpSetVar, {Rel("v"), Imm(1)})
        .OpWithLength(kOpSetVar, 2)
        .Op(kOpSetVar, {Rel("v"), Imm(2)})
        .Int("v", 0);
    ScriptRun r(a);
    EXPECT_EQ(r.Step(), 0);
    // The value 1 shows that the assignment before the bad length took effect and the one after it
    // did not.
    EXPECT_EQ(r.script.Int("v"), 1);
  }
  {
    // Unknown opcodes and known ones shorter than their operands are stepped over.
    ScriptAssembler a;
    // An assignment needs 12 bytes, a header and two operands. Given a length of 8 it must not
    // take its value from the next instruction, so v stays 0, while the complete assignment to w
    // still runs.
    a.OpWithLength(12, 16)
        .OpWithLength(0x8006, 8)
        .OpWithLength(kOpSetVar, 8, {Rel("v")})
        .Op(kOpSetVar, {Rel("w"), Imm(5)})
        .Op(kOpEnd)
        .Int("v", 0)
        .Int("w", 0);
    ScriptRun r(a);
    EXPECT_EQ(r.Step(), 0);
    EXPECT_EQ(r.script.Int("v"), 0);
    EXPECT_EQ(r.script.Int("w"), 5);
  }
  {
    // A loop that never waits ends after the budget instead of holding the thread.
    ScriptAssembler a;
    a.Label("top").Op(kOpJump, {Rel("top")});
    ScriptRun r(a);
    EXPECT_EQ(r.Step(), 0);
  }
  {
    // Jumps and variables outside readable memory end the script.
    ScriptAssembler a;
    a.Op(kOpJump, {Imm(0x80000000)});
    ScriptRun r(a);
    EXPECT_EQ(r.Step(), 0);
    ScriptAssembler b;
    b.Op(kOpSetVar, {Imm(0x70000000), Imm(1)}).Op(kOpEnd);
    ScriptRun s(b);
    EXPECT_EQ(s.Step(), 0);
    ScriptAssembler c;
    // The four letters fill the operand with no terminating zero. View operand 0 matches the
    // default view, so it is the unterminated text and not the view that keeps the log empty.
    c.Op(kOpViewTextSound, {Imm(0), Imm(1), Bytes({'a', 'b', 'c', 'd'})}).Op(kOpEnd);
    ScriptRun t(c);
    EXPECT_EQ(t.Step(), 0);
    EXPECT_TRUE(t.env.calls.empty());  // texts must end inside the instruction
  }
}

// A valid script in a page fenced by inaccessible pages, mutated at random: every run ends or
// yields within the budget and touches nothing outside.
TEST(ScriptInterpreter, RandomMutationsNeverFaultOrHang) {
  ScriptAssembler a;
  a.Label("top")
      .Op(kOpSetVar, {Rel("v"), Imm(3)})
      .Op(kOpJumpIfVarIn, {Rel("skip"), Rel("v"), Imm(0), Imm(5)})
      .Op(kOpWait, {Imm(10)})
      .Label("skip")
      .Op(kOpSwitch, {Rel("v"), Imm(2), Rel("end"), Imm(3), Rel("mid"), Imm(4), Rel("top")})
      .Label("mid")
      .Op(kOpWaitUntilIn, {Rel("v"), Imm(3), Imm(9)})
      .Op(kOpTimedTextSound, {Imm(2), Rel("text"), Rel("text")})
      .Op(kOpReadSetting, {Rel("v"), Rel("text"), Rel("text"), Rel("text")})
      .Op(kOpMove, {Pose({}), Imm(5), Imm(0x80)})
      .Op(kOpTurn, {Imm(3), Imm(100), Imm(0), Imm(0)})
      .Op(kOpViewTextSound, {Imm(0), Imm(1), Text("x"), Text("y")})
      .Op(kOpCallFunction, {Imm(0), Imm(1), Rel("v")})
      .Label("end")
      .Op(kOpEnd)
      .Int("v", 0)
      .String("text", "abc");
  const std::vector<uint8_t> original = a.Build();
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const DWORD page = info.dwPageSize;
  // A script longer than one page would begin below the committed page, in the lower fence, and
  // the copy itself would fault.
  ASSERT_LE(original.size(), page);
  // Three pages are reserved and only the middle one is committed below. Touching either neighbour
  // raises an access violation, so a stray read or write stops the test at once.
  uint8_t* fence =
      static_cast<uint8_t*>(VirtualAlloc(nullptr, 3 * page, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(fence, nullptr);
  uint8_t* body = fence + page;
  ASSERT_NE(VirtualAlloc(body, page, MEM_COMMIT, PAGE_READWRITE), nullptr);
  // The last script byte is the last accessible byte, so reading even one byte past the end hits
  // the fence.
  uint8_t* script = body + page - original.size();  // flush against the upper fence

  neskcore::ObjectRecord record = {};
  MotionObject object = {};
  object.record = &record;
  // The seed is fixed and the sequence of std::mt19937 is set by the C++ standard, so a failing
  // round comes back with the same mutations. Adding or moving a call to random() changes all
  // rounds after it.
  std::mt19937 random(20261219);
  for (int round = 0; round < 3000; ++round) {
    // Restored in every round, because a run also writes to the script's own variables and may
    // store a function in an operand. The record and the object are not reset and carry their
    // state from round to round.
    std::memcpy(script, original.data(), original.size());
    const int mutations = 1 + static_cast<int>(random() % 4);
    for (int m = 0; m < mutations; ++m) {
      const uint32_t at = random() % original.size();
      switch (random() % 3) {
        case 0:
          script[at] ^= static_cast<uint8_t>(1u << (random() % 8));
          break;
        case 1:
          script[at] = static_cast<uint8_t>(random());
          break;
        default:
          // Rounds the offset down to a multiple of 4, where the low byte of an opcode or operand
          // word lies. For example 13 becomes 12, the start of the second instruction, since the
          // first assignment is 12 bytes long.
          script[at & ~3u] = static_cast<uint8_t>(random() % 48);
          break;  // an opcode
      }
    }
    RecordingEnvironment env;
    env.objects[&record] = &object;
    // Odd rounds have a motion object and even ones have none. The mode changes with every third
    // round, so all four combinations occur within six rounds.
    ScriptThread thread = {script, script, (round & 1) ? &record : nullptr, 0};
    for (int call = 0; call < 20; ++call) {
      // Clearing the wait lets a parked script go on at the next call. A script that yields
      // forever is given up after 20 calls, which bounds the round.
      thread.wait = 0;
      if (RunScript(&thread, static_cast<int32_t>(round % 3 == 0), env) == 0) break;
    }
  }
  VirtualFree(fence, 0, MEM_RELEASE);
}

namespace {

// The FSX core's dialect over the same recording environment, with the root variants.
class FsxRecordingEnvironment : public RecordingEnvironment {
 public:
  // The dialect decides which opcodes are carried out and how long their operands are. The calls
  // that take a root reach the overrides below instead of the plain ones in the base class.
  neskcore::ScriptDialect Dialect() const override { return neskcore::ScriptDialect::kFsx; }
  // The item id is the 16-bit word at byte 14 of the menu entry. The bytes 0x34 0x12 give 0x1234,
  // logged as 4660.
  void SetMenuItem(void* entry, const char* text, const void*, uint32_t flags) override {
    uint16_t id;
    std::memcpy(&id, static_cast<uint8_t*>(entry) + 14, 2);
    Log("menu " + std::to_string(id) + " " + S(text) + " " + std::to_string(flags));
  }
  // The answer starts from 200 where the plain call starts from 100, so 202 in a script variable
  // proves that the variant with a root was used.
  uint32_t CallModuleWithRoot(neskcore::ModuleSlot* slot, int32_t n, uint32_t argument,
                              uint32_t root) override {
    Log("call " + S(slot->Path) + " " + std::to_string(n) + (argument ? " arg " : " 0 ") +
        Root(root));
    return 200 + n;
  }
  // The preset plus one shows that the result is stored: v goes from 41 to 42, and the write that
  // follows logs 42.
  int32_t ReadSettingIntWithRoot(const char* file, const char* section, const char* key,
                                 int32_t preset, uint32_t root) override {
    Log("read " + S(file) + " " + S(section) + " " + S(key) + " " + Root(root));
    return preset + 1;
  }
  void WriteSettingIntWithRoot(const char* file, const char* section, const char* key,
                               int32_t value, uint32_t root) override {
    Log("write " + S(file) + " " + S(section) + " " + S(key) + " " + std::to_string(value) + " " +
        Root(root));
  }
  int32_t ShellOpenWithRoot(const char* f, const char* p, const char* d, uint32_t root) override {
    Log("shell " + S(f) + " " + S(p) + " " + S(d) + " " + Root(root));
    return 0x101;  // only the low byte reaches the variable
  }
  // The root is the address of a text carried as a 32-bit number; 0 stands for no root and is
  // logged as "(none)".
  static std::string Root(uint32_t root) {
    return root ? S(reinterpret_cast<const char*>(root)) : "(none)";
  }
};

// Like ScriptRun, but with the FSX environment and a null argument, so these threads have no
// motion object.
struct FsxRun {
  explicit FsxRun(const ScriptAssembler& a) : script(a) {
    thread = {script.start(), script.start(), nullptr, 0};
  }
  int32_t Step(int32_t mode = neskcore::kNormalMode) { return RunScript(&thread, mode, env); }
  PlacedScript script;
  ScriptThread thread;
  FsxRecordingEnvironment env;
};

}  // namespace

// FSX carries out only its subset: every other instruction of the FS2004 set is stepped over
// by its length, without a call.
TEST(ScriptInterpreterFsx, StepsOverTheInstructionsItDoesNotCarry) {
  // The operand lists live in arrays whose lifetime is tied to the variable cases, because its
  // declaration initialises them directly. A Case built elsewhere and returned or stored would be
  // left with dangling lists.
  struct Case {
    uint16_t op;
    std::initializer_list<Operand> operands;
  };
  // The rows are chosen so that an instruction carried out by mistake would show. The sim variable
  // reads 0 and lies in 0..10, so that jump would be taken; the switch has no pairs and would go
  // to its default; the wait for 5 would yield with v at 0.
  const Case cases[] = {
      {kOpWriteSimVar, {Imm(0x40), Imm(7)}},
      {kOpJumpIfSimVarIn, {Rel("skip"), Imm(0x40), Imm(0), Imm(10)}},
      {kOpSwitch, {Rel("v"), Imm(0), Rel("skip")}},
      {kOpGeoValue, {Rel("v"), Imm(3)}},
      {kOpLoadPackages, {Rel("text")}},
      {kOpTimedTextSound, {Imm(2), Rel("text"), Rel("text")}},
      {kOpMessageBox, {Rel("text"), Rel("text"), Imm(0), Imm(0), Rel("v")}},
      {kOpLoadSlot, {Rel("slot"), Rel("v")}},
      {kOpShellOpen, {Rel("text"), Rel("v")}},
      {kOpStopScript, {Rel("text")}},
      {kOpAddMotionObject, {Rel("v"), Rel("text")}},
      {kOpResumeScript, {Rel("text"), Imm(1)}},
      {kOpCallFunction, {Imm(0), Imm(1), Rel("v")}},
      {kOpWaitUntilIn, {Rel("v"), Imm(5), Imm(5)}},
      {kOpYield, {}},
      {kOpSuspend, {}},
      {kOpAttach, {Pose({}), Imm(0)}},
  };
  for (const Case& c : cases) {
    ScriptAssembler a;
    a.Op(c.op, c.operands)
        .Op(kOpSetVar, {Rel("r"), Imm(1)})
        .Op(kOpEnd)
        .Label("skip")
        .Op(kOpSetVar, {Rel("r"), Imm(2)})
        .Op(kOpEnd)
        .Int("v", 0)
        .Int("r", 0)
        .String("text", "t")
        .Slot("slot", "x.dll");
    FsxRun r(a);
    EXPECT_EQ(r.Step(), 0) << "op " << c.op;
    // The value 1 means the script went straight on to the next instruction; 2 would mean a jump
    // was taken and 0 that the script ended early.
    EXPECT_EQ(r.script.Int("r"), 1) << "op " << c.op;
    EXPECT_EQ(r.script.Int("v"), 0) << "op " << c.op;
    // The message is built only when the check fails, and then the list has at least one line, so
    // front() is valid there.
    EXPECT_TRUE(r.env.calls.empty()) << "op " << c.op << ": " << r.env.calls.front();
    EXPECT_EQ(r.thread.wait, 0) << "op " << c.op;
  }
}

// Ops 13, 19, 25, 26 and 46 take FSX's operands: the menu entry's item id, and the root
// variables (ops 19, 25, 26 at byte 20, op 46 at byte 16 where 0 means none).
TEST(ScriptInterpreterFsx, ServicesGetTheFsxOperands) {
  ScriptAssembler a;
  a.Op(kOpSetMenuItem, {Rel("entry"), Rel("label"), Rel("label"), Imm(3)})
      .Op(kOpCallModule, {Rel("slot"), Imm(2), Rel("arg"), Rel("called"), Rel("root")})
      .Op(kOpCallModule, {Rel("slot"), Imm(1), Imm(0), Rel("called0"), Rel("noroot")})
      .Op(kOpReadSetting, {Rel("v"), Rel("section"), Rel("key"), Rel("file"), Rel("root")})
      .Op(kOpWriteSetting, {Rel("v"), Rel("section"), Rel("key"), Rel("file"), Rel("noroot")})
      .Op(kOpShellOpenInSim, {Rel("file"), Rel("label"), Imm(0), Rel("root"), Rel("shell")})
      .Op(kOpShellOpenInSim, {Rel("file"), Imm(0), Rel("label"), Imm(0), Rel("shell0")})
      .Op(kOpUnloadSlot, {Rel("slot"), Rel("held")})
      .Op(kOpStartScript, {Rel("label")})
      .Op(kOpRunScriptNow, {Rel("label")})
      .Op(kOpEnd)
      .Block("entry", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12})
      .String("label", "Stairs")
      .String("folder", "C:\\Pkg\\")
      .Int("root", 0)
      .Int("noroot", 0)
      .Int("arg", 0)
      .Int("called", 0)
      .Int("called0", 0)
      .Int("v", 41)
      .Byte("shell", 0)
      .Byte("shell0", 9)
      .Byte("held", 9)
      .String("section", "Stairs")
      .String("key", "Count")
      .String("file", "$data\\stairs")
      .Slot("slot", "$bin\\probe.dll");
  FsxRun r(a);
  // The address of the folder text is known only after the script has been placed, so the root
  // variable is filled in here, before the first step.
  const uint32_t folder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r.script.at("folder")));
  std::memcpy(r.script.at("root"), &folder, 4);
  EXPECT_EQ(r.Step(), 0);
  // No root can be given in two ways, both logged as "(none)": a variable that holds 0, as noroot
  // does, or for op 46 an operand that is itself 0. The unload leaves no line because the slot was
  // never loaded.
  const std::vector<std::string> expected = {
      "menu 4660 Stairs 3",
      "call $bin\\probe.dll 2 arg C:\\Pkg\\",
      "call $bin\\probe.dll 1 0 (none)",
      "read $data\\stairs Stairs Count C:\\Pkg\\",
      "write $data\\stairs Stairs Count 42 (none)",
      "shell $data\\stairs Stairs (null) C:\\Pkg\\",
      "shell $data\\stairs (null) Stairs (none)",
      "start",
      "runnow"};
  EXPECT_EQ(r.env.calls, expected);
  EXPECT_EQ(r.script.Int("called"), 202);
  EXPECT_EQ(r.script.Int("called0"), 201);
  EXPECT_EQ(r.script.Int("v"), 42);
  EXPECT_EQ(r.script.Byte("shell"), 1);
  EXPECT_EQ(r.script.Byte("shell0"), 1);
  EXPECT_EQ(r.script.Byte("held"), 0);  // the slot held nothing to unload
}

// FSX's instructions with the FS2004 operand lengths are too short for their root operand:
// stepped over without effect. The wait counts t x 6 and is stepped over in immediate mode.
TEST(ScriptInterpreterFsx, ShortRootedInstructionsAndWaits) {
  ScriptAssembler a;
  // Twenty bytes hold the header and four operands. The root would be at byte 20 and needs a
  // length of 24, so neither instruction makes a call and v is not changed by the read.
  a.OpWithLength(kOpCallModule, 20, {Rel("slot"), Imm(2), Imm(0), Rel("called")})
      .OpWithLength(kOpReadSetting, 20, {Rel("v"), Rel("t"), Rel("t"), Rel("t")})
      .Op(kOpWait, {Imm(2)})
      .Op(kOpSetVar, {Rel("v"), Imm(5)})
      .Op(kOpEnd)
      .Int("v", 0)
      .Int("called", 0)
      .String("t", "t")
      .Slot("slot", "x.dll");
  FsxRun r(a);
  EXPECT_EQ(r.Step(), 1);
  // The wait operand 2 is stored as 2 * 6 = 12. The call stops at the wait, before the assignment
  // to v.
  EXPECT_EQ(r.thread.wait, 12);
  EXPECT_TRUE(r.env.calls.empty());
  r.thread.wait = 0;
  EXPECT_EQ(r.Step(), 0);
  EXPECT_EQ(r.script.Int("v"), 5);

  // A new run is needed because v already holds 5 in the first one. Here a single call passes the
  // wait, leaves the thread's wait at 0 and reaches the assignment.
  FsxRun now(a);
  EXPECT_EQ(now.Step(neskcore::kImmediateMode), 0);
  EXPECT_EQ(now.thread.wait, 0);
  EXPECT_EQ(now.script.Int("v"), 5);
}
