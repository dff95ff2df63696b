// NeskChor beside NeskCore in the stand-in simulator, moving the user aircraft: the platform
// (sub-command 21) that gives the ground and carries the aircraft, the object-position registry
// (sub-command 27 and service 2), and the tow program (sub-command 20) over simulator ticks.
// Positions are checked against the stand-in's geodesy within the tolerances stated by each
// test.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "chor_sim_fixture.h"
#include "fs2004/geo_math.h"
#include "fs2004/scenery_driver.h"
#include "fs2004/scenery_module.h"
#include "fs2004/sim_event_module.h"
#include "fs2004/sim_state_module.h"
#include "fs2004/user_aircraft_module.h"
#include "fs2004/stream_assembler.h"
#include "gone_memory.h"

namespace chor::test {
namespace {

using namespace rgw::fs9;
using rgw::fs9::StreamAssembler;

constexpr uint16_t Tag = 0x1954;
constexpr double Degree = 4294967296.0 / 360;

uint32_t Angle(double degrees) { return uint32_t(int64_t(std::llround(degrees * Degree))); }
double Degrees(uint32_t angle) { return double(angle) / Degree; }

// World position `east`, `up`, `north` metres from `origin` (its tangent plane).
WorldPosition Offset(const WorldPosition& origin, double east, double up, double north) {
  return geo::PositionPlusVector(origin, geo::Vector3{east, up, north});
}

class ChorMotion : public ChorSimTest {
 protected:
  void SetUp() override {
    ChorSimTest::SetUp();
    AddCore();
    Start();
    scenery_ = sim().Module<SceneryModule>(kSceneryModule);
    aircraft_ = sim().Module<UserAircraftModule>(kUserAircraftModule);
    events_ = sim().Module<SimEventModule>(kSimEventModule);
    ASSERT_TRUE(scenery_ && aircraft_ && events_);
    sim().SetFixedFrameTime(192);   // 1/8 s a tick: the tow clock advances 4095/32768 s
    sim().state().SetRate(1.0);
    sim().RunTicks(1);               // NeskChor's set-up on the first tick
    aircraft_->SetOnGround(true);
  }
  // Runs a scenery stream for `object` (null: no object).
  StreamRun Run(std::vector<uint8_t>& stream, scenery::SceneryObject* object = nullptr) {
    StreamRun run = SceneryDriver(sim()).RunScenery(stream.data(), stream.size(), object);
    EXPECT_TRUE(run.ok) << run.error << sim().trace().Dump();
    return run;
  }
  void PlaceAircraft(const WorldPosition& position, uint32_t heading) {
    aircraft_->MoveUserAircraft(PoseBlock{position, Attitude{0, 0, heading}});
  }
  PoseBlock Aircraft() { return aircraft_->user_pose(); }
  bool Carrying() {
    return aircraft_->user_aircraft()->FrameEntry != aircraft_->own_frame_entry();
  }

  SceneryModule* scenery_ = nullptr;
  UserAircraftModule* aircraft_ = nullptr;
  SimEventModule* events_ = nullptr;
};

// ---- platform --------------------------------------------------------------------------------

struct PlatformShape {
  int16_t pitch = 0, bank = 0, heading = 0;
  float x = 0, y = 0, z = 0, length = 10, width = 5;
};

std::vector<uint8_t> PlatformStream(const PlatformShape& s) {
  StreamAssembler a;
  a.Custom(Tag, 21, "platform").End();
  a.Label("platform").I16(0).I16(s.pitch).I16(s.bank).I16(s.heading);
  a.F32(s.x).F32(s.y).F32(s.z).F32(s.length).F32(s.width);
  return a.Build();
}

class ChorPlatform : public ChorMotion {
 protected:
  void SetUp() override {
    ChorMotion::SetUp();
    object_.kind = 2;
    object_.pose = PoseBlock{geo::PositionFromDegrees(47.0, 8.0, 400.0), Attitude{0, 0, 0}};
  }
  scenery::SceneryObject object_{};
};

TEST_F(ChorPlatform, TheAircraftInsideGetsThePlatformAsGroundAndTheCarryHook) {
  PlatformShape shape;
  shape.y = 1.5f;   // the surface 1.5 m above the object
  auto stream = PlatformStream(shape);
  const WorldPosition inside = Offset(object_.pose.position, 3, 0, -4);
  PlaceAircraft(inside, 0);
  Run(stream, &object_);
  EXPECT_EQ(scenery_->ground_providers(), 1u);
  EXPECT_TRUE(Carrying());

  const scenery::GroundResult ground =
      scenery_->QueryGround(inside, scenery::kGroundWanted | scenery::kGroundSurface);
  EXPECT_EQ(ground.valid, 1u);
  EXPECT_NEAR(ground.height, 401.5, 1e-4);
  EXPECT_EQ(ground.surface, 4u);
  EXPECT_NEAR(ground.direction[1], 1.0, 1e-9);   // the level platform's normal points up
  // Beyond the platform's length the engine's own ground holds.
  const WorldPosition beyond = Offset(object_.pose.position, 0, 0, 10.5);
  EXPECT_EQ(scenery_->QueryGround(beyond, scenery::kGroundWanted).valid, 0u);

  // A second record that finds the aircraft inside takes the provider over.
  auto again = PlatformStream(shape);
  Run(again, &object_);
  EXPECT_EQ(scenery_->ground_providers(), 1u);

  // Far away: both go.
  PlaceAircraft(Offset(object_.pose.position, 300, 0, 0), 0);
  Run(stream, &object_);
  EXPECT_EQ(scenery_->ground_providers(), 0u);
  EXPECT_FALSE(Carrying());
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

TEST_F(ChorPlatform, TheEdgeOfTheWidthIsStillOnThePlatform) {
  // Object heading east: the platform's right axis points south, so u = metres south.
  object_.pose.attitude.heading = 0x40000000;
  auto stream = PlatformStream(PlatformShape{});   // W = 5, L = 10
  const struct {
    double south;
    bool on;
  } cases[] = {{5.0, true}, {-5.0, true}, {5.01, false}, {-5.01, false}, {0.0, true}};
  for (const auto& c : cases) {
    WorldPosition at = object_.pose.position;
    at.latitude -= int64_t(std::llround(c.south * 4294967296.0));   // latitude: exact metres
    PlaceAircraft(at, 0);
    Run(stream, &object_);
    EXPECT_EQ(scenery_->ground_providers(), c.on ? 1u : 0u) << c.south;
    EXPECT_EQ(Carrying(), c.on) << c.south;
  }
}

TEST_F(ChorPlatform, ARisingPlatformLiftsTheAircraftWithoutAHeadingEvent) {
  auto stream = PlatformStream(PlatformShape{});
  const WorldPosition start = Offset(object_.pose.position, 2, 0, 3);
  PlaceAircraft(start, Angle(30));
  Run(stream, &object_);
  sim().RunTicks(1);   // the first frame on the platform only takes the pose
  EXPECT_NEAR(geo::AltitudeMetres(Aircraft().position.altitude), 400.0, 1e-6);

  for (int step = 1; step <= 3; ++step) {
    object_.pose.position.altitude += FixedFromUnits(2);
    Run(stream, &object_);
    sim().RunTicks(1);
    const PoseBlock now = Aircraft();
    // Tolerance: the carry works in 1/65536 m steps.
    EXPECT_NEAR(geo::AltitudeMetres(now.position.altitude), 400.0 + 2 * step, 1e-3) << step;
    const geo::Vector3 v = geo::VectorBetween(now.position, start);
    EXPECT_NEAR(v.x, 0, 1e-3);
    EXPECT_NEAR(v.z, 0, 1e-3);
    EXPECT_NEAR(Degrees(now.attitude.heading), 30, 1e-6);
  }
  EXPECT_TRUE(events_->events().empty());
  EXPECT_TRUE(aircraft_->property_calls().empty());
}

TEST_F(ChorPlatform, ATurningPlatformTurnsTheAircraftAboutItsCentre) {
  auto stream = PlatformStream(PlatformShape{});
  PlaceAircraft(Offset(object_.pose.position, 3, 0, 0), Angle(0));
  Run(stream, &object_);
  sim().RunTicks(1);
  object_.pose.attitude.heading = Angle(10);
  Run(stream, &object_);
  sim().RunTicks(1);

  // 3 m along the platform's right axis, now turned 10 degrees clockwise (tolerance 1 cm).
  const PoseBlock now = Aircraft();
  const geo::Vector3 v = geo::VectorBetween(now.position, object_.pose.position);
  const double turn = 10 * geo::kPi / 180;
  EXPECT_NEAR(v.x, 3 * std::cos(turn), 0.01);
  EXPECT_NEAR(v.z, -3 * std::sin(turn), 0.01);
  EXPECT_NEAR(Degrees(now.attitude.heading), 10, 0.01);
  ASSERT_EQ(events_->events().size(), 1u);
  EXPECT_EQ(events_->events()[0].event, simevent::kEventHeadingChanged);
  ASSERT_EQ(aircraft_->property_calls().size(), 1u);
  EXPECT_EQ(aircraft_->property_calls()[0].group, aircraft::kPropertyGroupAttitude);
  EXPECT_EQ(aircraft_->property_calls()[0].id, aircraft::kPropertyHeading);
  EXPECT_NEAR(Degrees(aircraft_->property_calls()[0].value), 10, 0.01);
}

TEST_F(ChorPlatform, NoCarryOffTheGroundOrOnTheFirstFrame) {
  auto stream = PlatformStream(PlatformShape{});
  const WorldPosition start = Offset(object_.pose.position, 1, 0, 1);
  PlaceAircraft(start, 0);
  aircraft_->SetOnGround(false);
  Run(stream, &object_);
  sim().RunTicks(1);
  object_.pose.position.altitude += FixedFromUnits(5);
  Run(stream, &object_);
  sim().RunTicks(1);
  EXPECT_NEAR(geo::AltitudeMetres(Aircraft().position.altitude), 400.0, 1e-6);

  // Back on the ground: one frame to take the pose, then the carry follows.
  aircraft_->SetOnGround(true);
  sim().RunTicks(1);
  object_.pose.position.altitude += FixedFromUnits(1);
  Run(stream, &object_);
  sim().RunTicks(1);
  EXPECT_NEAR(geo::AltitudeMetres(Aircraft().position.altitude), 401.0, 1e-3);
}

TEST_F(ChorPlatform, DeinitRemovesTheProviderAndTheCarryHook) {
  auto stream = PlatformStream(PlatformShape{});
  PlaceAircraft(Offset(object_.pose.position, 1, 0, 1), 0);
  Run(stream, &object_);
  ASSERT_TRUE(Carrying());
  ASSERT_TRUE(sim().loader().Unload(Chor()->linkage));
  EXPECT_EQ(scenery_->ground_providers(), 0u);
  EXPECT_FALSE(Carrying());
  sim().RunTicks(2);
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

// ---- object positions ------------------------------------------------------------------------

struct Position {
  uint16_t kind = 1, type = 3;
  float x = 0, y = 0, z = 0;
  int32_t key0 = 0, key1 = 0;
  int16_t angle1 = 0, angle2 = 0;
};

class ChorPositions : public ChorMotion {
 protected:
  // An object whose data holds one position record; sub-command 27 refers to it in space 3.
  struct Publisher {
    scenery::SceneryObject object{};
    std::vector<uint8_t> data = std::vector<uint8_t>(64, 0);
    std::vector<uint8_t> stream;
  };
  void Publish(Publisher& p, const Position& r, const PoseBlock& pose) {
    p.object.kind = 2;
    p.object.pose = pose;
    p.object.data = p.data.data();
    std::memcpy(p.data.data(), &r.kind, 2);
    std::memcpy(p.data.data() + 2, &r.type, 2);
    std::memcpy(p.data.data() + 4, &r.x, 4);
    std::memcpy(p.data.data() + 8, &r.y, 4);
    std::memcpy(p.data.data() + 12, &r.z, 4);
    std::memcpy(p.data.data() + 16, &r.key0, 4);
    std::memcpy(p.data.data() + 20, &r.key1, 4);
    std::memcpy(p.data.data() + 24, &r.angle1, 2);
    std::memcpy(p.data.data() + 26, &r.angle2, 2);
    StreamAssembler a;
    a.Custom(Tag, 27, "ref").End();
    a.Label("ref").U16(3).I16(0).I16(0);
    p.stream = a.Build();
    Run(p.stream, &p.object);
  }
  struct Output {
    uint8_t bytes[44];
    uint32_t type() const { return Get<uint32_t>(0); }
    template <class T>
    T Get(size_t at) const {
      T v;
      std::memcpy(&v, bytes + at, sizeof v);
      return v;
    }
  };
  int32_t Query(int32_t key0, int32_t key1, uint32_t flags, Output* out) {
    using Fn = int32_t(RGW_FS9_ENTRY*)(const int32_t*, uint8_t*, uint32_t);
    const int32_t key[2] = {key0, key1};
    std::memset(out->bytes, 0xCC, sizeof out->bytes);
    return Service<Fn>(2)(key, out->bytes, flags);
  }
};

TEST_F(ChorPositions, APublishedPositionIsQueriedRawAndConverted) {
  Publisher p;
  Position r;
  r.x = 0;
  r.z = 10;   // 10 m ahead of the object
  r.y = 2;
  r.key0 = 7;
  r.key1 = -1;
  r.angle1 = 0x1000;
  r.angle2 = 0x2000;   // relative to the object's heading
  const PoseBlock pose{geo::PositionFromDegrees(47.5, 8.5, 300), Attitude{0, 0, 0x40000000}};
  Publish(p, r, pose);

  // 10 m ahead of an object heading east is 10 m east of it (tolerance 1 mm).
  Output out;
  ASSERT_EQ(Query(7, -1, 0, &out), 0);
  EXPECT_EQ(out.type(), 3u);
  WorldPosition raw;
  std::memcpy(&raw, out.bytes + 4, sizeof raw);
  const geo::Vector3 v = geo::VectorBetween(raw, pose.position);
  EXPECT_NEAR(v.x, 10, 1e-3);
  EXPECT_NEAR(v.y, 2, 1e-3);
  EXPECT_NEAR(v.z, 0, 1e-3);
  EXPECT_EQ(out.Get<int32_t>(28), 0x1000);
  EXPECT_EQ(out.Get<int32_t>(36), 0x6000);

  ASSERT_EQ(Query(7, -1, 1, &out), 0);
  EXPECT_NEAR(out.Get<double>(4), 47.5, 1e-7);
  EXPECT_NEAR(out.Get<double>(12), geo::LongitudeRadians(raw.longitude) * 180 / geo::kPi, 1e-9);
  EXPECT_NEAR(out.Get<double>(20), 302, 1e-3);
  EXPECT_NEAR(out.Get<double>(28), 22.5, 1e-9);
  EXPECT_NEAR(out.Get<double>(36), 135, 1e-9);

  EXPECT_EQ(Query(7, 0, 0, &out), -3);
  EXPECT_EQ(Query(8, -1, 0, &out), -3);
}

TEST_F(ChorPositions, KindZeroCountsAsAbsentAndARefreshReplacesTheEntry) {
  Publisher p;
  Position r;
  r.key0 = 1;
  r.kind = 0;
  r.type = 1;
  const PoseBlock pose{geo::PositionFromDegrees(10, 20, 0), Attitude{}};
  Publish(p, r, pose);
  Output out;
  EXPECT_EQ(Query(1, 0, 0, &out), -3);

  r.kind = 5;
  Publish(p, r, pose);
  ASSERT_EQ(Query(1, 0, 0, &out), 0);
  EXPECT_EQ(out.type(), 1u);
  EXPECT_EQ(out.Get<uint32_t>(28), 0xCCCCCCCCu);   // no angles for a type other than 3
}

TEST_F(ChorPositions, AnEntryNotRefreshedForSixTicksGoesAtTheNextRegistration) {
  const PoseBlock pose{geo::PositionFromDegrees(10, 20, 0), Attitude{}};
  Publisher a, b;
  Position ra, rb;
  ra.key0 = 1;
  rb.key0 = 2;
  Publish(a, ra, pose);
  Output out;
  sim().RunTicks(5);
  Publish(b, rb, pose);                 // 5 ticks old: kept
  EXPECT_EQ(Query(1, 0, 0, &out), 0);
  sim().RunTicks(1);
  EXPECT_EQ(Query(1, 0, 0, &out), 0);   // 6 ticks old, but no registration walked yet
  Publish(b, rb, pose);
  EXPECT_EQ(Query(1, 0, 0, &out), -3);
  EXPECT_EQ(Query(2, 0, 0, &out), 0);
}

TEST_F(ChorPositions, AFullRegistryRefusesANewKeyButRefreshesAKnownOne) {
  const PoseBlock pose{geo::PositionFromDegrees(10, 20, 0), Attitude{}};
  Publisher p;
  Position r;
  constexpr int32_t Capacity = 4096;
  for (r.key0 = 1; r.key0 <= Capacity + 1; ++r.key0) Publish(p, r, pose);
  Output out;
  EXPECT_EQ(Query(Capacity, 0, 0, &out), 0);
  EXPECT_EQ(Query(Capacity + 1, 0, 0, &out), -3);
  r.key0 = 1;
  r.type = 1;
  Publish(p, r, pose);
  ASSERT_EQ(Query(1, 0, 0, &out), 0);
  EXPECT_EQ(out.type(), 1u);
}

// ---- tow -------------------------------------------------------------------------------------

struct Step {
  uint8_t type, direction;
  float value;
};

// The stream and the program in one buffer: the command at 0, its record at 16.
struct TowStream {
  std::vector<uint8_t> bytes;
  static constexpr size_t ProgramAt = 16;
  int16_t Status() const {
    int16_t v;
    std::memcpy(&v, bytes.data() + ProgramAt, 2);
    return v;
  }
  void SetStatus(int16_t v) { std::memcpy(bytes.data() + ProgramAt, &v, 2); }
  uint8_t* Step(size_t k) { return bytes.data() + ProgramAt + 2 + 6 * k; }
};

TowStream MakeTow(const std::vector<Step>& steps, int16_t status = 0) {
  StreamAssembler a;
  a.Custom(Tag, 20, "program").End();
  a.Zeros(TowStream::ProgramAt - a.size());
  a.Label("program").I16(status);
  for (const Step& s : steps) a.U8(s.type).U8(s.direction).F32(s.value);
  return TowStream{a.Build()};
}

class ChorTowProgram : public ChorMotion {
 protected:
  void SetUp() override {
    ChorMotion::SetUp();
    home_ = geo::PositionFromDegrees(47.0, 8.0, 420.0);
    PlaceAircraft(home_, Angle(90));   // nose east
  }
  void StartTow(TowStream& tow) {
    StreamRun run = SceneryDriver(sim()).RunScenery(tow.bytes.data(), TowStream::ProgramAt, nullptr);
    EXPECT_TRUE(run.ok) << run.error << sim().trace().Dump();
  }
  geo::Vector3 FromHome() { return geo::VectorBetween(Aircraft().position, home_); }
  size_t TowCallbacks() { return sim().callbacks().Count(kCallbackTick); }
  WorldPosition home_{};
};

// At 4095/32768 s a tick, a step of T seconds ends at the tick when n x 4095 >= T x 32768.
constexpr int TicksFor(double seconds) {
  return int((seconds * 32768 + 4094) / 4095);
}

TEST_F(ChorTowProgram, AStraightPushbackOfTenMetresTakesTenSeconds) {
  TowStream tow = MakeTow({{1, 0, 10.0f}, {0, 0, 0}});
  const size_t before = TowCallbacks();
  StartTow(tow);
  EXPECT_EQ(tow.Status(), 1);
  EXPECT_EQ(TowCallbacks(), before + 1);

  sim().RunTicks(40);
  // Nose east, pushed back: westwards, 40 x 4095 / 32768 s at 1 m/s (tolerance 1 cm).
  geo::Vector3 v = FromHome();
  EXPECT_NEAR(v.x, -40 * 4095 / 32768.0, 0.01);
  EXPECT_NEAR(v.z, 0, 0.01);
  EXPECT_NEAR(Degrees(Aircraft().attitude.heading), 90, 1e-6);

  sim().RunTicks(TicksFor(10) - 1 - 40);
  EXPECT_EQ(tow.Status(), 1);        // just under 10 s of simulated time
  sim().RunTicks(1);
  EXPECT_EQ(tow.Status(), -1);       // the end step
  v = FromHome();
  EXPECT_NEAR(v.x, -10, 0.01);       // held where tick 80 put it: 80 x 4095 / 32768 = 9.998 m
  EXPECT_NEAR(v.z, 0, 0.01);

  // Held there until released; a second program is refused meanwhile.
  const PoseBlock held = Aircraft();
  aircraft_->MoveUserAircraft(PoseBlock{home_, held.attitude});
  TowStream second = MakeTow({{4, 0, 1.0f}, {0, 0, 0}});
  StartTow(second);
  EXPECT_EQ(second.Status(), 0);
  sim().RunTicks(3);
  const PoseBlock now = Aircraft();
  EXPECT_EQ(std::memcmp(&now, &held, sizeof held), 0);

  tow.SetStatus(-2);
  sim().RunTicks(1);
  EXPECT_EQ(tow.Status(), -1);
  EXPECT_EQ(TowCallbacks(), before);
  aircraft_->MoveUserAircraft(PoseBlock{home_, held.attitude});
  sim().RunTicks(2);
  EXPECT_NEAR(FromHome().x, 0, 1e-6);   // released: no longer held
  StartTow(second);
  EXPECT_EQ(second.Status(), 1);       // now a new program starts
}

TEST_F(ChorTowProgram, ForwardsWaitAndAShortStepTakeTheirTimes) {
  // 0.6 forwards truncates to 0: the next tick moves on without moving; 3 s wait; 4 m forwards.
  PlaceAircraft(home_, Angle(0));   // nose north
  TowStream tow = MakeTow({{1, 1, 0.6f}, {4, 0, 3.0f}, {1, 1, 4.0f}, {0, 0, 0}});
  StartTow(tow);
  EXPECT_EQ(tow.Status(), 1);
  sim().RunTicks(1);
  EXPECT_EQ(tow.Status(), 2);
  EXPECT_NEAR(FromHome().z, 0, 1e-6);
  sim().RunTicks(TicksFor(3) - 1);
  EXPECT_EQ(tow.Status(), 2);
  EXPECT_NEAR(FromHome().z, 0, 1e-6);
  sim().RunTicks(1);
  EXPECT_EQ(tow.Status(), 3);
  sim().RunTicks(TicksFor(4));
  EXPECT_EQ(tow.Status(), -1);
  EXPECT_NEAR(FromHome().z, 4, 0.01);   // nose north, forwards: northwards
  EXPECT_NEAR(FromHome().x, 0, 0.01);
}

TEST_F(ChorTowProgram, ATurnSwingsTheAircraftAboutAPivotTwentyMetresBeside) {
  // From heading 90 to 180 (clockwise, direction 0): the pivot lies 20 m to the left (north),
  // and the aircraft ends 20 m from it on the pivot's west side, nose south. 31 s at the turn
  // rate (220 x 16384 / 114688 = 31.4, truncated).
  TowStream tow = MakeTow({{2, 0, 180.0f}, {0, 0, 0}});
  StartTow(tow);
  const WorldPosition pivot = Offset(home_, 0, 0, 20);
  const int half = TicksFor(31) / 2;
  sim().RunTicks(half);
  // Heading 90 + 90 x elapsed / duration; the aircraft at bearing heading + 90 from the pivot,
  // 20 m away (tolerance 2 cm, 0.01 degrees).
  const double heading = 90 + 90 * (half * 4095.0) / (31 * 32768.0);
  EXPECT_NEAR(Degrees(Aircraft().attitude.heading), heading, 0.01);
  geo::Vector3 v = geo::VectorBetween(Aircraft().position, pivot);
  const double bearing = (heading + 90) * geo::kPi / 180;
  EXPECT_NEAR(v.x, 20 * std::sin(bearing), 0.02);
  EXPECT_NEAR(v.z, 20 * std::cos(bearing), 0.02);

  sim().RunTicks(TicksFor(31) - TicksFor(31) / 2);
  EXPECT_EQ(tow.Status(), -1);
  v = geo::VectorBetween(Aircraft().position, pivot);
  EXPECT_NEAR(v.x, -20, 0.05);
  EXPECT_NEAR(v.z, 0, 0.05);
  EXPECT_NEAR(Degrees(Aircraft().attitude.heading), 180, 0.05);
}

TEST_F(ChorTowProgram, ATurnToTheCurrentHeadingEndsAtOnce) {
  TowStream tow = MakeTow({{2, 1, 90.0f}, {4, 0, 1.0f}, {0, 0, 0}});
  StartTow(tow);
  sim().RunTicks(1);
  EXPECT_EQ(tow.Status(), 2);
  EXPECT_NEAR(FromHome().x, 0, 1e-6);
  EXPECT_NEAR(Degrees(Aircraft().attitude.heading), 90, 1e-6);
}

TEST_F(ChorTowProgram, PauseHoldsAndARewrittenStepReleasesWithoutTheStatus) {
  TowStream tow = MakeTow({{1, 0, 10.0f}, {0, 0, 0}});
  StartTow(tow);
  sim().RunTicks(8);
  const double x = FromHome().x;
  sim().state().SetPaused(true);
  sim().RunTicks(20);
  EXPECT_NEAR(FromHome().x, x, 1e-6);
  sim().state().SetPaused(false);
  sim().state().Field<uint16_t>(simstate::kSimWord3016) = 1;
  sim().RunTicks(5);
  EXPECT_NEAR(FromHome().x, x, 1e-6);
  sim().state().Field<uint16_t>(simstate::kSimWord3016) = 0;
  sim().RunTicks(8);
  EXPECT_NEAR(FromHome().x, 2 * x, 0.01);
  EXPECT_EQ(tow.Status(), 1);

  const size_t calls = aircraft_->pose_calls().size();
  tow.Step(0)[2] ^= 0x40;   // the scenery rewrites the running step
  sim().RunTicks(3);
  EXPECT_EQ(tow.Status(), 1);
  EXPECT_EQ(aircraft_->pose_calls().size(), calls);
}

TEST_F(ChorTowProgram, AProgramNotReadyIsRefused) {
  TowStream tow = MakeTow({{1, 0, 10.0f}, {0, 0, 0}}, 5);
  StartTow(tow);
  sim().RunTicks(3);
  EXPECT_EQ(tow.Status(), 5);
  EXPECT_TRUE(aircraft_->pose_calls().empty());
  EXPECT_NEAR(FromHome().x, 0, 1e-9);
}

TEST_F(ChorTowProgram, DeinitStopsTheTowWithoutTheStatus) {
  TowStream tow = MakeTow({{1, 0, 10.0f}, {0, 0, 0}});
  StartTow(tow);
  sim().RunTicks(4);
  ASSERT_TRUE(sim().loader().Unload(Chor()->linkage));
  const size_t calls = aircraft_->pose_calls().size();
  sim().RunTicks(4);
  EXPECT_EQ(tow.Status(), 1);
  EXPECT_EQ(aircraft_->pose_calls().size(), calls);
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

// The scenery that holds the program goes (the user moves on) while the tow runs and while it
// holds the aircraft after its end step: the tow ends as if released, without a write into
// the gone memory, the aircraft stays where the last tick put it, and the next tow starts.
TEST_F(ChorTowProgram, AProgramWhoseMemoryGoesEndsTheTowQuietly) {
  for (const bool afterTheEnd : {false, true}) {
    SCOPED_TRACE(afterTheEnd ? "holding" : "running");
    PlaceAircraft(home_, Angle(90));
    const size_t before = TowCallbacks();
    TowStream made = MakeTow({{1, 0, 2.0f}, {0, 0, 0}});
    auto* region = static_cast<uint8_t*>(
        VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(region, nullptr);
    std::memcpy(region, made.bytes.data(), made.bytes.size());
    StreamRun run = SceneryDriver(sim()).RunScenery(region, TowStream::ProgramAt, nullptr);
    ASSERT_TRUE(run.ok) << run.error;
    const auto status = [&] {
      int16_t v;
      std::memcpy(&v, region + TowStream::ProgramAt, sizeof v);
      return v;
    };
    ASSERT_EQ(status(), 1);
    sim().RunTicks(afterTheEnd ? TicksFor(2) + 3 : 6);
    ASSERT_EQ(status(), afterTheEnd ? -1 : 1);
    const PoseBlock last = Aircraft();
    const size_t calls = aircraft_->pose_calls().size();
    ASSERT_TRUE(rgw::test::MakeGone(region));

    sim().RunTicks(5);
    EXPECT_EQ(TowCallbacks(), before);
    EXPECT_EQ(aircraft_->pose_calls().size(), calls);
    const PoseBlock now = Aircraft();
    EXPECT_EQ(std::memcmp(&now, &last, sizeof last), 0);
    EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();

    TowStream next = MakeTow({{1, 0, 1.0f}, {0, 0, 0}});
    StartTow(next);
    EXPECT_EQ(next.Status(), 1);
    sim().RunTicks(TicksFor(1));
    EXPECT_EQ(next.Status(), -1);
    EXPECT_NEAR(geo::VectorBetween(Aircraft().position, last.position).x, -1, 0.01);
    next.SetStatus(-2);
    sim().RunTicks(1);
    EXPECT_EQ(TowCallbacks(), before);
    rgw::test::ReleaseGone(region);
  }
}

TEST_F(ChorTowProgram, UnsafeValuesStayBounded) {
  // Huge and non-finite values, and a program of no-movement steps with no end.
  const float nan = std::nanf("");
  const float inf = HUGE_VALF;
  std::vector<Step> steps = {{1, 0, inf}, {4, 0, nan}, {2, 1, nan}, {4, 0, -5.0f}};
  for (int i = 0; i < 40; ++i) steps.push_back({3, 0, 0});
  TowStream tow = MakeTow(steps);
  StartTow(tow);
  EXPECT_EQ(tow.Status(), 1);
  // The first step is clamped to the longest the tow clock counts.
  sim().RunTicks(2);
  EXPECT_EQ(tow.Status(), 1);
  tow.SetStatus(-2);
  sim().RunTicks(1);
  EXPECT_EQ(tow.Status(), -1);
}

// ---- bounded random records ------------------------------------------------------------------

TEST_F(ChorMotion, RandomRecordsNeverCrash) {
  std::mt19937 random(2107);
  std::vector<scenery::SceneryObject> objects(4);
  std::vector<std::vector<uint8_t>> data(4, std::vector<uint8_t>(64));
  const WorldPosition origin = geo::PositionFromDegrees(47.0, 8.0, 400.0);
  for (int round = 0; round < 300; ++round) {
    const uint16_t sub = std::array<uint16_t, 3>{20, 21, 27}[random() % 3];
    StreamAssembler a;
    a.Custom(Tag, sub, "record").End().Label("record");
    for (int i = 0; i < 48; ++i) a.U8(uint8_t(random()));
    std::vector<uint8_t> stream = a.Build();
    if (sub == 20 && random() % 2) stream[a.Offset("record")] = 0, stream[a.Offset("record") + 1] = 0;
    if (sub == 27) {   // mostly a reference into the object's data
      stream[a.Offset("record")] = uint8_t(random() % 7);
      stream[a.Offset("record") + 2] = uint8_t(random() % 48);
      stream[a.Offset("record") + 3] = 0;
    }
    auto& object = objects[random() % objects.size()];
    auto& bytes = data[&object - objects.data()];
    for (auto& b : bytes) b = uint8_t(random());
    object.kind = 2;
    object.data = bytes.data();
    object.pose = PoseBlock{Offset(origin, double(random() % 40) - 20, 0, double(random() % 40) - 20),
                            Attitude{int32_t(random()), int32_t(random()), uint32_t(random())}};
    SceneryDriver(sim()).RunScenery(stream.data(), stream.size(), &object);
    // A tow started from this stream must not outlive its bytes.
    if (sub == 20) {
      sim().RunTicks(1);
      int16_t stop = -2;
      std::memcpy(stream.data() + a.Offset("record"), &stop, 2);
      sim().RunTicks(1);
    } else {
      sim().RunTicks(1);
    }
    int32_t key[2] = {int32_t(random() % 4), 0};
    uint8_t out[44];
    Service<int32_t(RGW_FS9_ENTRY*)(const int32_t*, uint8_t*, uint32_t)>(2)(key, out, random() % 2);
  }
  ASSERT_TRUE(sim().loader().Unload(Chor()->linkage));
  sim().RunTicks(2);
  EXPECT_EQ(scenery_->ground_providers(), 0u);
  EXPECT_FALSE(Carrying());
}

}  // namespace
}  // namespace chor::test
