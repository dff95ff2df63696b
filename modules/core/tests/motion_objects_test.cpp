// Animated scenery objects in NeskCore, driven by the stand-in simulator's ticks: registration,
// the proximity square and the scenery engine's draws, removal at the next scenery pass, the
// straight, turning, following and attached moves that object scripts start, waits, motion
// parameters, and bounded random records and move scripts. Records and scripts live in this
// program; script op 47 calls a function here that records the tick of each mark.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>

#include "core_fixture.h"
#include "fs2004/geo_math_interface.h"
#include "fs2004/scenery_module.h"
#include "fs2004/sim_state_module.h"
#include "motion_object.h"
#include "script_assembler.h"
#include "gone_memory.h"

using namespace rgw::fs9;
using coretest::CoreSim;
using namespace scripttest;

namespace {

// Ticks at which each mark value was reached, shared by the fixture and `Mark`. SetUp clears it
// because it outlives a single test, and a count left over would upset the size checks.
std::map<int32_t, std::vector<uint64_t>> marks;
// `Mark` gets nothing that leads to the fixture, so it reads the tick count through this pointer.
// It is valid from SetUp until the end of TearDown.
SimHost* host = nullptr;

// Called by a running script with the second operand of the op as `value`. The recorded tick shows
// when the script got past the op before it, which is how the tests measure the length of a move.
int32_t __stdcall Mark(void*, const void*, int32_t value) {
  marks[value].push_back(host->tick_count());
  return value;
}

// Appends a call of `Mark` and returns the assembler, so further ops can be chained. The
// function's address travels as a 32-bit immediate, so this works only in a 32-bit process.
ScriptAssembler& MarkOp(ScriptAssembler& a, int32_t value) {
  return a.Op(kOpCallFunction, {Imm(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Mark))),
                                Imm(static_cast<uint32_t>(value)), Imm(0)});
}

// One metre of latitude or altitude in the 64-bit fixed-point positions. Longitude has another
// scale: 2^64 is a full turn there, so its metres depend on the latitude.
constexpr int64_t kMetre = int64_t{1} << 32;
constexpr uint32_t kModeDuration = 0x80;
constexpr uint32_t kModeHeading = 0x40;
constexpr uint32_t kModeLevelTurn = 0x100;
// Flag bit that tells whether the object was inside its range square at the last scenery pass.
constexpr uint32_t kInRange = 1u << 29;

// An object record as a module keeps it: the core's head and the module's own fields.
struct TestRecord {
  neskcore::ObjectRecord head;
  uint8_t rest[100];
};

PoseBlock At(int64_t latitude, int64_t longitude, int64_t altitude = 0, uint32_t heading = 0) {
  PoseBlock pose = {};
  pose.position = {latitude, longitude, altitude};
  pose.attitude.heading = heading;
  return pose;
}

const PoseBlock kStart = At(FixedFromUnits(5000000), FixedFromUnits(100000), FixedFromUnits(10));

// Starts a fresh core and simulator for each test with a fixed clock step, so elapsed motion time
// can be worked out from tick counts: a move of 1024 units lasts four ticks after the one that
// starts it.
class MotionObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    marks.clear();
    ASSERT_TRUE(core.Start());
    host = &core.sim();
    core.sim().RunTicks(1);  // the deferred set-up
    // 256 frame-time units at rate word 256: the motion clock advances 256 a tick.
    core.sim().SetFixedFrameTime(256);
    core.sim().state().Field<uint16_t>(simstate::kRate) = 256;
    // Taken after the set-up tick, so callbacks that the core registers for itself are already in
    // the baseline. Tests then expect `ticks0` without a scripted object and `ticks0 + 1` with
    // one.
    ticks0 = Callbacks(kCallbackTick);
  }
  void TearDown() override {
    // The core goes first, while `host` is still set, since `Mark` would dereference a null
    // pointer if a script ran later than that.
    core.Shutdown();
    host = nullptr;
  }
  const neskcore::CoreServiceTable& s() { return core.services(); }
  uint64_t Now() { return core.sim().tick_count(); }
  SimStateModule& state() { return core.sim().state(); }
  SceneryModule& scenery() { return *core.sim().Module<SceneryModule>(kSceneryModule); }
  size_t Callbacks(uint32_t kind) { return core.sim().callbacks().Count(kind); }
  // The draw data starts as the offset 0x40 from the record's own start, which registration turns
  // into an address. The range is in integer latitude units, 100 unless the test asks for another.
  TestRecord Record(const PoseBlock& pose, uint32_t range = 100) {
    TestRecord r = {};
    r.head.drawData = 0x40;
    r.head.range = range;
    r.head.pose = pose;
    return r;
  }
  CoreSim core;
  size_t ticks0 = 0;  // tick callbacks of others
};

// Divides by 2^32, which gives metres for latitude and altitude. Applied to a longitude it gives
// integer longitude units, which the caller has to scale.
double Metres(int64_t fixed) { return static_cast<double>(fixed) / static_cast<double>(kMetre); }

}  // namespace

// Registering the same record twice succeeds but lists it once, so two records give two draws and
// share one scenery callback. Flag bit 0 in the record remembers that the draw data is already an
// address.
TEST_F(MotionObjects, RegisteredOnceWithDrawDataMadeAbsoluteOnce) {
  TestRecord a = Record(kStart), b = Record(kStart);
  const size_t passes = Callbacks(kCallbackSceneryProcess);
  EXPECT_EQ(s().AddMotionObject(&a, nullptr), 1);
  EXPECT_EQ(s().AddMotionObject(&a, nullptr), 1);
  EXPECT_EQ(s().AddMotionObjectEx(&b, nullptr, nullptr), 1);
  EXPECT_EQ(Callbacks(kCallbackSceneryProcess), passes + 1);
  EXPECT_EQ(Callbacks(kCallbackTick), ticks0);  // no scripted object: no motion tick
  const uint32_t absolute = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&a)) + 0x40;
  EXPECT_EQ(a.head.drawData, absolute);
  EXPECT_EQ(a.head.flags & 1u, 1u);

  // Viewer on the objects: one draw each per scenery pass, of the record's own pose.
  state().SetEyePosition(kStart.position.latitude, kStart.position.longitude, 0);
  scenery().ClearDrawn();
  core.sim().RunTicks(1);
  ASSERT_EQ(scenery().drawn().size(), 2u);
  EXPECT_EQ(scenery().drawn()[0].data, reinterpret_cast<const void*>(absolute));
  EXPECT_EQ(scenery().drawn()[0].pose.position.latitude, kStart.position.latitude);

  // Removed and registered again: the draw data is not moved a second time.
  EXPECT_EQ(s().RemoveMotionObject(&a), 1);
  // Removal takes effect at a scenery pass, so a tick has to run before the record can be
  // registered as new. Its flag bit 0 survives that, which keeps 0x40 from turning into an address
  // plus an address.
  core.sim().RunTicks(1);
  EXPECT_EQ(s().AddMotionObject(&a, nullptr), 1);
  EXPECT_EQ(a.head.drawData, absolute);

  // Unregistered records: every service answers 0.
  TestRecord other = Record(kStart);
  EXPECT_EQ(s().RemoveMotionObject(&other), 0);
  EXPECT_EQ(s().SetObjectPosition(&other, &kStart), 0);
  EXPECT_EQ(s().SetObjectWait(&other, 1), 0);
  EXPECT_EQ(s().SetObjectWait(&a, 1), 0);  // registered, but without a script
  EXPECT_EQ(s().AddMotionObject(nullptr, nullptr), 0);
}

// The range test is a square with strict limits: 99 north of the viewer is drawn, 100 is not. East
// and west the limit is the range times the latitude factor, 100 x 151 = 15100, so 15099 is drawn
// and 15100 is not. The corner case, 99 north and 15099 east, is drawn although its straight
// distance exceeds the range.
TEST_F(MotionObjects, ProximitySquareAroundTheViewer) {
  // Viewer latitude 5000000: the latitude factor there is 151.
  const int32_t f = 151;
  struct Case {
    int32_t north, east;  // record minus viewer, in integer latitude and longitude units
    bool drawn;
  } cases[] = {
      {99, 0, true},  {100, 0, false},          {-99, 0, true},
      {-100, 0, false}, {0, 100 * f - 1, true}, {0, 100 * f, false},
      {0, -(100 * f - 1), true}, {99, 100 * f - 1, true}, {0, -100 * f, false},
  };
  state().SetEyePosition(kStart.position.latitude, kStart.position.longitude, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.north << ", " << c.east);
    TestRecord r = Record(At(kStart.position.latitude + FixedFromUnits(c.north),
                             kStart.position.longitude + FixedFromUnits(c.east)));
    // Each case starts with the opposite of the expected flag: set where the object is out of
    // range, clear where it is in range. The pass therefore has to write the flag in both
    // directions to satisfy the check below.
    r.head.flags = kInRange * !c.drawn;  // stale in-range flag is cleared
    ASSERT_EQ(s().AddMotionObject(&r, nullptr), 1);
    scenery().ClearDrawn();
    core.sim().RunTicks(1);
    EXPECT_EQ(scenery().drawn().size(), c.drawn ? 1u : 0u);
    EXPECT_EQ((r.head.flags & kInRange) != 0, c.drawn);
    ASSERT_EQ(s().RemoveMotionObject(&r), 1);
    // Completes the removal before `r` goes out of scope; otherwise the next case's ticks would
    // still find this record in the list.
    core.sim().RunTicks(1);
  }
}

TEST_F(MotionObjects, RemovalStopsTheScriptAndReleasesTheCallbacks) {
  ScriptAssembler a;
  a.Label("top");
  // The yield ends the script's turn for the tick, so the loop leaves one mark per tick and two
  // ticks give two marks.
  MarkOp(a, 1).Op(kOpYield).Op(kOpJump, {Rel("top")});
  PlacedScript script(a);
  TestRecord r = Record(kStart);
  state().SetEyePosition(kStart.position.latitude, kStart.position.longitude, 0);
  const size_t passes = Callbacks(kCallbackSceneryProcess);
  ASSERT_EQ(s().AddMotionObject(&r, script.start()), 1);
  EXPECT_EQ(Callbacks(kCallbackTick), ticks0 + 1);
  core.sim().RunTicks(2);
  EXPECT_EQ(marks[1].size(), 2u);

  EXPECT_EQ(s().RemoveMotionObject(&r), 1);
  EXPECT_EQ(s().SetObjectPosition(&r, &kStart), 1);  // still listed until the scenery pass
  scenery().ClearDrawn();
  core.sim().RunTicks(1);
  EXPECT_TRUE(scenery().drawn().empty());  // a pending removal is not drawn
  EXPECT_EQ(s().SetObjectPosition(&r, &kStart), 0);
  EXPECT_EQ(Callbacks(kCallbackTick), ticks0);
  EXPECT_EQ(Callbacks(kCallbackSceneryProcess), passes);
  // Whether the script still ran in the tick of the removal is left open. The count is read after
  // that tick, and only the three ticks that follow must add nothing.
  const size_t runs = marks[1].size();
  core.sim().RunTicks(3);
  EXPECT_EQ(marks[1].size(), runs);
}

// The module or scenery that holds a record goes while the object moves and its script runs:
// the object is taken off at the next scenery pass without another read or write of the
// record, its script stops, and the callbacks go with the last object.
TEST_F(MotionObjects, ARecordWhoseMemoryGoesIsTakenOffQuietly) {
  ScriptAssembler a;
  a.Label("top");
  // The move lasts 100000 clock units, about 390 ticks at 256 each. The script therefore stays
  // inside it for the whole test, and mark 3 is reached once per start of the script.
  MarkOp(a, 3).Op(kOpMoveRelative,
                  {Pose(At(FixedFromUnits(5), 0)), Imm(100000), Imm(kModeDuration)});
  a.Op(kOpJump, {Rel("top")});
  PlacedScript script(a);
  // The record gets an allocation of its own, so its memory can be taken away without touching the
  // script or anything else the test still uses.
  auto* page = static_cast<TestRecord*>(
      VirtualAlloc(nullptr, sizeof(TestRecord), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(page, nullptr);
  *page = Record(kStart);
  state().SetEyePosition(kStart.position.latitude, kStart.position.longitude, 0);
  const size_t passes = Callbacks(kCallbackSceneryProcess);
  ASSERT_EQ(s().AddMotionObject(page, script.start()), 1);
  scenery().ClearDrawn();
  core.sim().RunTicks(3);
  EXPECT_EQ(scenery().drawn().size(), 3u);
  EXPECT_NE(page->head.pose.position.latitude, kStart.position.latitude);  // moving
  EXPECT_EQ(marks[3].size(), 1u);

  ASSERT_TRUE(rgw::test::MakeGone(page));
  scenery().ClearDrawn();
  core.sim().RunTicks(3);
  EXPECT_TRUE(scenery().drawn().empty());
  EXPECT_EQ(Callbacks(kCallbackTick), ticks0);
  EXPECT_EQ(Callbacks(kCallbackSceneryProcess), passes);
  EXPECT_EQ(s().SetObjectPosition(page, &kStart), 0);  // no longer registered
  EXPECT_EQ(marks[3].size(), 1u);

  // The same script starts afresh on a new record after the quiet removal, which brings mark 3 to
  // two and shows that the core still registers and runs objects.
  TestRecord next = Record(kStart);
  ASSERT_EQ(s().AddMotionObject(&next, script.start()), 1);
  core.sim().RunTicks(1);
  EXPECT_EQ(marks[3].size(), 2u);
  s().RemoveMotionObject(&next);
  core.sim().RunTicks(1);
  // The address is given back last, so that `next` and the other allocations cannot land on it
  // while the core is being checked.
  rgw::test::ReleaseGone(page);
}

// The first move covers 1000 m in 1000 units, so one tick of 256 units is 256 m. It ends at
// elapsed 1024 and hands the spare 24 units to the next move, which keeps a chain of moves on time
// however the ticks fall.
TEST_F(MotionObjects, StraightMovesCarryTheOvershootIntoTheNextMove) {
  PoseBlock first = {};
  first.position.latitude = 1000 * kMetre;
  first.attitude.heading = 0x10000000;
  PoseBlock second = {};
  second.position.longitude = FixedFromUnits(500);
  ScriptAssembler a;
  a.Op(kOpMove, {Pose(first), Imm(1000), Imm(kModeDuration | kModeHeading)});
  MarkOp(a, 1);
  // This pose has latitude 0, and moves count from the base position, so the object returns to the
  // starting latitude instead of adding to the first move. Without `kModeHeading` the heading of
  // the pose is left unused.
  a.Op(kOpMove, {Pose(second), Imm(1030), Imm(kModeDuration)});
  MarkOp(a, 2).Op(kOpSuspend);
  PlacedScript script(a);
  TestRecord r = Record(kStart);
  ASSERT_EQ(s().AddMotionObject(&r, script.start()), 1);
  ASSERT_EQ(s().SetObjectPosition(&r, &kStart), 1);  // the moves are relative to this base
  const uint64_t base = Now();
  core.sim().RunTicks(1);  // the script starts the move at clock 256
  core.sim().RunTicks(1);
  EXPECT_EQ(r.head.pose.position.latitude - kStart.position.latitude, 256 * kMetre);
  // The division comes first, as in the expected step per clock unit: 268435456 / 1000 is cut to
  // 268435, times 256 gives 68719360, not 68719476. The final heading is checked for the exact
  // target, so the rounding must not remain at the end.
  EXPECT_EQ(r.head.pose.attitude.heading, 0x10000000u / 1000 * 256);

  // Paused: nothing moves and the clock stands.
  state().SetPaused(true);
  core.sim().RunTicks(3);
  EXPECT_EQ(r.head.pose.position.latitude - kStart.position.latitude, 256 * kMetre);
  state().SetPaused(false);
  core.sim().RunTicks(1);
  EXPECT_EQ(r.head.pose.position.latitude - kStart.position.latitude, 512 * kMetre);
  core.sim().RunTicks(1);
  EXPECT_TRUE(marks[1].empty());
  core.sim().RunTicks(1);  // elapsed 1024 >= 1000: over, 24 past the end
  ASSERT_EQ(marks[1].size(), 1u);
  // Eight ticks: one starts the move, one moves it, three are paused, and three more bring the
  // elapsed time to 512, 768 and 1024. Paused ticks count in `Now()` but not on the motion clock.
  EXPECT_EQ(marks[1][0], base + 8);
  EXPECT_EQ(r.head.pose.position.latitude - kStart.position.latitude, 1000 * kMetre);
  EXPECT_EQ(r.head.pose.attitude.heading, 0x10000000u);

  // The second move takes 1030 - 24 = 1006: over after four ticks, not five.
  core.sim().RunTicks(4);
  ASSERT_EQ(marks[2].size(), 1u);
  // The second move starts within tick 8 and needs 1006 units, which four ticks (1024) cover.
  // Without the carried 24 it would need 1030 and end a tick later.
  EXPECT_EQ(marks[2][0], base + 12);
  EXPECT_EQ(r.head.pose.position.latitude, kStart.position.latitude);
  EXPECT_EQ(r.head.pose.position.longitude - kStart.position.longitude, FixedFromUnits(500));
  EXPECT_EQ(r.head.pose.attitude.heading, 0x10000000u);  // not turned by this move
}

// The radius is metres in 16.16 fixed point and the angle a fraction of 2^32, so 0x40000000 is 90
// degrees to the right. At half time the object has turned 45 degrees on the circle: 70.7 m north
// and 100 - 70.7 = 29.3 m east of the start.
TEST_F(MotionObjects, QuarterTurnAroundThePivot) {
  const int32_t radius = 100 << 16;  // 100 m
  ScriptAssembler a;
  a.Op(kOpTurn, {Imm(radius), Imm(0x40000000), Imm(1024), Imm(kModeLevelTurn | kModeDuration)});
  MarkOp(a, 3).Op(kOpSuspend);
  PlacedScript script(a);
  TestRecord r = Record(kStart);  // heading north: the pivot lies 100 m east
  ASSERT_EQ(s().AddMotionObject(&r, script.start()), 1);
  const uint64_t base = Now();
  core.sim().RunTicks(3);  // half way: north-west of the pivot
  const double latitudeDegrees = Metres(kStart.position.latitude) / geo::kMeridianQuadrant * 90;
  auto east = [&] {
    // A longitude difference divided by 2^64 is a part of a full turn; the circumference shrunk by
    // the cosine of the latitude turns it into metres east.
    const double turns =
        static_cast<double>(r.head.pose.position.longitude - kStart.position.longitude) /
        18446744073709551616.0;
    return turns * geo::kCircumference * std::cos(latitudeDegrees * geo::kPi / 180);
  };
  const double half = 100 * std::sqrt(0.5);
  EXPECT_NEAR(Metres(r.head.pose.position.latitude - kStart.position.latitude), half, 0.05);
  EXPECT_NEAR(east(), 100 - half, 0.05);
  EXPECT_EQ(r.head.pose.attitude.heading, 0x20000000u);
  EXPECT_TRUE(marks[3].empty());

  core.sim().RunTicks(2);
  ASSERT_EQ(marks[3].size(), 1u);
  // One tick starts the turn and four more of 256 units make up its 1024.
  EXPECT_EQ(marks[3][0], base + 5);
  EXPECT_NEAR(Metres(r.head.pose.position.latitude - kStart.position.latitude), 100, 0.05);
  EXPECT_NEAR(east(), 100, 0.05);
  EXPECT_EQ(r.head.pose.attitude.heading, 0x40000000u);  // a quarter turn to the right
  EXPECT_EQ(r.head.pose.position.altitude, kStart.position.altitude);
}

TEST_F(MotionObjects, BankedTurnBanksInHoldsAndBanksOut) {
  // Duration 0x30000, bank-in time 0x10000, bank-out from 0x20000; full bank
  // 0x40000000 x -0x30000 / 0x30000.
  ScriptAssembler a;
  a.Op(kOpTurn, {Imm(50 << 16), Imm(0x40000000), Imm(0x30000), Imm(kModeDuration)});
  MarkOp(a, 6).Op(kOpSuspend);
  PlacedScript script(a);
  TestRecord r = Record(kStart);
  ASSERT_EQ(s().AddMotionObject(&r, script.start()), 1);
  const uint64_t base = Now();
  core.sim().RunTicks(1);  // the turn starts; elapsed is 256 x the ticks after this one
  // Bank-in and bank-out are linear. Tick 64 is elapsed 0x4000, a quarter of 0x10000, so a quarter
  // of the full bank. Tick 640 is 0x28000, halfway through bank-out, so half is left. Tick 255,
  // the last of bank-in, gives 0x40000000 x 0xFF00 / 0x10000 = 0x3FC00000, and the turn holds that
  // instead of the full value. Tick 512 still shows it.
  struct Step {
    int ticks;  // elapsed / 256
    int32_t bank;
  } steps[] = {{64, -0x10000000}, {128, -0x20000000},
               // held at the last bank-in step's value (elapsed 0xFF00)
               {256, -0x3FC00000}, {512, -0x3FC00000},
               {640, -0x20000000}, {704, -0x10000000}};
  int done = 0;
  for (const Step& step : steps) {
    // The steps hold totals counted from the start of the turn, so only the difference to the
    // previous step is run.
    core.sim().RunTicks(step.ticks - done);
    done = step.ticks;
    EXPECT_EQ(r.head.pose.attitude.bank, step.bank) << step.ticks;
  }
  EXPECT_TRUE(marks[6].empty());
  core.sim().RunTicks(768 - done);
  ASSERT_EQ(marks[6].size(), 1u);
  // One starting tick plus 0x30000 / 256 = 768 ticks of turning.
  EXPECT_EQ(marks[6][0], base + 769);
  EXPECT_EQ(r.head.pose.attitude.heading, 0x40000000u);
}

TEST_F(MotionObjects, FollowMoveChasesAPointNearTheUserAircraft) {
  state().SetUserPosition(kStart.position.latitude, kStart.position.longitude, 0);
  ScriptAssembler a;
  // Target: the user aircraft itself; speed 2^23 covers one metre in 256 clock units.
  a.Op(kOpFollow, {Pose(PoseBlock{}), Imm(1u << 23), Imm(0)});
  MarkOp(a, 4).Op(kOpSuspend);
  PlacedScript script(a);
  TestRecord r = Record(At(kStart.position.latitude + 4 * kMetre + kMetre / 2,
                           kStart.position.longitude));
  ASSERT_EQ(s().AddMotionObject(&r, script.start()), 1);
  const uint64_t base = Now();
  core.sim().RunTicks(1);  // the script starts following
  // The step is 1.125 m, not 1 m. The values fit a distance split evenly over the whole steps it
  // holds: 4.5 / 4, 3.375 / 3 and 2.25 / 2 are all 1.125.
  const double expected[] = {3.375, 2.25, 1.125};
  for (double left : expected) {
    core.sim().RunTicks(1);
    EXPECT_NEAR(Metres(r.head.pose.position.latitude - kStart.position.latitude), left, 1e-6);
  }
  EXPECT_TRUE(marks[4].empty());
  core.sim().RunTicks(1);  // within one step of the target: the move is over
  ASSERT_EQ(marks[4].size(), 1u);
  EXPECT_EQ(marks[4][0], base + 5);
  // The move ends without placing the object on its target: it stays where the last step left it.
  EXPECT_NEAR(Metres(r.head.pose.position.latitude - kStart.position.latitude), 1.125, 1e-6);
}

TEST_F(MotionObjects, AttachedObjectsKeepTheirPlaceByTheUserAircraft) {
  const int64_t userAltitude = 300 * kMetre;
  state().SetUserPosition(kStart.position.latitude, kStart.position.longitude, userAltitude);
  state().SetUserAttitude(0x1000, 0x2000, 0x40000000);  // heading east
  state().SetGroundElevation(20 * 256);                  // 20 m
  PoseBlock offset = {};
  offset.position = {10 * kMetre, 0, 5 * kMetre};  // 10 m forward, 5 m up
  offset.attitude = {0x100, 0x200, 0x300};
  struct Case {
    // Mode bits as the expected values show them: 2 turns the offset with the user's heading, so
    // 10 m forward becomes 10 m east; 4 measures the height from the ground, 20 + 5 = 25; 8
    // measures it from sea level, giving 5. With 0x70 the user's pitch, bank and heading are not
    // added to the offset's own. Mode 0 adds altitude and attitude, 300 + 5 = 305, but leaves the
    // offset along north.
    uint32_t mode;
    double north, altitude;  // metres from the user aircraft / above sea level
    bool east10;             // 10 m east of it
    int32_t pitch, bank;
    uint32_t heading;
  } cases[] = {
      {0, 10, 305, false, 0x1100, 0x2200, 0x40000300},
      {2, 0, 305, true, 0x1100, 0x2200, 0x40000300},
      {4, 10, 25, false, 0x1100, 0x2200, 0x40000300},
      {8, 10, 5, false, 0x1100, 0x2200, 0x40000300},
      {0x70, 10, 305, false, 0x100, 0x200, 0x300},
  };
  std::vector<std::unique_ptr<ScriptAssembler>> assemblers;
  std::vector<std::unique_ptr<PlacedScript>> scripts;
  // Sized once and never grown, because the core keeps working on the addresses of these elements
  // after registration.
  std::vector<TestRecord> records(std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    assemblers.push_back(std::make_unique<ScriptAssembler>());
    assemblers.back()->Op(kOpAttach, {Pose(offset), Imm(cases[k].mode)}).Op(kOpEnd);
    scripts.push_back(std::make_unique<PlacedScript>(*assemblers.back()));
    records[k] = Record(kStart);
    ASSERT_EQ(s().AddMotionObject(&records[k], scripts.back()->start()), 1);
  }
  core.sim().RunTicks(2);
  // The user aircraft moves 50 m north: the attached objects go with it at the next tick.
  state().SetUserPosition(kStart.position.latitude + 50 * kMetre, kStart.position.longitude,
                          userAltitude);
  core.sim().RunTicks(1);
  // Integer longitude units per metre: 2^32 of them make a full turn, and the circle is shorter by
  // the cosine of the latitude. The latitude is the one after the user's move, where the offset is
  // applied.
  const double lonUnitsPerMetre =
      4294967296.0 / geo::kCircumference /
      std::cos(Metres(kStart.position.latitude + 50 * kMetre) / geo::kMeridianQuadrant * geo::kPi / 2);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].mode);
    const PoseBlock& p = records[k].head.pose;
    EXPECT_NEAR(Metres(p.position.latitude - kStart.position.latitude), 50 + cases[k].north, 0.01);
    EXPECT_NEAR(Metres(p.position.longitude - kStart.position.longitude) / lonUnitsPerMetre,
                cases[k].east10 ? 10 : 0, 0.01);
    EXPECT_NEAR(Metres(p.position.altitude), cases[k].altitude, 1e-6);
    EXPECT_EQ(p.attitude.pitch, cases[k].pitch);
    EXPECT_EQ(p.attitude.bank, cases[k].bank);
    EXPECT_EQ(p.attitude.heading, cases[k].heading);
  }
  EXPECT_TRUE(marks.empty());
}

TEST_F(MotionObjects, WaitStopsARunningMoveWhereItIs) {
  PoseBlock to = {};
  to.position.latitude = 1000 * kMetre;
  ScriptAssembler a;
  // At 256 units a tick this move needs 40 ticks. The test runs 16 at most, so mark 5 can be
  // reached only because the wait ended the move.
  a.Op(kOpMove, {Pose(to), Imm(10000), Imm(kModeDuration)});
  MarkOp(a, 5).Op(kOpSuspend);
  PlacedScript script(a);
  TestRecord r = Record(kStart);
  ASSERT_EQ(s().AddMotionObject(&r, script.start()), 1);
  ASSERT_EQ(s().SetObjectPosition(&r, &kStart), 1);
  core.sim().RunTicks(3);
  const int64_t stopped = r.head.pose.position.latitude;
  EXPECT_GT(stopped, kStart.position.latitude);
  EXPECT_EQ(s().SetObjectWait(&r, 0), 1);  // 0 seconds: nothing changes
  core.sim().RunTicks(1);
  EXPECT_GT(r.head.pose.position.latitude, stopped);
  const int64_t held = r.head.pose.position.latitude;
  EXPECT_EQ(s().SetObjectWait(&r, 1), 1);
  // The loop stops at the mark or after 12 ticks, so a wait that never ends fails the check below
  // instead of hanging. In every tick of it, the one with the mark included, the object must not
  // move.
  for (int k = 0; k < 12 && marks[5].empty(); ++k) {
    core.sim().RunTicks(1);
    EXPECT_EQ(r.head.pose.position.latitude, held);
  }
  // One second later the script runs on past the move it was in.
  EXPECT_EQ(marks[5].size(), 1u);
  EXPECT_EQ(r.head.pose.position.latitude, held);
}

// The value is written as 16 bits at an offset chosen by the record's flags. With flags 0,
// parameters 1 to 4 go to four fixed offsets. Flag 8 doubles parameters 1 and 2, and 0x9001 x 2 =
// 0x12002 is cut to 0x2002. Flag 0x20 makes the parameter an index of words from offset 52, so 3
// lands at 58. In 32-bit arithmetic index 0x7FFFFFFF would wrap to offset 50 and 0xFFFFFFF0 to 20,
// both inside the record, yet nothing may be written.
TEST_F(MotionObjects, MotionParametersBySlotLayout) {
  struct Case {
    uint32_t flags, which, value;
    std::vector<std::pair<size_t, uint16_t>> written;
  } cases[] = {
      {0, 1, 7, {{124, 7}}},        {0, 2, 7, {{126, 7}}},       {0, 3, 7, {{134, 7}}},
      {0, 4, 7, {{140, 7}}},        {8, 1, 7, {{124, 14}}},      {8, 2, 0x9001, {{126, 0x2002}}},
      {8, 3, 7, {{134, 7}}},        {0, 0, 7, {}},               {0, 5, 7, {}},
      {0x10, 1, 7, {}},             {0x20, 3, 0x1234, {{58, 0x1234}}},
      {0x20, 0, 9, {{52, 9}}},      {0x20, 0x7FFFFFFF, 9, {}},   {0x20, 0xFFFFFFF0, 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.which);
    ScriptAssembler a;
    a.Op(kOpSetMotionParameter, {Rel("record"), Imm(c.which), Imm(c.value)})
        .Op(kOpEnd)
        .Block("record", std::vector<uint8_t>(sizeof(TestRecord), 0xEE));
    PlacedScript script(a);
    TestRecord* r = reinterpret_cast<TestRecord*>(script.at("record"));
    r->head.drawData = 0;
    r->head.flags = c.flags;
    // A copy of the whole record, filled with 0xEE beforehand, so a write at any unexpected offset
    // shows up as well as a missing one.
    std::vector<uint8_t> expected(script.at("record"), script.at("record") + sizeof(TestRecord));
    for (auto [at, v] : c.written) std::memcpy(expected.data() + at, &v, 2);
    ASSERT_EQ(s().AddMotionObject(r, nullptr), 1);
    expected[8] |= 1;  // draw data made absolute
    // Registration turns the draw data into an address that differs from run to run, so these four
    // bytes are taken from the record itself and drop out of the comparison.
    std::memcpy(expected.data(), script.at("record"), 4);
    EXPECT_EQ(s().RunScriptNow(script.start()), 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), script.at("record")));
    ASSERT_EQ(s().RemoveMotionObject(r), 1);
    core.sim().RunTicks(1);
  }
}

// Drives the core with arbitrary records, moves and clock steps. The fixed seed gives the same
// sequence each run, so a failure can be repeated; adding or removing a draw changes everything
// after it.
TEST_F(MotionObjects, RandomRecordsAndMoveScriptsNeverCrashTheHost) {
  std::mt19937 random(20260109);
  auto word = [&] { return static_cast<uint32_t>(random()); };
  auto small = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  constexpr size_t kObjects = 12;
  std::vector<TestRecord> records(kObjects);
  // Scripts are kept for the whole test, not for a round: an object that stays registered may
  // still be running one from an earlier round.
  std::vector<std::unique_ptr<ScriptAssembler>> assemblers;
  std::vector<std::unique_ptr<PlacedScript>> scripts;
  state().SetEyePosition(kStart.position.latitude, kStart.position.longitude, 0);
  for (int round = 0; round < 6; ++round) {
    for (size_t k = 0; k < kObjects; ++k) {
      // About half of the records stay listed from the round before, so from the second round on
      // this overwrites heads and fields of objects the core is still using.
      TestRecord& r = records[k];
      for (uint8_t& b : r.rest) b = static_cast<uint8_t>(random());
      r.head.drawData = word();
      r.head.range = word();
      r.head.flags = word();
      r.head.pose = kStart;
      // A signed 32-bit word shifted by 8 stays within 2^39, or 128 m of latitude, so the objects
      // lie close enough to the viewer for the random ranges to matter.
      r.head.pose.position.latitude += static_cast<int64_t>(static_cast<int32_t>(word())) << 8;
      r.head.pose.position.longitude += static_cast<int64_t>(static_cast<int32_t>(word())) << 8;
      r.head.pose.attitude = {static_cast<int32_t>(word()), static_cast<int32_t>(word()), word()};
      auto a = std::make_unique<ScriptAssembler>();
      a->Label("top");
      for (int n = 0; n < 6; ++n) {
        PoseBlock pose = {};
        pose.position = {static_cast<int64_t>(static_cast<int32_t>(word())) << small(24),
                         static_cast<int64_t>(static_cast<int32_t>(word())) << small(24),
                         static_cast<int64_t>(static_cast<int32_t>(word()))};
        pose.attitude = {static_cast<int32_t>(word()), static_cast<int32_t>(word()), word()};
        // A third of the durations are arbitrary words, huge ones included. The rest stay below
        // 5000, at most 20 ticks at the normal clock step, so that many moves also finish and pass
        // control to the next op.
        const uint32_t duration = small(3) == 0 ? word() : small(5000);
        switch (small(7)) {
          case 0: a->Op(kOpMove, {Pose(pose), Imm(duration), Imm(word())}); break;
          case 1: a->Op(kOpMoveRelative, {Pose(pose), Imm(duration), Imm(word())}); break;
          case 2: a->Op(kOpFollow, {Pose(pose), Imm(small(2) ? word() : small(3)), Imm(word())}); break;
          case 3: a->Op(kOpAttach, {Pose(pose), Imm(word())}); break;
          case 4: a->Op(kOpTurn, {Imm(word()), Imm(word()), Imm(duration), Imm(word())}); break;
          case 5: a->Op(kOpSetMotionParameter, {Imm(0), Imm(small(2) ? small(50) : word() | 0x8000), Imm(word())}); break;
          default: a->Op(kOpYield); break;
        }
      }
      a->Op(kOpJump, {Rel("top")});
      assemblers.push_back(std::move(a));
      scripts.push_back(std::make_unique<PlacedScript>(*assemblers.back()));
      s().AddMotionObject(&r, small(4) ? scripts.back()->start() : nullptr);
    }
    for (int tick = 0; tick < 40; ++tick) {
      state().Field<uint16_t>(simstate::kFrameTime) = 0;
      // Mostly ordinary frame times, with arbitrary ones in a quarter of the ticks. The rate below
      // is 256 in two of three ticks, and one tick in eight is paused.
      core.sim().SetFixedFrameTime(static_cast<uint16_t>(small(4) ? small(2000) : word()));
      state().Field<uint16_t>(simstate::kRate) = static_cast<uint16_t>(small(3) ? 256 : word());
      state().SetPaused(small(8) == 0);
      TestRecord& r = records[small(kObjects)];
      switch (small(6)) {
        // Gives waits of -1, 0 and 1 seconds, so negative and zero times are covered. The chosen
        // record may be unregistered or have no script.
        case 0: s().SetObjectWait(&r, static_cast<int32_t>(small(3)) - 1); break;
        case 1: s().SetObjectPosition(&r, &kStart); break;
        case 2: state().SetUserAttitude(static_cast<int32_t>(word()), 0, word()); break;
        default: break;
      }
      core.sim().RunTicks(1);
    }
    for (TestRecord& r : records)
      if (small(2)) s().RemoveMotionObject(&r);
    core.sim().RunTicks(2);
  }
  state().SetPaused(false);
  core.sim().RunTicks(1);
  // Records already removed just answer 0 here, so the results are not checked. The ticks that
  // follow carry out the removals, after which the tick callback must be gone again.
  for (TestRecord& r : records) s().RemoveMotionObject(&r);
  core.sim().RunTicks(2);
  EXPECT_EQ(Callbacks(kCallbackTick), ticks0);
  EXPECT_TRUE(core.sim().started());
}
