// Position services on the stand-in's geodesy (a sphere, see the simulator's geodesy header):
// offsets by distance and heading, relative to the user aircraft's nose, and distance and
// bearing with the bearing of exactly +pi wrapped to the 32-bit turn angle.
#include <gtest/gtest.h>

#include <cstring>

#include "core_fixture.h"

using coretest::CoreSim;
using neskcore::WorldPosition;

namespace {

constexpr int64_t Units(int64_t whole) { return static_cast<int64_t>(static_cast<uint64_t>(whole) << 32); }

// Whole longitude units (2^-32 turn) of one metre east at the equator: 2^32 / 40007000.
constexpr double kLongitudeUnitsPerMetre = 4294967296.0 / 40007000.0;

class PositionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(core.Start()); }
  void SetUser(const WorldPosition& at, uint16_t heading) {
    uint8_t* block = core.state();
    std::memcpy(block + 0x560, &at, sizeof at);
    std::memcpy(block + 0x582, &heading, sizeof heading);
  }
  CoreSim core;
};

}  // namespace

TEST_F(PositionsTest, OffsetByDistanceAndHeading) {
  const auto& s = core.services();
  const WorldPosition base = {Units(5000), Units(7000), 0};
  WorldPosition out{};
  // North: cosine 0x7FFF, so the step is 1000 x 0x7FFF << 17, a hair under 1000 units.
  s.OffsetPosition(1000, 0, 0, &base, &out, 0);
  EXPECT_EQ(out.latitude, base.latitude + (int64_t{0x7FFF} * 1000 << 17));
  EXPECT_EQ(out.longitude, base.longitude);
  // South, from the high bits of the heading word being ignored.
  s.OffsetPosition(1000, 0xFFFF8000u, 0, &base, &out, 0);
  EXPECT_EQ(out.latitude, base.latitude - (int64_t{0x7FFF} * 1000 << 17));
  // East: the latitude stays, the longitude grows by about 1000 m at that latitude.
  s.OffsetPosition(1000, 0x4000, 0, &base, &out, 0);
  EXPECT_EQ(out.latitude, base.latitude);
  const double east = static_cast<double>(out.longitude - base.longitude) / 4294967296.0;
  EXPECT_NEAR(east, 1000 * kLongitudeUnitsPerMetre, 1000 * kLongitudeUnitsPerMetre * 1e-3);
  // out may be the base itself.
  WorldPosition same = base;
  s.OffsetPosition(1000, 0, 0, &same, &same, 0);
  EXPECT_EQ(same.latitude, base.latitude + (int64_t{0x7FFF} * 1000 << 17));
}

TEST_F(PositionsTest, OffsetFromTheUserAircraftsNose) {
  const auto& s = core.services();
  const WorldPosition user = {Units(100000), Units(0), Units(300)};
  SetUser(user, 0x4000);  // heading east
  WorldPosition out{};
  // Heading 0 relative to the nose: east.
  s.OffsetFromUser(500, 0, 0, &out, 0);
  EXPECT_EQ(out.latitude, user.latitude);
  EXPECT_GT(out.longitude, user.longitude);
  EXPECT_EQ(out.altitude, user.altitude);
  // 0xFFFF8000 with flag 0: straight behind the aircraft, i.e. west.
  s.OffsetFromUser(500, 0xFFFF8000u, 0, &out, 0);
  EXPECT_EQ(out.latitude, user.latitude);
  EXPECT_LT(out.longitude, user.longitude);
  // Flag 0x40: the heading is absolute (north), flag 8: the altitude is absolute.
  s.OffsetFromUser(500, 0, 2 << 16, &out, 0x48);
  EXPECT_EQ(out.latitude, user.latitude + (int64_t{0x7FFF} * 500 << 17));
  EXPECT_EQ(out.longitude, user.longitude);
  EXPECT_EQ(out.altitude, Units(2));
}

TEST_F(PositionsTest, DistanceAndBearing) {
  const auto& s = core.services();
  const WorldPosition from = {Units(1000), 0, 0};
  struct Case {
    WorldPosition to;
    int32_t bearing;
    int32_t tolerance;
  } cases[] = {
      {{Units(2000), 0, 0}, 0, 0},
      {{Units(0), 0, 0}, INT32_MIN, 0},  // exactly +pi: wraps to 0x80000000
      {{Units(1000), Units(100000), 0}, 0x40000000, 0x100000},
      {{Units(1000), -Units(100000), 0}, -0x40000000, 0x100000},  // just under 2 pi wraps
  };
  for (const auto& c : cases) {
    int32_t distance = -1;
    int32_t bearing = 12345;
    s.DistanceAndBearing(&from, &c.to, 3, &distance, &bearing);
    EXPECT_NEAR(bearing, c.bearing, c.tolerance) << c.to.latitude;
    EXPECT_GE(distance, 0);
  }
  int32_t distance = -1, bearing = 12345;
  s.DistanceAndBearing(&from, &cases[1].to, 1, &distance, &bearing);
  EXPECT_NEAR(distance, 1000, 1);
  EXPECT_EQ(bearing, 12345);  // flag 2 not set
  s.DistanceAndBearing(&from, &cases[1].to, 2, nullptr, &bearing);
  EXPECT_EQ(bearing, INT32_MIN);
  s.DistanceAndBearing(&from, &cases[1].to, 3, nullptr, nullptr);  // nothing to store
}
