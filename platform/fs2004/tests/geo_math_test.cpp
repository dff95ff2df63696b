// Module 0x14, the geodesy, through the entries of its `Linkage`: sine and cosine, vector
// turns, the distance and longitude conversions, distance and bearing on known cases, the
// round trip position plus vector then vector between positions, rotation tables, and the
// generator of +380. Expected values come from the documented sphere (quadrant 10001750 m).
#include <cmath>

#include "fs2004/geo_math.h"
#include "fs2004/geo_math_module.h"
#include "sim_test_support.h"

namespace rgw::fs9::testing {
namespace {
using namespace geo;

constexpr double kDegree = kPi / 180;
constexpr double kMetresPerDegree = kMeridianQuadrant / 90;  // along a meridian, or the equator

class GeoTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Start();
    geo_ = sim().SimModuleLinkage(kGeoMathModule);
    ASSERT_NE(geo_, nullptr);
  }
  template <class Fn>
  Fn Entry(uint32_t offset) {
    return LinkageEntry<Fn>(geo_, offset);
  }
  const Linkage* geo_ = nullptr;
};

TEST_F(GeoTest, SineAndCosineOf16BitAngles) {
  struct Case {
    uint32_t angle;
    int16_t sine, cosine;
  };
  const Case cases[] = {
      {0, 0, 32767},          {0x4000, 32767, 0},     {0x8000, 0, -32767},
      {0xC000, -32767, 0},    {0x2000, 23170, 23170}, {0x12000, 23170, 23170},  // low 16 bits
      {0xE000, -23170, 23170}, {0x1555, 16384, 28378},                          // 30 degrees
  };
  auto f = Entry<SineCosineFn>(kSineCosine);
  for (const Case& c : cases) {
    int16_t s = 1, co = 1;
    EXPECT_EQ(f(c.angle, &s, &co), 0);
    EXPECT_NEAR(s, c.sine, 1) << std::hex << c.angle;
    EXPECT_NEAR(co, c.cosine, 1) << std::hex << c.angle;
  }
}

TEST_F(GeoTest, TurnVectorMatchesTheSineCosineFormula) {
  auto sc = Entry<SineCosineFn>(kSineCosine);
  auto turn = Entry<TurnVectorFn>(kTurnVector);
  const uint32_t angles[] = {0, 0x4000, 0x8000, 0xC000, 0x1234, 0xF00D};
  const int64_t forwards[] = {1000, -77777, int64_t{20} << 32};
  for (uint32_t a : angles)
    for (int64_t f : forwards) {
      int64_t r = -f / 3;
      int16_t s, c;
      sc(a, &s, &c);
      int64_t north = 0, east = 0;
      turn(a, f, r, &north, &east);
      // With values small enough for 64-bit products the formula can be computed directly.
      EXPECT_EQ(north, (f * c - r * s) >> 15) << a << " " << f;
      EXPECT_EQ(east, (f * s + r * c) >> 15) << a << " " << f;
    }
  int64_t north = 0, east = 0;
  turn(0x4000, 1 << 15, 0, &north, &east);  // a quarter turn: forward becomes east
  EXPECT_EQ(north, 0);
  EXPECT_EQ(east, 32767);
}

TEST_F(GeoTest, DistanceAndBearingOnKnownCases) {
  struct Case {
    const char* name;
    double lat1, lon1, lat2, lon2;
    double distance;  // metres
    double bearing;   // degrees
  };
  const double quarter = kMeridianQuadrant;
  const Case cases[] = {
      {"one degree north", 0, 0, 1, 0, kMetresPerDegree, 0},
      {"one degree east on the equator", 0, 10, 0, 11, kMetresPerDegree, 90},
      {"one degree south", 45, 3, 44, 3, kMetresPerDegree, 180},
      {"one degree west", 0, 0, 0, -1, kMetresPerDegree, 270},
      {"across the date line", 0, 179.5, 0, -179.5, kMetresPerDegree, 90},
      {"equator to pole", 0, 0, 90, 0, quarter, 0},
      {"same point", 12, 34, 12, 34, 0, 0},
      // On a sphere, 60 degrees north, 1 degree of longitude: the great circle is a little
      // shorter than half a degree of the equator and starts slightly north of east.
      {"east at 60 north", 60, 0, 60, 1, 55564.749, 89.56698},
  };
  auto f = Entry<DistanceAndBearingFn>(kDistanceAndBearing);
  for (const Case& c : cases) {
    WorldPosition a = PositionFromDegrees(c.lat1, c.lon1, 0);
    WorldPosition b = PositionFromDegrees(c.lat2, c.lon2, 0);
    double distance = -1, bearing = -1;
    EXPECT_EQ(f(&a, &b, &distance, &bearing), 0);
    EXPECT_NEAR(distance, c.distance, 0.1) << c.name;
    EXPECT_NEAR(bearing / kDegree, c.bearing, 1e-3) << c.name;
  }
  WorldPosition a = PositionFromDegrees(0, 0, 0);
  EXPECT_EQ(f(&a, &a, nullptr, nullptr), 0);  // outputs are optional
}

TEST_F(GeoTest, PositionPlusVectorThenVectorBetweenRoundTrips) {
  auto plus = Entry<PositionPlusVectorFn>(kPositionPlusVector);
  auto between = Entry<VectorBetweenFn>(kVectorBetween);
  const WorldPosition bases[] = {PositionFromDegrees(0, 0, 0), PositionFromDegrees(60, 10, 100),
                                 PositionFromDegrees(-45.5, -120, 12.5),
                                 PositionFromDegrees(1, 179.9999, 0),  // crosses the date line
                                 PositionFromDegrees(89.9, 0, 0)};
  const Vector3 vectors[] = {{100, 0, 0}, {0, 30, -250}, {3000.25, -5, 4000.75}, {-0.001, 0, 0.002}};
  constexpr double kTolerance = 1e-6;  // metres
  for (const WorldPosition& base : bases)
    for (const Vector3& v : vectors) {
      WorldPosition moved{};
      ASSERT_EQ(plus(&base, &v, &moved), 0);
      Vector3 back{};
      ASSERT_EQ(between(&moved, &base, &back), 0);
      EXPECT_NEAR(back.x, v.x, kTolerance);
      EXPECT_NEAR(back.y, v.y, kTolerance);
      EXPECT_NEAR(back.z, v.z, kTolerance);
    }
  // North is the latitude in metres exactly, east shrinks with the cosine of the latitude.
  WorldPosition base = PositionFromDegrees(60, 0, 0), moved{};
  Vector3 east{1000, 0, 0};
  plus(&base, &east, &moved);
  EXPECT_EQ(moved.latitude, base.latitude);
  EXPECT_NEAR(LongitudeRadians(moved.longitude - base.longitude) * kEarthRadius * 0.5, 1000, 1e-6);
  // out may be the base itself.
  Vector3 north{0, 0, 10};
  plus(&base, &north, &base);
  EXPECT_EQ(base.latitude, PositionFromDegrees(60, 0, 0).latitude + FixedFromUnits(10));
}

TEST_F(GeoTest, DistanceAndLongitudeConversions) {
  auto east16 = Entry<EastToLongitudeFn>(kEastToLongitude16);
  auto east32 = Entry<EastToLongitudeFn>(kEastToLongitude32);
  auto to_distance = Entry<LongitudeToDistanceFn>(kLongitudeToDistance);
  const double latitudes[] = {0, 30, 60, -75};
  for (double lat : latitudes) {
    WorldPosition at = PositionFromDegrees(lat, 0, 0);
    double cosine = std::cos(lat * kDegree);
    // One degree of longitude, as 32-bit units, is 1/360 of the circumference times the cosine.
    int32_t degree_units = static_cast<int32_t>(4294967296.0 / 360);
    EXPECT_NEAR(to_distance(degree_units, &at), kMetresPerDegree * cosine, 1.0) << lat;
    EXPECT_NEAR(to_distance(-degree_units, &at), -kMetresPerDegree * cosine, 1.0) << lat;
    // 1000 m east (32.32) -> a longitude whose high half converts back to 1000 m.
    int64_t longitude = 0;
    east32(FixedFromUnits(1000), &at, &longitude);
    EXPECT_NEAR(LongitudeRadians(longitude) * kEarthRadius * cosine, 1000, 1e-6) << lat;
    EXPECT_NEAR(to_distance(static_cast<int32_t>(longitude >> 32), &at), 1000, 1) << lat;
    // The 48.16 form: 20 units of 1/65536 m give the scale that 2 x sine x scale turns into
    // 20 m times the sine.
    int64_t scale = 0;
    east16(20, &at, &scale);
    int64_t twenty = 0;
    east32(FixedFromUnits(20), &at, &twenty);
    EXPECT_NEAR(static_cast<double>(2 * 0x7FFF * scale), static_cast<double>(twenty),
                std::fabs(static_cast<double>(twenty)) * 1e-4)
        << lat;
  }
  // The equator's 107.355 longitude units per metre.
  WorldPosition equator{};
  int64_t metre = 0;
  east32(FixedFromUnits(1), &equator, &metre);
  EXPECT_NEAR(static_cast<double>(metre) / 4294967296.0, 107.355, 1e-3);
}

TEST_F(GeoTest, RotationTablesTurnObjectAxesIntoTheWorld) {
  auto make = Entry<MakeRotationTableFn>(kMakeRotationTable);
  auto rotate = Entry<RotateFn>(kRotate);
  auto expect = [&](const Attitude& att, Vector3 local, Vector3 world, const char* what) {
    RotationTable t{};
    make(&att, &t);
    Vector3 out{};
    rotate(&t, &local, &out);
    EXPECT_NEAR(out.x, world.x, 1e-9) << what;
    EXPECT_NEAR(out.y, world.y, 1e-9) << what;
    EXPECT_NEAR(out.z, world.z, 1e-9) << what;
  };
  const int32_t kQuarter = 0x40000000;
  const double h = std::sqrt(0.5);
  expect({0, 0, 0}, {1, 2, 3}, {1, 2, 3}, "level, north: the identity");
  expect({0, 0, kQuarter}, {0, 0, 1}, {1, 0, 0}, "heading east: forward is east");
  expect({0, 0, kQuarter}, {1, 0, 0}, {0, 0, -1}, "heading east: right is south");
  expect({0, 0, 0x20000000}, {0, 0, 1}, {h, 0, h}, "heading north-east");
  expect({kQuarter / 3, 0, 0}, {0, 0, 1}, {0, 0.5, std::sqrt(0.75)}, "pitch 30 up");
  expect({0, kQuarter, 0}, {1, 0, 0}, {0, -1, 0}, "bank 90 right: the right wing points down");
  expect({0, kQuarter, kQuarter}, {0, 1, 0}, {0, 0, -1}, "banked right, heading east: up is south");

  // Any attitude gives an orthonormal table with the fixed words in place.
  Attitude any{0x0A3D70A3, -0x1C71C71C, 0xDEADBEEF};
  RotationTable t{};
  make(&any, &t);
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) {
      double dot = 0;
      for (int i = 0; i < 3; ++i) dot += t.r[4 * j + i] * t.r[4 * k + i];
      EXPECT_NEAR(dot, j == k ? 1 : 0, 1e-12);
    }
  EXPECT_EQ(t.r[3], 0);
  EXPECT_EQ(t.r[7], 0);
  EXPECT_EQ(t.r[11], 0);
  EXPECT_EQ(t.r[15], 1);
}

TEST_F(GeoTest, UserObjectNumberAndTheSeededGenerator) {
  auto* module = sim().Module<GeoMathModule>(kGeoMathModule);
  auto number = Entry<UserObjectNumberFn>(kUserObjectNumber);
  EXPECT_EQ(number(), 0u);
  module->SetUserObjectNumber(0x23);
  EXPECT_EQ(number(), 0x23u);

  auto random = Entry<RandomInRangeFn>(kRandomInRange);
  module->random().Seed(7);
  std::vector<int32_t> first;
  for (int i = 0; i < 50; ++i) {
    int32_t v = random(0, 9);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 9);
    first.push_back(v);
  }
  EXPECT_NE(std::count(first.begin(), first.end(), first[0]), 50);  // it does vary
  module->random().Seed(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(random(9, 0), first[i]);  // either order, same draw
  EXPECT_EQ(random(-4, -4), -4);
  int32_t wide = random(INT32_MIN, INT32_MAX);  // the whole range does not overflow
  (void)wide;
}

}  // namespace
}  // namespace rgw::fs9::testing
