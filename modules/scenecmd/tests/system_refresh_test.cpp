// The periodic refresh of SystemVars.
#include "system_refresh.h"

#include <gtest/gtest.h>

#include "dispatcher.h"
#include "fake_sim.h"

namespace chor {
namespace {

using test::Bytes;
using test::Fixture;

// Kinds 1 to 5 give 1, 2, 4, 0x10 and 0x80, so the bit is not simply 1 << (kind - 1). The loop
// runs on to 6 and 7, the first kinds with no bit, and the largest unsigned value checks that a
// kind of -1 in signed terms gives 0 too.
TEST(SystemRefresh, ObjectKindBits) {
  const int16_t want[] = {0, 1, 2, 4, 0x10, 0x80, 0, 0};
  for (uint32_t kind = 0; kind < 8; ++kind) EXPECT_EQ(ObjectKindBits(kind), want[kind]) << kind;
  EXPECT_EQ(ObjectKindBits(0xFFFFFFFF), 0);
}

// Each value is scaled by 16383 and cut to a whole number: 0.1001 gives 1639.9 and is stored as
// 1639, the lowest value here that counts as running. The fifth engine, 0.9, only raises the
// count; it has no slot and sets no running bit, so the bits stay 0b1100.
TEST(SystemRefresh, EnginesStoreAtMostFourValuesAndTheRealCount) {
  Fixture f;
  f.sim.engines = {0.0f, 0.1f, 0.1001f, 1.0f, 0.9f};
  // A countdown of 1 makes the next UpdateSystemVars call run the slow part.
  f.state.refreshCountdown = 1;
  UpdateSystemVars(f.state);
  EXPECT_EQ(f.state.vars.engineCount, 5);
  EXPECT_EQ(f.state.vars.engineValue[0], 0);
  EXPECT_EQ(f.state.vars.engineValue[1], 1638);   // 1638.3: not running
  EXPECT_EQ(f.state.vars.engineValue[2], 1639);
  EXPECT_EQ(f.state.vars.engineValue[3], 16383);
  EXPECT_EQ(f.state.vars.engineRunningBits, 0b1100);
  // The next call is not due for the slow part, so the zeros below show that the engine fields are
  // refreshed between slow passes too and do not keep values of an aircraft that is gone.
  f.sim.aircraft = false;
  UpdateSystemVars(f.state);
  EXPECT_EQ(f.state.vars.engineCount, 0);
  EXPECT_EQ(f.state.vars.engineRunningBits, 0);
}

TEST(SystemRefresh, SlowPartRunsOnTheFirstAndEverySixtiethCall) {
  Fixture f;
  f.state.refreshCountdown = 1;
  // 121 is 1 + 2 x 60, so the last call just reaches the third slow pass; with a period of 61 only
  // four masks would be recorded.
  for (int call = 1; call <= 121; ++call) UpdateSystemVars(f.state);
  // Two environment queries (0x17, then 0x10 at altitude 0) on calls 1, 61 and 121.
  ASSERT_EQ(f.sim.masks.size(), 6u);
  EXPECT_EQ(f.sim.masks[0], 0x17u);
  EXPECT_EQ(f.sim.masks[1], 0x10u);
  EXPECT_EQ(f.sim.lastAltitude, std::vector<uint8_t>(8, 0));
}

// A pause does not block the first fill, so the variables never stay at their initial values just
// because the simulator started paused. After that, word 3016 stays at 11 until a call finds the
// pause off.
TEST(SystemRefresh, PausedFromTheStartFillsOnceThenHolds) {
  Fixture f;
  f.sim.Set<int16_t>(simstate::Paused, 1);
  f.sim.Set<int16_t>(simstate::Word3016, 11);
  f.sim.Set<int16_t>(simstate::Year, 2004);
  f.state.refreshCountdown = 1;
  UpdateSystemVars(f.state);
  EXPECT_EQ(f.state.vars.simWord3016, 11);
  EXPECT_EQ(f.state.vars.simYear, 2004);
  // Bit 0 stays clear although this call filled the variables; it is set only after the call that
  // runs unpaused.
  EXPECT_EQ(f.state.vars.refreshFlag & 1, 0);
  f.sim.Set<int16_t>(simstate::Word3016, 12);
  UpdateSystemVars(f.state);
  EXPECT_EQ(f.state.vars.simWord3016, 11);
  f.sim.Set<int16_t>(simstate::Paused, 0);
  UpdateSystemVars(f.state);
  EXPECT_EQ(f.state.vars.simWord3016, 12);
  EXPECT_EQ(f.state.vars.refreshFlag & 1, 1);
}

// The shifted time is hours x 60 + minutes - zone, and only a result below 0 or above 1440 moves
// the date. With 23 h 61 min it is 1441, so day 60 becomes day 61; with 0 h 0 min and zone 1 it is
// -1, so it becomes day 59.
TEST(SystemRefresh, SimulatorUtcAndShiftedDates) {
  struct Case { int16_t hours, minutes, zone; int16_t day, weekdayBit; };
  const Case cases[] = {
      {23, 60, 0, 29, 1 << 0},    // 1440 minutes: same day (Sunday 29 February 2004)
      {23, 61, 0, 1, 1 << 1},     // 1441: Monday 1 March
      {0, 0, 1, 28, 1 << 6},      // below 0: Saturday 28 February
      {12, 0, -60, 29, 1 << 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.sim.Set<int16_t>(simstate::Year, 2004);
    f.sim.Set<int16_t>(simstate::DayOfYear, 60);
    f.sim.Set<int16_t>(simstate::ShiftHours, c.hours);
    f.sim.Set<int16_t>(simstate::ShiftMinutes, c.minutes);
    f.sim.Set<int16_t>(simstate::TimeZone, c.zone);
    RefreshDates(f.state);
    const SystemVars& v = f.state.vars;
    EXPECT_EQ(v.simWeekdayBit, 1);
    EXPECT_EQ(v.simDay, 29);
    EXPECT_EQ(v.simMonthBit, 1 << 1);
    EXPECT_EQ(v.simYear, 2004);
    EXPECT_EQ(v.shiftedDay, c.day) << c.minutes;
    EXPECT_EQ(v.shiftedWeekdayBit, c.weekdayBit) << c.minutes;
    // Month bits count from January as bit 0; only the 1441 case leaves February (bit 1) for March
    // (bit 2).
    EXPECT_EQ(v.shiftedMonthBit, c.day == 1 ? 1 << 2 : 1 << 1);
    EXPECT_EQ(v.shiftedYear, 2004);
    EXPECT_EQ(v.timeZoneWord, -c.zone);
    // The UTC fields are the same in every case, so neither the simulated date nor the shift
    // reaches them.
    EXPECT_EQ(v.utcWeekdayBit, 1 << 6);
    EXPECT_EQ(v.utcDay, 19);
    EXPECT_EQ(v.utcMonthBit, 1 << 11);
    EXPECT_EQ(v.utcYear, 2026);
  }
  Fixture f;   // the shifted date crosses into the next year
  f.sim.Set<int16_t>(simstate::Year, 2004);
  f.sim.Set<int16_t>(simstate::DayOfYear, 366);
  // 25 hours are 1500 minutes, so day 366 of the leap year becomes day 367, which is 1 January of
  // the next year.
  f.sim.Set<int16_t>(simstate::ShiftHours, 25);
  f.sim.Set<int16_t>(simstate::TimeOfDay, 2);
  f.sim.state[simstate::Hour] = 14;
  f.sim.state[simstate::Season] = 1;
  RefreshDates(f.state);
  EXPECT_EQ(f.state.vars.shiftedYear, 2005);
  EXPECT_EQ(f.state.vars.shiftedDay, 1);
  EXPECT_EQ(f.state.vars.shiftedMonthBit, 1);
  // Hour 14 is past noon, so time-of-day code 2 keeps its own bit, 8; season 1 adds 16 << 1 = 32.
  EXPECT_EQ(f.state.vars.dayPartBits, 8 + 32);
}

TEST(SystemRefresh, EnvironmentSubRecords) {
  Fixture f;
  Bytes r52;
  // The values read from this record lie at bytes 4, 8, 12, 16, 20, 28, 32, 40 and 44; the padding
  // keeps them there, so a changed field width shifts all that follow.
  r52.i32(0).i32(10).f32(12.9f).f32(-3.7f).f32(1000.0f).u16(7).pad(6).u16(8).pad(2).i32(2)
      .pad(4).u16(99).pad(2).u16(44);
  Bytes r48;
  r48.pad(4).f32(1013.9f);
  Bytes r56;
  r56.pad(8).f32(-15.5f);
  Bytes g56;
  g56.pad(8).f32(20.2f);
  Bytes env;
  // Sub-record pointers are stored as 32-bit words at bytes 48, 52 and 56, so the test relies on
  // 32-bit addresses, and each sub-record must be complete before its address is taken.
  env.pad(48).i32(int32_t(uintptr_t(r48.data()))).i32(int32_t(uintptr_t(r52.data())))
      .i32(int32_t(uintptr_t(r56.data())));
  Bytes ground;
  ground.pad(56).i32(int32_t(uintptr_t(g56.data())));
  f.sim.environment = env.data();
  f.sim.groundEnvironment = ground.data();
  RefreshEnvironment(f.state);
  const SystemVars& v = f.state.vars;
  EXPECT_EQ(v.envA, 10);
  EXPECT_EQ(v.envB, 12);
  // Floats are cut towards zero: -3.7 gives -3, not -4.
  EXPECT_EQ(v.envC, -3);
  EXPECT_EQ(v.envD, 1000);
  EXPECT_EQ(v.envE, 7);
  EXPECT_EQ(v.envF, 1);
  EXPECT_EQ(v.envG, 8);
  EXPECT_EQ(v.envH, 2);
  EXPECT_EQ(v.envI, 0);
  EXPECT_EQ(v.envJ, 99);
  EXPECT_EQ(v.envK, 44);
  // The 1013.9 is stored in tens: 101.
  EXPECT_EQ(v.envL, 101);
  EXPECT_EQ(v.envM, -15);
  EXPECT_EQ(v.envN, 20);

  // Without sub-records 52, 48 and 56: words 4..25 clear, 68, 76 and 78 keep their values.
  Bytes empty;
  empty.pad(60);
  f.sim.environment = empty.data();
  f.sim.groundEnvironment = nullptr;
  RefreshEnvironment(f.state);
  // v is a reference into the state, so these checks see the second refresh.
  EXPECT_EQ(v.envA, 0);
  EXPECT_EQ(v.envF, 0);
  EXPECT_EQ(v.envK, 0);
  EXPECT_EQ(v.envL, 101);
  EXPECT_EQ(v.envM, -15);
  EXPECT_EQ(v.envN, 20);
}

TEST(SystemRefresh, ObjectFlagAndFirstUseRegistration) {
  Fixture f;
  uint8_t user[40] = {}, other[40] = {};
  user[32] = 1;
  other[32] = 5;
  f.sim.user = user;
  // The low 4 bits select the bit reported for the user object: 1 << 3 = 8 below.
  f.sim.geo100 = 0x23;   // low 4 bits 3
  UpdateObjectFlag(f.state, other);
  EXPECT_EQ(f.state.vars.objectKindBit, 0x80);
  EXPECT_EQ(f.state.vars.userAircraftFlag, 0);
  EXPECT_EQ(f.state.vars.userObjectBit, 0);

  // No countdown is set here: enabling itself brings on the slow part. The second call must
  // neither register again nor refresh, hence one registration and just two masks.
  EnableSystemVars(f.state);   // registers once, refreshes, and reports the user object
  EnableSystemVars(f.state);
  EXPECT_EQ(f.sim.registered, 1);
  EXPECT_TRUE(f.state.systemCallbacks);
  EXPECT_EQ(f.state.vars.userAircraftFlag, 1);
  EXPECT_EQ(f.state.vars.objectKindBit, 1);
  EXPECT_EQ(f.state.vars.userObjectKindBit, 1);
  EXPECT_EQ(f.state.vars.userObjectBit, 8);
  EXPECT_EQ(f.sim.masks.size(), 2u);   // the slow part ran on that first refresh
}

}  // namespace
}  // namespace chor
