// NeskChor in the stand-in simulator, driven by scenery and byte-code streams: the hooks, the
// system variables as the simulator's state sets them, and the sub-commands on real streams.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "chor_sim_fixture.h"
#include "fake_sim.h"
#include "fs2004/command_stream_module.h"
#include "fs2004/facility_module.h"
#include "fs2004/geo_math_module.h"
#include "fs2004/scenery_driver.h"
#include "fs2004/scenery_module.h"
#include "fs2004/sim_state_module.h"
#include "fs2004/text_window_module.h"
#include "fs2004/user_aircraft_module.h"
#include "sound_menu_commands.h"
#include "system_vars.h"
#include "gone_memory.h"

namespace chor::test {
namespace {

using namespace rgw::fs9;

constexpr uint16_t Custom = scenery::kOpCustom;

// Appends the eight-byte head of a custom command: opcode, tag, sub-command and the signed
// distance from the command's own first byte to its record. A command at 8 with distance 42 thus
// has its record at 50. The same buffer comes back, so operands or the end word can be chained on.
Bytes& Cmd(Bytes& b, uint16_t sub, int16_t dataOffset) {
  return b.u16(Custom).u16(0x1954).u16(sub).i16(dataOffset);
}

// Steps over exactly the eight bytes that Cmd writes and reports success. The tests compare its
// address with the slot.
uint32_t RGW_FS9_ENTRY ForeignHandler(void*, uint8_t** command) {
  *command += 8;
  return 0;
}

// Reports the command as not handled and leaves the position where it was, which is how a byte
// handler declines.
uint8_t* RGW_FS9_ENTRY ForeignByteHandler(uint8_t* position, uint32_t* notHandled) {
  *notHandled = 1;
  return position;
}

class ChorScenery : public ChorSimTest {
 protected:
  // Called from each test body rather than from SetUp, because further modules such as NeskCore
  // must be in the simulator folder before the host starts. The first tick is left to the test,
  // since the hooks go in there.
  void StartUp() {
    Start();
    scenery_ = sim().Module<SceneryModule>(kSceneryModule);
    stream_ = sim().Module<CommandStreamModule>(kCommandStreamModule);
    aircraft_ = sim().Module<UserAircraftModule>(kUserAircraftModule);
    ASSERT_NE(scenery_, nullptr);
    ASSERT_NE(stream_, nullptr);
    ASSERT_NE(aircraft_, nullptr);
  }
  SimStateModule& State() { return sim().state(); }
  StreamRun Run(Bytes& b, scenery::SceneryObject* object = nullptr) {
    return SceneryDriver(sim()).RunScenery(b.data(), b.size(), object);
  }
  StreamRun RunBytes(Bytes& b) { return SceneryDriver(sim()).RunByteCode(b.data(), b.size()); }
  // SystemVars, found by selecting it as the current object.
  SystemVars* Vars() {
    // Goes through the scenery slot, so it works only once a tick has put the hook in and no
    // foreign handler holds that slot. The word after the command is the end of the stream.
    Bytes select;
    Cmd(select, 2, 0).u16(0);
    EXPECT_TRUE(Run(select).ok) << sim().trace().Dump();
    return reinterpret_cast<SystemVars*>(scenery_->current_object());
  }
  // Reports the user aircraft to the kind-15 callbacks, as the simulator does every tick.
  void ReportUserAircraft() {
    // Replaces the whole object list with this one entry. The address fits 32 bits because the
    // modules run in a 32-bit process. Nothing is reported until the next tick goes through the
    // list.
    sim().scenery_objects().assign(1, reinterpret_cast<uint32_t>(aircraft_->user_aircraft()));
  }
  // A presence marker: the first one registers the system-variable refresh.
  void Enable() {
    // The word behind the marker is the end of the stream, so there is no following command for it
    // to swallow.
    Bytes marker;
    Cmd(marker, 1, 0).u16(0);
    ASSERT_TRUE(Run(marker).ok);
  }

  // These three stay null until StartUp has run and point into the host's modules, so they are
  // stale once the host is torn down.
  SceneryModule* scenery_ = nullptr;
  CommandStreamModule* stream_ = nullptr;
  UserAircraftModule* aircraft_ = nullptr;
};

TEST_F(ChorScenery, HooksGoOverTheBuildsOwnHandlersAndComeBackAtDeinit) {
  StartUp();
  // Loading alone does not hook anything: the slot still holds the build's handler here and
  // changes during the first tick.
  EXPECT_EQ(scenery_->command_slot(), scenery_->own_command_handler());
  sim().RunTicks(1);
  EXPECT_NE(scenery_->command_slot(), scenery_->own_command_handler());
  EXPECT_NE(stream_->byte_slot(), stream_->own_byte_handler());
  EXPECT_EQ(Vars()->FSVersionID, 0x0901);

  // Foreign custom commands go on to the build's own handler.
  Bytes foreign;
  // Same opcode but another tag, so the hook has to pass the command on instead of consuming it.
  // The log of the build's own handler proves that it arrived there.
  foreign.u16(Custom).u16(0x1234).u16(1).i16(0).u16(0);
  ASSERT_TRUE(Run(foreign).ok);
  ASSERT_EQ(scenery_->own_commands().size(), 1u);
  EXPECT_EQ(scenery_->own_commands()[0].command.tag, 0x1234);

  // Registers the periodic refresh first, so that the unload also has a live registration to undo.
  // A leftover one would show up as an error in the trace.
  Enable();
  ASSERT_TRUE(sim().loader().Unload(Chor()->linkage));
  EXPECT_EQ(scenery_->command_slot(), scenery_->own_command_handler());
  EXPECT_EQ(stream_->byte_slot(), stream_->own_byte_handler());
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

TEST_F(ChorScenery, BesideNeskCoreBothAreBoundToEachOther) {
  AddCore();
  StartUp();
  const LoadedModule* core = Loaded("NeskCore2004.DLL");
  ASSERT_NE(core, nullptr) << sim().trace().Dump();
  // NeskChor's import table has a fixed order, with NeskCore at index 10. The binding has to be
  // the very linkage that the loader holds for that module.
  ASSERT_EQ(Chor()->imports[10].ModuleId, 0x1954u);
  EXPECT_EQ(Chor()->imports[10].Target, core->linkage);
  // NeskCore's GetCoreVersion (service 27) through NeskChor's import.
  EXPECT_EQ(LinkageEntry<uint32_t(RGW_FS9_ENTRY*)()>(Chor()->imports[10].Target,
                                                     ServiceOffset(27))(),
            0x02001A00u);
  // NeskCore's table is searched up to its zero terminator, so this check does not rest on the
  // position of the entry.
  bool coreImportsChor = false;
  for (const ImportEntry* e = core->imports; e->ModuleId != 0; ++e)
    if (e->ModuleId == 0x1955) coreImportsChor = e->Target == Chor()->linkage;
  EXPECT_TRUE(coreImportsChor);
  sim().RunTicks(2);
  EXPECT_NE(scenery_->command_slot(), scenery_->own_command_handler());
  EXPECT_EQ(Vars()->FSVersionID, 0x0901);
  // Both modules are taken down while each still holds a pointer to the other, and neither may
  // cause an error in either order of leaving.
  sim().Shutdown();
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

TEST_F(ChorScenery, AForeignSceneryHandlerIsLeftInPlace) {
  StartUp();
  // Must come before the first tick: the hook is placed only over the build's own handler, so what
  // the slot holds at that moment decides.
  scenery_->SetCommandSlot(&ForeignHandler);
  sim().RunTicks(1);
  EXPECT_EQ(scenery_->command_slot(), &ForeignHandler);
  EXPECT_NE(stream_->byte_slot(), stream_->own_byte_handler());   // hooked on its own test

  // Read FSVersionID through the byte form: copy SystemVars word 74 into a block.
  uint8_t* copied = NamedBlock(BlockKey{0x51, 1, 4, 0, 0});
  ASSERT_NE(copied, nullptr);
  // A filler that differs from the expected result, so that the 0 read below shows the copy took
  // place.
  Store<uint16_t>(copied, 0xFFFF);
  Bytes code;
  // Five bytes of head and ten of operands make the command 15 bytes long. The last operand, 20,
  // is the distance from the command's first byte to the block key.
  code.u8(scenery::kByteExtension).u16(0x1954).u16(8)
      .u16(0x0001).i16(74).i16(0).i16(1).i16(20)   // source space 0, destination space 1
      .u8(0);                                      // end, at 15
  code.pad(4).i32(0x51).i32(1).u16(4).u16(0).i16(0);   // key at 20
  ASSERT_TRUE(RunBytes(code).ok) << sim().trace().Dump();
  // The version word is still 0 here, whereas the tests with the scenery hook in place read 0x0901
  // from it.
  EXPECT_EQ(Load<uint16_t>(copied), 0);
  ASSERT_TRUE(sim().loader().Unload(Chor()->linkage));
  // Unloading puts back only what the module replaced itself. Writing the build's handler here
  // would throw out the foreign one.
  EXPECT_EQ(scenery_->command_slot(), &ForeignHandler);
}

TEST_F(ChorScenery, AForeignByteHandlerIsLeftInPlace) {
  StartUp();
  // The mirror of the previous test: the two slots are judged separately, so a foreign byte
  // handler must not keep the scenery hook from going in.
  stream_->SetByteSlot(&ForeignByteHandler);
  sim().RunTicks(1);
  EXPECT_EQ(stream_->byte_slot(), &ForeignByteHandler);
  EXPECT_NE(scenery_->command_slot(), scenery_->own_command_handler());
  EXPECT_EQ(Vars()->FSVersionID, 0x0901);   // the scenery hook does not depend on it
  ASSERT_TRUE(sim().loader().Unload(Chor()->linkage));
  EXPECT_EQ(stream_->byte_slot(), &ForeignByteHandler);
  EXPECT_EQ(scenery_->command_slot(), scenery_->own_command_handler());
}

TEST_F(ChorScenery, SystemVarsFollowTheSimulator) {
  StartUp();
  sim().RunTicks(1);
  // Values are scaled by 16383 and truncated: 0.5 gives 8191.5 and so 8191, 0.05 gives 819.15 and
  // so 819.
  aircraft_->SetEngines({0.5, 0.05, 1.0});
  sim().Module<GeoMathModule>(kGeoMathModule)->SetUserObjectNumber(0x15);
  auto& s = State();
  s.Field<int16_t>(582) = 2004;   // year
  // The day of the year counts from 1: January's 31 days plus 29 make 60, which is 29 February
  // only because 2004 is a leap year.
  s.Field<int16_t>(580) = 60;     // 29 February, a Sunday
  s.Field<int16_t>(572) = 23;     // 23 h 60 min - zone 0 = 1440 minutes: the same day
  s.Field<int16_t>(576) = 60;
  s.Field<int16_t>(588) = 0;
  s.Field<int16_t>(4450) = 2;     // afternoon
  s.Field<uint8_t>(568) = 15;
  s.Field<uint8_t>(590) = 1;
  s.SetUserPosition(0, 0, FixedFromUnits(1000));
  auto* facility = sim().Module<FacilityModule>(kFacilityModule);
  facility->Set<uint32_t>(52, 4, 10);
  facility->Set<float>(52, 8, 12.7f);
  facility->Set<float>(48, 4, 1013.25f);
  facility->SetAltitudeValue(15.0f, -0.0065f);
  ReportUserAircraft();
  // The inputs are all set before this, and the checks follow without another tick, so the values
  // must already be fresh when Vars hands out the pointer.
  Enable();
  SystemVars* v = Vars();
  EXPECT_EQ(v->envA, 10);
  EXPECT_EQ(v->envF, 1);
  // 12.7 is truncated; rounding would give 13.
  EXPECT_EQ(v->envB, 12);
  EXPECT_EQ(v->envL, 101);
  // The lapse of 0.0065 a metre over 1000 m leaves 8.5, again truncated.
  EXPECT_EQ(v->envM, 8);    // 15 - 6.5 at the aircraft's 1000 m
  EXPECT_EQ(v->envN, 15);   // at altitude 0
  EXPECT_EQ(v->FSVersionID, 0x0901);
  EXPECT_EQ(v->engineCount, 3);
  EXPECT_EQ(v->engineValue[0], 8191);
  EXPECT_EQ(v->engineValue[1], 819);
  EXPECT_EQ(v->engineValue[2], 16383);
  // Engines 0 and 2 count as running. Engine 1 at 0.05 does not, although its value above is not
  // zero.
  EXPECT_EQ(v->engineRunningBits, 0b101);
  EXPECT_EQ(v->simDay, 29);
  EXPECT_EQ(v->simWeekdayBit, 1);
  EXPECT_EQ(v->shiftedDay, 29);
  // Months are single bits starting with January at bit 0, so February is 2 and March, expected
  // further down, is 4. Weekdays work the same way from Sunday.
  EXPECT_EQ(v->shiftedMonthBit, 2);
  EXPECT_EQ(v->dayPartBits, 8 + 32);
  EXPECT_EQ(v->userObjectKindBit, 1);
  EXPECT_EQ(v->refreshFlag & 1, 1);

  sim().RunTicks(1);   // the kind-15 callback reports the user aircraft
  EXPECT_EQ(v->userAircraftFlag, 1);
  // The user object number set above is 0x15, whose low hex digit 5 selects the bit.
  EXPECT_EQ(v->userObjectBit, 1 << 5);

  // 1441 minutes: the next slow refresh (60 periodic calls on) moves the shifted date.
  s.Field<int16_t>(576) = 61;
  // One period more than sixty, so that a slow refresh is certain to fall inside the run. simDay
  // must stay at 29, since only the shifted date takes the minutes beyond 1440 into account.
  sim().RunTicks(int(sim().periodic_ticks()) * 61);
  EXPECT_EQ(v->shiftedDay, 1);
  EXPECT_EQ(v->shiftedMonthBit, 4);
  EXPECT_EQ(v->shiftedWeekdayBit, 2);
  EXPECT_EQ(v->simDay, 29);
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

TEST_F(ChorScenery, MarkerSwallowsTheFollowingCommandNowAndLater) {
  struct Case { uint16_t next; uint16_t length; uint32_t steps; };
  // The length covers the marker's eight bytes and the swallowed command. Opcode 34 has no
  // operand, giving 8 + 2 = 10; 136 has two, giving 8 + 6 = 14. Opcode 137 is not swallowed, so it
  // runs as a second step.
  for (const Case c : {Case{13, 12, 1}, Case{34, 10, 1}, Case{136, 14, 1}, Case{137, 0, 2}}) {
    StartUp();
    sim().RunTicks(1);
    Bytes b;
    Cmd(b, 1, 0).u16(c.next);
    // Opcode 13 carries its own length as operand: 4 bytes for opcode and operand, hence 8 + 4 =
    // 12 in total.
    if (c.next == 13) b.u16(4);
    if (c.next == 136 || c.next == 137) b.u16(1).u16(2);
    b.u16(0);
    const StreamRun first = Run(b);
    ASSERT_TRUE(first.ok) << c.next << sim().trace().Dump();
    EXPECT_EQ(first.steps, c.steps) << c.next;
    if (c.length) {
      // The marker is overwritten in the stream itself with a skip over both commands. Later
      // passes then take one step without needing the hook.
      EXPECT_EQ(Load<uint16_t>(b.data()), 13) << c.next;
      EXPECT_EQ(Load<uint16_t>(b.data() + 2), c.length) << c.next;
      EXPECT_EQ(first.end_offset, c.length);
      const StreamRun again = Run(b);   // now the engine's own skip
      EXPECT_TRUE(again.ok);
      EXPECT_EQ(again.steps, 1u);
    } else {
      EXPECT_EQ(Load<uint16_t>(b.data() + 2), 0x1954) << "stays a marker";
      EXPECT_TRUE(sim().trace().Has("scenery", "op=137"));
    }
    // Gives the next case a fresh folder and host. The SetUp after the last case is matched by the
    // TearDown that the test framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(ChorScenery, FalseTestsJumpByTheRecordInOneFormAndTheCommandInTheOther) {
  StartUp();
  sim().RunTicks(1);
  const BlockKey key{0x61, 0, 2, 0, 0};
  // The first value equals the version word and lets the fill run; the second makes the test false
  // and jumps past it.
  for (uint16_t k1 : {0x0901, 0x0902}) {
    // The named block outlives a stream, so it is cleared before each run; otherwise a 7 from an
    // earlier pass would hide a missed fill.
    NamedBlock(key)[0] = 0;
    Bytes b;
    Cmd(b, 7, 40);                       // 0: test FSVersionID == k1, record at 40
    Cmd(b, 9, 42);                       // 8: fill the block word with 7, record at 50
    b.u16(0).pad(22);                    // 16: end
    // The jump counts from the record: 40 - 24 = 16, the end word. Counted from the command at 0
    // it would leave the stream.
    b.i16(-24).u8(4).u8(0).i16(74).i16(int16_t(k1)).i16(0);   // 40: false -> 16
    // The record is ten bytes long, and its last word counts from the record's start, so the key
    // lies at 50 + 10 = 60.
    b.u8(1).u8(0).i16(0).i16(7).i16(1).i16(10);               // 50: key at 60
    b.i32(key.key0).i32(key.key1).u16(2).u16(0).i16(0);
    ASSERT_TRUE(Run(b).ok) << sim().trace().Dump();
    EXPECT_EQ(NamedBlock(key)[0], k1 == 0x0901 ? 7 : 0) << k1;

    NamedBlock(key)[0] = 0;
    Bytes c;
    c.u8(scenery::kByteExtension).u16(0x1954).u16(7)          // 0: jump +30 from the command
        .i16(30).u8(4).u8(0).i16(74).i16(int16_t(k1)).i16(0);
    c.u8(scenery::kByteExtension).u16(0x1954).u16(9)          // 15: fill, key at 15 + 25
        .u8(1).u8(0).i16(0).i16(7).i16(1).i16(25);
    c.u8(0).pad(9);                                           // 30: end
    c.i32(key.key0).i32(key.key1).u16(2).u16(0).i16(0);       // 40
    const StreamRun run = RunBytes(c);
    ASSERT_TRUE(run.ok) << sim().trace().Dump();
    // Both outcomes arrive at offset 30, by falling through or by jumping, so only the block's
    // content tells them apart.
    EXPECT_EQ(run.end_offset, 30u);
    EXPECT_EQ(NamedBlock(key)[0], k1 == 0x0901 ? 7 : 0) << k1;
  }
}

TEST_F(ChorScenery, ByteFormSubCommandsItDoesNotCarryOutAreNotHandled) {
  StartUp();
  sim().RunTicks(1);
  for (uint16_t sub : {1, 2, 4, 25, 99}) {
    Bytes c;
    // Zeroed operands and an end byte follow, so the refusal comes from the sub-command number and
    // not from a stream that is too short.
    c.u8(scenery::kByteExtension).u16(0x1954).u16(sub).pad(24).u8(0);
    const StreamRun run = RunBytes(c);
    EXPECT_FALSE(run.ok) << sub;
    // The position must not move on a refusal; here that leaves the stream at its first byte.
    EXPECT_EQ(run.end_offset, 0u) << sub;
    EXPECT_EQ(run.error, "extension not handled") << sub;
  }
}

TEST_F(ChorScenery, InterpolationOverTwoSecondsInHalfSecondSteps) {
  StartUp();
  sim().SetFixedFrameTime(512);
  State().Field<uint16_t>(rgw::fs9::simstate::kRate) = 8192;   // 512 x 8192 x 2^-23 = 0.5 s
  sim().RunTicks(1);
  ReportUserAircraft();
  Enable();
  sim().RunTicks(1);
  Bytes b;
  Cmd(b, 4, 16).u16(0).pad(6);
  // The target's distance, 18, counts from the record at 16, which gives 34. The -1 stored there
  // shows whether the target has been written yet.
  b.i16(1).i16(1).i16(2).i16(0).f32(0).i16(0).i16(100).i16(18).i16(-1);   // 16: target at 34
  // The first run only starts the interpolation: the state word goes from 1 to 4 and the target
  // keeps its -1.
  ASSERT_TRUE(Run(b).ok);
  EXPECT_EQ(Load<int16_t>(b.data() + 16), 4);
  EXPECT_EQ(Load<int16_t>(b.data() + 34), -1);
  // From 0 to 100 in two seconds makes 25 for each half-second tick. The same buffer is run again
  // every time, because the progress is kept in its record; at the end the state word is 16.
  for (int16_t want : {25, 50, 75, 100}) {
    sim().RunTicks(1);
    ASSERT_TRUE(Run(b).ok);
    EXPECT_EQ(Load<int16_t>(b.data() + 34), want);
  }
  EXPECT_EQ(Load<int16_t>(b.data() + 16), 16);
}

class ChorFiles : public ChorScenery {
 protected:
  // A stream running one file command on the block `key`: the record at 16, the key after the
  // name.
  static Bytes FileStream(uint16_t sub, int32_t position, int32_t count, const std::string& name,
                          const BlockKey& key) {
    Bytes b;
    Cmd(b, sub, 16).u16(0).pad(6);
    // Counted from the record: 16 bytes of fields, the name and its terminator. For the 16
    // characters of "%FSPATH%data.txt" this is 33, so the key lies at 49 in the stream.
    const int16_t keyAt = int16_t(16 + name.size() + 1);
    // The leading 99 is where the command writes its result. It is neither 0 nor -3, so a command
    // that never ran cannot pass for either answer.
    b.i16(99).i32(position).i32(count).u16(1).i16(0).i16(keyAt).text(name.c_str());
    b.i32(key.key0).i32(key.key1).u16(key.elementSize).u16(0).i16(0);
    return b;
  }
};

TEST_F(ChorFiles, ReadWriteAndMissingFiles) {
  StartUp();
  sim().RunTicks(1);
  ASSERT_TRUE(folder().WriteFile("data.txt", "ABCDEFGH"));
  const BlockKey key{0x71, 0, 6, 0, 0};
  Bytes read = FileStream(25, 2, 3, "%FSPATH%data.txt", key);
  ASSERT_TRUE(Run(read).ok);
  EXPECT_EQ(Load<int16_t>(read.data() + 16), 0);
  // Three bytes from position 2 are CDE, and the rest of the six-byte block stays zero. The
  // explicit lengths keep the comparison from stopping at the first zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(NamedBlock(key)), 6), std::string("CDE\0\0\0", 6));

  // Serves twice: a failed read must leave these bytes alone, and the write below takes its first
  // two from them.
  std::memcpy(NamedBlock(key), "xyz", 3);
  Bytes missing = FileStream(25, 0, 3, "%FSPATH%nothing.txt", key);
  ASSERT_TRUE(Run(missing).ok);
  EXPECT_EQ(Load<int16_t>(missing.data() + 16), -3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(NamedBlock(key)), 3), "xyz");

  Bytes write = FileStream(26, 3, 2, "%FSPATH%data.txt", key);
  ASSERT_TRUE(Run(write).ok);
  EXPECT_EQ(Load<int16_t>(write.data() + 16), 0);
  // Two bytes at position 3 replace D and E in place; the file is neither cut nor lengthened.
  EXPECT_EQ(folder().ReadFile("data.txt"), "ABCxyFGH");
}

// Random scenery code beside the real NeskCore. Among the random commands stand a tow program
// and a menu window whose state record asks to be opened; keys choose menu lines in between.
// From time to time the memory that holds the stream, the program and the state record goes,
// as when the scenery that held them is unloaded while a pushback runs or holds and a menu is
// open.
TEST_F(ChorScenery, RandomStreamsNeverCrashTheHost) {
  AddCore();
  StartUp();
  sim().SetFixedFrameTime(512);
  sim().RunTicks(1);
  ReportUserAircraft();
  Enable();
  auto* texts = sim().Module<TextWindowModule>(kTextWindowModule);
  ASSERT_NE(texts, nullptr);
  const size_t tickCallbacks = sim().callbacks().Count(kCallbackTick);
  for (int32_t k = 0; k < 4; ++k) NamedBlock(BlockKey{k, 0, uint16_t(8 + 8 * k), 0, 0});
  // The stream lies in the middle of a large area, so that operands in the unsized spaces
  // (the scenery's own memory) stay inside it whatever their 16-bit offsets say.
  constexpr size_t Area = 1 << 20;
  constexpr size_t StreamAt = Area / 2;
  constexpr size_t RandomSize = 1024;            // random code and records
  constexpr size_t TowAt = 1024, MenuAt = 1200;  // the planted records behind them
  constexpr size_t MenuStateAt = 1400;
  constexpr size_t StreamSize = 2048;
  std::mt19937 rng(7);
  uint8_t* area = nullptr;
  std::vector<uint8_t*> gone;  // the areas of sceneries that went
  auto newArea = [&] {
    area = static_cast<uint8_t*>(
        VirtualAlloc(nullptr, Area, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(area, nullptr);
    for (size_t i = 0; i < Area; ++i) area[i] = uint8_t(rng() % 8);
    Store<MenuState>(area + StreamAt + MenuStateAt, MenuState{-1, 1, 0, 0});
  };
  newArea();
  int towsCut = 0, menusCut = 0;
  for (int round = 0; round < 300; ++round) {
    uint8_t* stream = area + StreamAt;
    for (size_t i = 0; i < RandomSize; ++i) stream[i] = uint8_t(rng() % 4 == 0 ? rng() : rng() % 8);
    for (int i = 0; i < 24; ++i) {   // a run of custom commands with their records behind them
      uint16_t sub = uint16_t(rng() % 30);
      if (sub == 25 || sub == 26) sub = 9;   // the file commands have their own tests
      int16_t offset = int16_t(256 + rng() % 512 - 8 * i);
      if (i == 0 && rng() % 3 == 0) {   // a tow program, ready to start
        sub = 20;
        offset = int16_t(TowAt);
        Bytes program;
        program.i16(0);
        for (uint32_t n = rng() % 5; n > 0; --n)
          program.u8(uint8_t(rng() % 6)).u8(uint8_t(rng() % 2)).f32(float(rng() % 200) / 10 - 5);
        program.u8(0).u8(0).f32(0);
        std::memcpy(stream + TowAt, program.data(), program.size());
      } else if (i == 1) {   // the menu window of the state record behind the program
        sub = rng() % 4 ? 23 : 24;
        offset = int16_t(MenuAt - 8);
        Bytes menu;
        const uint16_t flags = std::array<uint16_t, 3>{0, 2, 4}[rng() % 3];
        const uint16_t seconds = uint16_t(rng() % 3);
        constexpr int16_t StateOffset = MenuStateAt - MenuAt;   // space 5: from the record
        if (sub == 23)
          menu.i32(0).u16(seconds).u16(flags).u16(3).u16(5).i16(StateOffset).i16(0).text("Fuzz");
        else
          menu.u16(seconds).u16(flags).u16(3).u16(5).i16(StateOffset).i16(0);
        for (const char* t : {"Head", "One", "Two", "Three"}) menu.text(t);
        menu.u8(0);
        std::memcpy(stream + MenuAt, menu.data(), menu.size());
        if (rng() % 4 == 0) Store<int16_t>(stream + MenuStateAt + 2, int16_t(1 + rng() % 4));
      }
      Store<uint16_t>(stream + 8 * i, Custom);
      Store<uint16_t>(stream + 8 * i + 2, 0x1954);
      Store<uint16_t>(stream + 8 * i + 4, sub);
      Store<int16_t>(stream + 8 * i + 6, offset);
    }
    Store<uint16_t>(stream + 8 * 24, 0);
    SceneryDriver(sim()).RunScenery(stream, StreamSize);   // may stop with an error, never crash
    if (rng() % 4 == 0) sim().PostKey(UINT(VK_F1 + rng() % 4));
    if (round % 10 == 0 || rng() % 4 == 0) sim().RunTicks(1 + int(rng() % 3));
    if (round % 40 == 39) {   // the scenery goes
      towsCut += sim().callbacks().Count(kCallbackTick) > tickCallbacks;
      menusCut += Load<uint32_t>(stream + MenuStateAt + 6) != 0 && texts->live_windows() > 0;
      ASSERT_TRUE(rgw::test::MakeGone(area));
      gone.push_back(area);
      sim().PostKey(VK_F1);
      sim().RunTicks(3);
      EXPECT_EQ(sim().callbacks().Count(kCallbackTick), tickCallbacks) << "round " << round;
      newArea();
    }
  }
  EXPECT_GT(towsCut, 0);
  EXPECT_GT(menusCut, 0);
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
  ASSERT_TRUE(sim().loader().Unload(Chor()->linkage));
  VirtualFree(area, 0, MEM_RELEASE);
  for (uint8_t* a : gone) rgw::test::ReleaseGone(a);
}

}  // namespace
}  // namespace chor::test
