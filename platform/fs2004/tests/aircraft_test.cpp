// Modules 0x19 and 0x17 (the user aircraft object, its info texts, its per-frame entry that
// hooks chain on, its simulation data and the entries that set its pose and heading), and the
// small modules 3 (notifications) and 0x1C (environment records), through their `Linkage`s.
#include <cstring>

#include "fs2004/facility_module.h"
#include "fs2004/geo_math.h"
#include "fs2004/sim_event_module.h"
#include "fs2004/sim_state_module.h"
#include "fs2004/user_aircraft_module.h"
#include "sim_test_support.h"

namespace rgw::fs9::testing {
namespace {
using namespace aircraft;

// Exercises the user aircraft and the notification and environment modules mostly as a module
// would, taking function pointers from a Linkage or from an object's own table. The user()
// accessor covers steps that belong to the simulator, such as switching or moving the aircraft.
// Results are then looked for in the state block, in the raw simulation data or in the trace.
// Changes written into the data bytes reach the pose only when RunTicks makes the per-frame call,
// so the order of writes and ticks matters.
class AircraftTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Start();
  }
  UserAircraftModule& user() { return *sim().Module<UserAircraftModule>(kUserAircraftModule); }
  AircraftObject* Object() {
    return LinkageEntry<useraircraft::UserAircraftFn>(sim().SimModuleLinkage(kUserAircraftModule),
                                                      useraircraft::kUserAircraft)();
  }
  AircraftInfo* ListInfo() {
    return LinkageEntry<aircraftlist::AircraftFn>(sim().SimModuleLinkage(kAircraftListModule),
                                                  aircraftlist::kAircraft)();
  }
  // A result of 0 becomes "<refused>", which keeps it apart from an empty text. The size passed on
  // must not exceed the 260 bytes of the local buffer.
  static std::string Text(AircraftInfo* info, uint32_t which, uint32_t size = 260) {
    char buffer[260] = "unchanged";
    if (!ObjectEntry<TextFn>(info, kEntryText)(info, which, buffer, size)) return "<refused>";
    return buffer;
  }
};

// A hook as a module splices it in: counts, then passes the call on to the saved entry.
FrameEntryFn g_saved = nullptr;
// Global because an entry is a plain function pointer without captured state. It outlives a test,
// so the test using it sets it to 0 first.
uint32_t g_hook_calls = 0;
uint32_t RGW_FS9_ENTRY FrameHook(AircraftObject* object, uint32_t a, uint32_t b) {
  ++g_hook_calls;
  // g_saved must be set before the hook is installed. Without this call the own entry would not
  // run and changed doubles would no longer move the aircraft.
  return g_saved(object, a, b);
}

TEST_F(AircraftTest, InfoTextsAndSwitchingTheAircraft) {
  AircraftObject* first = Object();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Kind, kUserAircraftKind);
  EXPECT_EQ(sim().state().Field<uint32_t>(simstate::kCurrentUserObject),
            reinterpret_cast<uint32_t>(first));
  AircraftInfo* info = ObjectEntry<InfoFn>(first, kEntryInfo)(first);
  EXPECT_EQ(info, ListInfo());  // module 0x17 answers the same aircraft
  EXPECT_EQ(Text(info, kTextTitle), "Default Aircraft");

  AircraftObject* second = user().SwitchUserAircraft("C:\\FS9\\Aircraft\\b737_800",
                                                     "Boeing 737-800", "B738 Paint 2");
  EXPECT_NE(second, first);
  EXPECT_EQ(Object(), second);
  AircraftInfo* now = ListInfo();
  struct Case {
    uint32_t which;
    uint32_t size;
    const char* text;
  };
  const Case cases[] = {
      {kTextFolder, 260, "C:\\FS9\\Aircraft\\b737_800"},
      {kTextTitle, 260, "Boeing 737-800"},
      {kTextName, 260, "B738 Paint 2"},
      {kTextTitle, 7, "Boeing"},  // cut to size - 1
      {kTextTitle, 0, "<refused>"},
      {3, 260, "<refused>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(now, c.which, c.size), c.text) << c.which;

  // The old object is stale: answered with 0, not crashed on.
  EXPECT_EQ(ObjectEntry<SimulationDataFn>(first, kEntrySimulationData)(first), nullptr);
  // The info object belongs to the same record as the old aircraft object, so it goes stale with
  // it.
  EXPECT_EQ(Text(info, kTextTitle), "<refused>");
  EXPECT_NE(ObjectEntry<SimulationDataFn>(second, kEntrySimulationData)(second), nullptr);

  user().RemoveUserAircraft();
  EXPECT_EQ(Object(), nullptr);
  EXPECT_EQ(ListInfo(), nullptr);
  EXPECT_EQ(sim().state().Field<uint32_t>(simstate::kCurrentUserObject), 0u);
  sim().RunTicks(2);  // no aircraft, no per-frame call, no crash
}

TEST_F(AircraftTest, PerFrameEntryIsCalledEveryTickAndHooksChainOnIt) {
  AircraftObject* object = Object();
  EXPECT_EQ(object->FrameEntry, user().own_frame_entry());
  g_hook_calls = 0;
  g_saved = object->FrameEntry;
  object->FrameEntry = &FrameHook;
  // Compared as a difference, so per-frame calls made before the hook went in do not matter.
  uint32_t own_before = user().own_frame_calls();
  sim().RunTicks(3);
  EXPECT_EQ(g_hook_calls, 3u);
  EXPECT_EQ(user().own_frame_calls(), own_before + 3);
  // A new aircraft comes with the simulator's own entry again.
  AircraftObject* next = user().SwitchUserAircraft("C:\\A\\b", "B");
  EXPECT_EQ(next->FrameEntry, user().own_frame_entry());
  sim().RunTicks(1);
  // Still 3 after a fourth tick: the hook sits in the old object, whose entry is no longer called.
  EXPECT_EQ(g_hook_calls, 3u);
}

TEST_F(AircraftTest, PoseHeadingAndTheRealsMoveTheAircraft) {
  AircraftObject* object = Object();
  // Headings divide a full turn into 2^32 steps, so 0x40000000 is a quarter turn, or 90 degrees.
  PoseBlock start{geo::PositionFromDegrees(47.25, 8.5, 430), {0, 0, 0x40000000}};
  user().MoveUserAircraft(start);
  uint8_t* data = ObjectEntry<SimulationDataFn>(object, kEntrySimulationData)(object);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(LinkageEntry<useraircraft::SimulationDataFn>(sim().SimModuleLinkage(kUserAircraftModule),
                                                         useraircraft::kSimulationData)(),
            data);
  double lat;
  std::memcpy(&lat, data + kLatitudeReal, 8);
  // The data holds radians: 47.25 degrees is about 0.8247.
  EXPECT_NEAR(lat, 47.25 * geo::kPi / 180, 1e-12);
  EXPECT_EQ(data[kOnGround], 1);

  // Entry 8, as the tow program uses it.
  PoseBlock target{geo::PositionFromDegrees(47.2501, 8.5002, 431), {0x100, -0x200, 0x50000000}};
  ObjectEntry<SetPoseFn>(object, kEntrySetPose)(object, &target.position, &target.attitude, 1, 0);
  PoseBlock now = user().user_pose();
  // The pose reaches the block without conversion, so every bit has to match.
  EXPECT_EQ(std::memcmp(&now, &target, sizeof target), 0);
  ASSERT_EQ(user().pose_calls().size(), 1u);
  EXPECT_EQ(user().pose_calls()[0].a, 1u);

  // Entry 6 with (55, 63): the heading.
  EXPECT_EQ(ObjectEntry<SetPropertyFn>(object, kEntrySetProperty)(object, 55, 63, 0x80000000u), 1);
  EXPECT_EQ(sim().state().Field<uint32_t>(simstate::kUserHeading), 0x80000000u);
  // The same group with another id is refused, so the heading stays at 0x80000000 for the steps
  // below.
  EXPECT_EQ(ObjectEntry<SetPropertyFn>(object, kEntrySetProperty)(object, 55, 64, 1), 0);

  // A module that adds to the reals (as a platform carrying the aircraft does) moves the
  // aircraft at the next own per-frame call; untouched reals leave the position alone.
  PoseBlock before = user().user_pose();
  sim().RunTicks(1);
  now = user().user_pose();
  // Comparing bytes shows that a tick with untouched doubles does not send the pose through
  // radians and back, where rounding could change it.
  EXPECT_EQ(std::memcmp(&now, &before, sizeof before), 0);
  // An arc divided by the radius gives the angle in radians, the unit of the latitude double.
  double north = 10.0 / geo::kEarthRadius;  // 10 m
  std::memcpy(&lat, data + kLatitudeReal, 8);
  lat += north;
  std::memcpy(data + kLatitudeReal, &lat, 8);
  double heading;
  std::memcpy(&heading, data + kHeadingReal, 8);
  heading += geo::kPi / 2;
  std::memcpy(data + kHeadingReal, &heading, 8);
  sim().RunTicks(1);
  PoseBlock after = user().user_pose();
  // Latitude is fixed-point metres like altitude, so AltitudeMetres can convert the difference.
  EXPECT_NEAR(geo::AltitudeMetres(after.position.latitude - before.position.latitude), 10, 1e-6);
  EXPECT_EQ(after.position.longitude, before.position.longitude);
  // The half turn set through the property, 0x80000000, plus the quarter turn added here,
  // 0x40000000.
  EXPECT_EQ(after.attitude.heading, 0xC0000000u);
}

TEST_F(AircraftTest, EnginesInTheSimulationData) {
  user().SetEngines({0.5, 1.0, 0.0});
  uint8_t* data = LinkageEntry<useraircraft::SimulationDataFn>(
      sim().SimModuleLinkage(kUserAircraftModule), useraircraft::kSimulationData)();
  uint32_t count;
  double second;
  std::memcpy(&count, data + kEngineCount, 4);
  // The second engine's record starts one double, eight bytes, after the first.
  std::memcpy(&second, data + kEngineRecords + 8, 8);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(second, 1.0);
}

TEST_F(AircraftTest, NotificationsAreRecorded) {
  auto notify = LinkageEntry<simevent::NotifyFn>(sim().SimModuleLinkage(kSimEventModule),
                                                 simevent::kNotify);
  // Two ticks run first, so the tick stored with the event is 2 and cannot be mistaken for a
  // zeroed field.
  sim().RunTicks(2);
  EXPECT_EQ(notify(simevent::kEventHeadingChanged, 0, 1), 0);
  auto& events = sim().Module<SimEventModule>(kSimEventModule)->events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, 0x10020u);
  EXPECT_EQ(events[0].b, 1u);
  EXPECT_EQ(events[0].tick, 2u);
  EXPECT_TRUE(sim().trace().Has("event", "notify event=0x10020 a=0 b=1"));
}

TEST_F(AircraftTest, EnvironmentRecordsFollowTheMask) {
  auto* facility = sim().Module<FacilityModule>(kFacilityModule);
  // The arguments are sub-record, byte offset and value: the 10 is read back below from sub52 at
  // offset 4.
  facility->Set<uint32_t>(52, 4, 10);
  facility->Set<float>(48, 4, 9000.0f);
  // A base value and its change per metre of altitude: at 1000 m, 15 - 0.0065 * 1000 = 8.5, and at
  // 0 m the base itself.
  facility->SetAltitudeValue(15.0f, -0.0065f);
  auto query = LinkageEntry<facility::EnvironmentFn>(sim().SimModuleLinkage(kFacilityModule),
                                                     facility::kEnvironment);
  WorldPosition high{0, 0, FixedFromUnits(1000)};
  const facility::EnvironmentRecord* r = query(&high, 0x17);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->sub48, nullptr);
  ASSERT_NE(r->sub52, nullptr);
  ASSERT_NE(r->sub56, nullptr);
  uint32_t word;
  float value;
  std::memcpy(&word, r->sub52->bytes + 4, 4);
  EXPECT_EQ(word, 10u);
  std::memcpy(&value, r->sub56->bytes + facility::kSub56AltitudeValue, 4);
  EXPECT_FLOAT_EQ(value, 15.0f - 6.5f);
  WorldPosition ground{0, 0, 0};
  // Mask 0x10 selects sub56 alone; the sub-records not asked for come back as null, even though
  // they hold values.
  r = query(&ground, 0x10);
  EXPECT_EQ(r->sub48, nullptr);
  EXPECT_EQ(r->sub52, nullptr);
  ASSERT_NE(r->sub56, nullptr);
  std::memcpy(&value, r->sub56->bytes + facility::kSub56AltitudeValue, 4);
  EXPECT_FLOAT_EQ(value, 15.0f);
  // The mask still asks for sub52, but a sub-record marked as not present is null all the same.
  facility->SetPresent(52, false);
  EXPECT_EQ(query(&high, 0x17)->sub52, nullptr);  // a missing sub-record
  EXPECT_EQ(facility->queries(), 3u);
}

}  // namespace
}  // namespace rgw::fs9::testing
