// The stand-in's geodesy on its one Earth model (geo_math_interface.h): plain functions behind
// the entries of module 0x14, also used by the other stand-in modules and by tests to compute
// expected results.
#pragma once

#include <cstdint>

#include "fs2004/geo_math_interface.h"

namespace rgw::fs9::geo {

// Position fields as reals: latitude and longitude in radians, altitude in metres.
double LatitudeRadians(int64_t latitude);
double LongitudeRadians(int64_t longitude);
double AltitudeMetres(int64_t altitude);
int64_t LatitudeFromRadians(double radians);
int64_t LongitudeFromRadians(double radians);  // wrapped into the signed turn
int64_t FixedFromMetres(double metres);         // 32.32, saturating

// Degrees for tests and traces.
WorldPosition PositionFromDegrees(double latitude, double longitude, double altitude_m);

void SineCosine(uint32_t angle16, int16_t* sine, int16_t* cosine);
void TurnVector(uint32_t angle16, int64_t forward, int64_t right, int64_t* north, int64_t* east);

// Longitude difference (2^64 = one turn) of an east distance at a latitude, the distance given
// with `fraction_bits` fraction bits.
int64_t EastToLongitude(int64_t east, int fraction_bits, int64_t at_latitude);
int32_t LongitudeToDistance(int32_t longitude_units, int64_t at_latitude);

void DistanceAndBearing(const WorldPosition& from, const WorldPosition& to, double* distance,
                        double* bearing);
Vector3 VectorBetween(const WorldPosition& position, const WorldPosition& origin);
WorldPosition PositionPlusVector(const WorldPosition& base, const Vector3& vector);
RotationTable MakeRotationTable(const Attitude& attitude);
Vector3 Rotate(const RotationTable& table, const Vector3& vector);

// Angles: a 32-bit turn angle as radians in [0, 2 pi) and back.
double TurnRadians(uint32_t angle);
uint32_t TurnFromRadians(double radians);

// The deterministic generator of +380.
class RandomSource {
 public:
  void Seed(uint32_t seed) { state_ = seed; }
  int32_t InRange(int32_t a, int32_t b);

 private:
  uint32_t state_ = 0x1954;
};

}  // namespace rgw::fs9::geo
