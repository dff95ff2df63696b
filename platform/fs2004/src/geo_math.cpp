// Geodesy on the stand-in's spherical Earth (see geo_math.h, geo_math_interface.h). Long double
// (the x87's 64-bit mantissa) keeps the 64-bit fixed-point positions exact enough that a
// position plus a vector and back agree to well below a millimetre.
#include "fs2004/geo_math.h"

#include <cmath>
#include <limits>

namespace rgw::fs9::geo {
namespace {

using Real = long double;
constexpr Real kTwoPi = 2 * static_cast<Real>(kPi);
constexpr Real k2Pow32 = 4294967296.0L;
constexpr Real k2Pow64 = k2Pow32 * k2Pow32;
// Lower bound for the cosines that the conversions divide by, so that a pole gives a huge but
// finite result.
constexpr Real kMinCosine = 1e-9L;

// Rounds to the nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3). Values
// outside 64 bits stop at the limits, since llround has no defined result for them.
int64_t Saturate(Real value) {
  if (!(value == value)) return 0;  // NaN
  constexpr Real kMax = 9223372036854775807.0L;
  if (value >= kMax) return std::numeric_limits<int64_t>::max();
  if (value <= -kMax) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::llround(value));
}

// The difference of two longitudes as the signed short way round.
int64_t LongitudeDifference(int64_t to, int64_t from) {
  // The subtraction wraps at one turn: from 170 degrees east to 170 degrees west is -340 degrees,
  // which wraps to +20. Unsigned arithmetic makes the wrap well defined.
  return static_cast<int64_t>(static_cast<uint64_t>(to) - static_cast<uint64_t>(from));
}

int64_t WrappingAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

Real LatitudeCosine(int64_t latitude) {
  Real c = std::cos(static_cast<Real>(LatitudeRadians(latitude)));
  return c < kMinCosine ? kMinCosine : c;
}

// Matrices as m[i][j] = world component i of the image of object axis j.
struct Matrix {
  Real m[3][3];
};

// The product applies b first and then a. The result has to start at zero because the terms are
// summed into it.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) out.m[i][j] += a.m[i][k] * b.m[k][j];
  return out;
}

// Angles from half a turn up come out negative: 0x40000000 is a quarter turn, 0xC0000000 read as
// signed is minus a quarter.
Real SignedTurnRadians(int32_t angle) { return static_cast<Real>(angle) * kTwoPi / k2Pow32; }

}  // namespace

double LatitudeRadians(int64_t latitude) {
  // The fixed-point metres are taken as a share of the quarter meridian: half of it gives 45
  // degrees.
  return static_cast<double>(static_cast<Real>(latitude) / k2Pow32 *
                             (static_cast<Real>(kPi) / 2) / kMeridianQuadrant);
}

double LongitudeRadians(int64_t longitude) {
  return static_cast<double>(static_cast<Real>(longitude) / k2Pow64 * kTwoPi);
}

double AltitudeMetres(int64_t altitude) {
  return static_cast<double>(static_cast<Real>(altitude) / k2Pow32);
}

int64_t LatitudeFromRadians(double radians) {
  return Saturate(static_cast<Real>(radians) / (static_cast<Real>(kPi) / 2) * kMeridianQuadrant *
                  k2Pow32);
}

int64_t LongitudeFromRadians(double radians) {
  Real turns = static_cast<Real>(radians) / kTwoPi;
  // For example, 270 degrees is 0.75 turns; floor(1.25) is 1, which leaves -0.25 turns, or -2^62
  // units.
  turns -= std::floor(turns + 0.5L);  // into [-0.5, 0.5)
  Real units = turns * k2Pow64;
  // If rounding leaves exactly half a turn, its 2^63 units do not fit a signed number; -2^63 is
  // the same meridian.
  if (units >= k2Pow64 / 2) units -= k2Pow64;
  return Saturate(units);
}

int64_t FixedFromMetres(double metres) { return Saturate(static_cast<Real>(metres) * k2Pow32); }

WorldPosition PositionFromDegrees(double latitude, double longitude, double altitude_m) {
  return {LatitudeFromRadians(latitude * kPi / 180), LongitudeFromRadians(longitude * kPi / 180),
          FixedFromMetres(altitude_m)};
}

// Only the low 16 bits of the angle count, so whole turns drop out. The scale must not exceed
// 32767, or the sine of a quarter turn would not fit its 16 bits. Either output may be null.
void SineCosine(uint32_t angle16, int16_t* sine, int16_t* cosine) {
  Real radians = static_cast<Real>(angle16 & 0xFFFF) * kTwoPi / 65536;
  if (sine) *sine = static_cast<int16_t>(std::lround(std::sin(radians) * kUnitScale));
  if (cosine) *cosine = static_cast<int16_t>(std::lround(std::cos(radians) * kUnitScale));
}

// Turns a forward and right vector by a heading into north and east. At 0x4000, a quarter turn,
// forward becomes east and right becomes south.
void TurnVector(uint32_t angle16, int64_t forward, int64_t right, int64_t* north, int64_t* east) {
  int16_t s = 0;
  int16_t c = 0;
  SineCosine(angle16, &s, &c);
  // (a x p + b x q) >> 15 exactly: split a and b into a high part and 15 low bits, so that no
  // product leaves 64 bits unless the result itself does (then it wraps).
  auto turn = [](int64_t a, int32_t p, int64_t b, int32_t q) {
    // For example, 100000 splits into 3 x 32768 + 1696. The high part's factor 32768 cancels the
    // final shift, so its product is added unshifted. A negative number splits the same way: -1 is
    // -1 x 32768 + 32767.
    int64_t a_high = a >> 15, b_high = b >> 15;
    int64_t a_low = a & 0x7FFF, b_low = b & 0x7FFF;
    uint64_t high = static_cast<uint64_t>(a_high) * static_cast<uint64_t>(int64_t{p}) +
                    static_cast<uint64_t>(b_high) * static_cast<uint64_t>(int64_t{q});
    // Both low products are summed before the one shift, so the result is rounded down once and
    // not twice.
    int64_t low = (a_low * p + b_low * q) >> 15;
    return static_cast<int64_t>(high + static_cast<uint64_t>(low));
  };
  if (north) *north = turn(forward, c, right, -s);
  if (east) *east = turn(forward, s, right, c);
}

// With 16 fraction bits an input of 65536 is one metre. The parallel shrinks with the cosine of
// the latitude, so at 60 degrees a metre spans twice the longitude it does at the equator.
int64_t EastToLongitude(int64_t east, int fraction_bits, int64_t at_latitude) {
  Real metres = std::ldexp(static_cast<Real>(east), -fraction_bits);
  return Saturate(metres * k2Pow64 / (static_cast<Real>(kCircumference) * LatitudeCosine(at_latitude)));
}

int32_t LongitudeToDistance(int32_t longitude_units, int64_t at_latitude) {
  // Here the cosine is only a factor, so it needs no lower bound. The result drops its fraction
  // towards zero: -0.9 m gives 0.
  Real metres = static_cast<Real>(longitude_units) * kCircumference *
                std::cos(static_cast<Real>(LatitudeRadians(at_latitude))) / k2Pow32;
  return static_cast<int32_t>(std::trunc(metres));
}

void DistanceAndBearing(const WorldPosition& from, const WorldPosition& to, double* distance,
                        double* bearing) {
  // The haversine form keeps short distances accurate, where the plain arc cosine of a number near
  // 1 would lose most digits.
  Real phi1 = LatitudeRadians(from.latitude);
  Real phi2 = LatitudeRadians(to.latitude);
  Real dlambda = LongitudeRadians(LongitudeDifference(to.longitude, from.longitude));
  Real dphi = LatitudeRadians(to.latitude - from.latitude);
  Real sin_dphi = std::sin(dphi / 2), sin_dlambda = std::sin(dlambda / 2);
  Real a = sin_dphi * sin_dphi + std::cos(phi1) * std::cos(phi2) * sin_dlambda * sin_dlambda;
  // Rounding can lift the value just above 1 for opposite points, and the arc sine would then be
  // NaN.
  if (a > 1) a = 1;
  if (distance) *distance = static_cast<double>(2 * static_cast<Real>(kEarthRadius) * std::asin(std::sqrt(a)));
  if (bearing) {
    Real y = std::sin(dlambda) * std::cos(phi2);
    Real x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dlambda);
    Real b = (x == 0 && y == 0) ? 0 : std::atan2(y, x);
    // Brings the bearing into one turn from 0: -90 degrees becomes 270. A tiny negative angle can
    // round to a full turn after the addition, which the next test sets back to 0.
    if (b < 0) b += kTwoPi;
    if (b >= kTwoPi) b -= kTwoPi;
    *bearing = static_cast<double>(b);
  }
}

// The vector is x east, y up, z north, in metres. East is scaled at the origin's latitude, the
// same as in PositionPlusVector, which is what lets the two undo each other.
Vector3 VectorBetween(const WorldPosition& position, const WorldPosition& origin) {
  Real dlon = static_cast<Real>(LongitudeDifference(position.longitude, origin.longitude));
  Real east = dlon / k2Pow64 * kCircumference * LatitudeCosine(origin.latitude);
  Real north = static_cast<Real>(position.latitude - origin.latitude) / k2Pow32;
  Real up = static_cast<Real>(position.altitude - origin.altitude) / k2Pow32;
  return {static_cast<double>(east), static_cast<double>(up), static_cast<double>(north)};
}

WorldPosition PositionPlusVector(const WorldPosition& base, const Vector3& v) {
  Real dlon = static_cast<Real>(v.x) * k2Pow64 /
              (static_cast<Real>(kCircumference) * LatitudeCosine(base.latitude));
  return {WrappingAdd(base.latitude, FixedFromMetres(v.z)), WrappingAdd(base.longitude, Saturate(dlon)),
          WrappingAdd(base.altitude, FixedFromMetres(v.y))};
}

RotationTable MakeRotationTable(const Attitude& attitude) {
  Real h = SignedTurnRadians(static_cast<int32_t>(attitude.heading));
  Real p = SignedTurnRadians(attitude.pitch);
  Real b = SignedTurnRadians(attitude.bank);
  Real ch = std::cos(h), sh = std::sin(h), cp = std::cos(p), sp = std::sin(p);
  Real cb = std::cos(b), sb = std::sin(b);
  // Columns are the images of right, up, forward.
  Matrix heading{{{ch, 0, sh}, {0, 1, 0}, {-sh, 0, ch}}};
  Matrix pitch{{{1, 0, 0}, {0, cp, sp}, {0, -sp, cp}}};
  Matrix bank{{{cb, sb, 0}, {-sb, cb, 0}, {0, 0, 1}}};
  // Bank is applied first, then pitch, then heading. With a heading of a quarter turn alone, the
  // forward column becomes (1, 0, 0), which is east.
  Matrix m = Multiply(heading, Multiply(pitch, bank));
  RotationTable table{};
  // Each object axis takes four places in the table: right from 0, up from 4, forward from 8. The
  // fourth place of each stays 0, and so do 12 to 14.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) table.r[4 * j + i] = static_cast<double>(m.m[i][j]);
  table.r[15] = 1;
  return table;
}

Vector3 Rotate(const RotationTable& t, const Vector3& v) {
  double in[3] = {v.x, v.y, v.z};
  double out[3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i] += t.r[4 * j + i] * in[j];
  return {out[0], out[1], out[2]};
}

// Unlike SignedTurnRadians this reads the angle as 0 to one turn: 0xC0000000 gives 270 degrees,
// not -90.
double TurnRadians(uint32_t angle) {
  return static_cast<double>(static_cast<Real>(angle) * kTwoPi / k2Pow32);
}

uint32_t TurnFromRadians(double radians) {
  Real turns = static_cast<Real>(radians) / kTwoPi;
  turns -= std::floor(turns);
  // A fraction just below one turn can round up to 2^32. The step through 64 bits lets that wrap
  // to 0, the same angle.
  return static_cast<uint32_t>(static_cast<uint64_t>(std::llround(turns * k2Pow32)));
}

// The bounds may come in either order and both can be drawn. The 32-bit state is scaled by the
// span instead of using a remainder: for 1 to 6 the span is 6, and a state of 0x80000000 gives 3,
// so the result is 4. The 64-bit span also holds the full range of 2^32 values.
int32_t RandomSource::InRange(int32_t a, int32_t b) {
  int64_t lo = a < b ? a : b;
  int64_t hi = a < b ? b : a;
  state_ = state_ * 1664525u + 1013904223u;
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  return static_cast<int32_t>(lo + static_cast<int64_t>((uint64_t{state_} * span) >> 32));
}

}  // namespace rgw::fs9::geo
