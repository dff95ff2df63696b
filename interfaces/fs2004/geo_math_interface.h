// Module 0x14 `GeoMathModule`, the simulator's geodesy, as our modules call it: the entries at
// their byte offsets below the module's `Linkage`, their argument orders and units.
//
// Earth model: a sphere whose meridian quadrant is 10001750 m, so that a latitude of 90 degrees
// is 10001750 m (world_position.h) and the circumference is 40007000 m; its radius is
// 40007000 / (2 pi) = 6367311.8 m. One longitude integer unit (2^-32 turn) spans
// 40007000 / 2^32 m = 9.315 mm times the cosine of the latitude: 107.355 units per metre at the
// equator, 1 / cos(latitude) times that elsewhere.
//
// Vectors are three doubles in metres. In the world frame x = east, y = up, z = north, in the
// local tangent plane of the position they are taken at. In an object's own frame x = right,
// y = up, z = forward; a rotation table turns object-frame vectors into world-frame ones.
// Vectors between positions and positions plus vectors use the local tangent plane at the
// origin position (east = longitude difference x radius x cos(origin latitude), north = the
// latitude difference, up = the altitude difference), so the two are exact inverses. Distance
// and bearing (+96) are those of the great circle (horizontal only).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fs2004/module_records.h"
#include "fs2004/world_position.h"

namespace rgw::fs9::geo {

inline constexpr double kMeridianQuadrant = 10001750.0;  // metres from the equator to a pole
inline constexpr double kCircumference = 4 * kMeridianQuadrant;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kEarthRadius = kCircumference / (2 * kPi);
inline constexpr int32_t kUnitScale = 0x7FFF;  // sine and cosine are scaled by this

struct Vector3 {
  double x;
  double y;
  double z;
};
static_assert(offsetof(Vector3, x) == 0);
static_assert(offsetof(Vector3, y) == 8);
static_assert(offsetof(Vector3, z) == 16);
static_assert(sizeof(Vector3) == 24);

// r[4 j + i] = world component i (x east, y up, z north) of object axis j (0 right, 1 up,
// 2 forward); r[3], r[7], r[11], r[12], r[13], r[14] are 0 and r[15] is 1.
struct RotationTable {
  double r[16];
};
static_assert(sizeof(RotationTable) == 128);

// +40 SineCosine(angle, sine out, cosine out) -> 0: the low 16 bits of `angle` are a 16-bit
// turn angle (65536 = one turn, 0 = north, clockwise); sine and cosine are scaled by 0x7FFF and
// rounded (sine of 0x4000 = 32767, cosine of 0x8000 = -32767).
inline constexpr uint32_t kSineCosine = 40;
using SineCosineFn = int32_t(RGW_FS9_ENTRY*)(uint32_t angle, int16_t* sine, int16_t* cosine);

// +44 TurnVector(angle, forward, right, north out, east out) -> 0: turns the vector (forward,
// right) by the 16-bit heading `angle` with the sine s and cosine c of +40:
//   north = (forward x c - right x s) >> 15,  east = (forward x s + right x c) >> 15
// (exact, arithmetic shift); the outputs carry the inputs' unit and fraction bits.
inline constexpr uint32_t kTurnVector = 44;
using TurnVectorFn = int32_t(RGW_FS9_ENTRY*)(uint32_t angle, int64_t forward, int64_t right,
                                             int64_t* north, int64_t* east);

// +56 EastToLongitude16(east, at, longitude out) -> 0: an east distance in 1/65536 metres
// (48.16 fixed point) at the latitude of `at` -> the longitude difference as a 64-bit longitude
// (2^64 = one turn). Also gives a per-unit scale: for the value 20, out is the longitude
// difference of 20/65536 m, so 2 x (sine scaled 0x7FFF) x out is nearly 20 m times the sine.
// +60 EastToLongitude32(east, at, longitude out) -> 0: the same for an east distance in 32.32
// fixed-point metres (the world-position scale).
// +64 LongitudeToDistance(longitude difference, at) -> metres: a difference of 32-bit longitude
// integer units (2^32 = one turn, the high halves of two longitudes) at the latitude of `at`
// -> the east distance in whole metres, truncated toward zero, sign kept.
// Near the poles the cosine is taken as at least 1e-9; results beyond 64 bits saturate.
inline constexpr uint32_t kEastToLongitude16 = 56;
inline constexpr uint32_t kEastToLongitude32 = 60;
inline constexpr uint32_t kLongitudeToDistance = 64;
using EastToLongitudeFn = int32_t(RGW_FS9_ENTRY*)(int64_t east, const WorldPosition* at,
                                                  int64_t* longitude);
using LongitudeToDistanceFn = int32_t(RGW_FS9_ENTRY*)(int32_t longitude_units,
                                                      const WorldPosition* at);

// +96 DistanceAndBearing(from, to, distance out, bearing out) -> 0: great-circle distance in
// metres and the initial bearing from `from` to `to` in radians, 0 = north, clockwise, in
// [0, 2 pi). Either output may be null.
inline constexpr uint32_t kDistanceAndBearing = 96;
using DistanceAndBearingFn = int32_t(RGW_FS9_ENTRY*)(const WorldPosition* from,
                                                     const WorldPosition* to, double* distance,
                                                     double* bearing);

// +100 UserObjectNumber() -> the simulator's number of the current user object (a value that
// tests set; 0 at start).
inline constexpr uint32_t kUserObjectNumber = 100;
using UserObjectNumberFn = uint32_t(RGW_FS9_ENTRY*)();

// +180 VectorBetween(position, origin, vector out) -> 0: position - origin in the tangent plane
// of origin (x east, y up, z north, metres).
inline constexpr uint32_t kVectorBetween = 180;
using VectorBetweenFn = int32_t(RGW_FS9_ENTRY*)(const WorldPosition* position,
                                                const WorldPosition* origin, Vector3* out);

// +208 PositionPlusVector(base, vector, out) -> 0: base moved by a world-frame vector (tangent
// plane of base); out may be base.
inline constexpr uint32_t kPositionPlusVector = 208;
using PositionPlusVectorFn = int32_t(RGW_FS9_ENTRY*)(const WorldPosition* base,
                                                     const Vector3* vector, WorldPosition* out);

// +240 MakeRotationTable(attitude, table out) -> 0: the table of an object with this attitude
// (heading turns about up, clockwise from north; pitch raises the nose; bank lowers the right
// wing): world = heading x pitch x bank applied to the object-frame vector.
inline constexpr uint32_t kMakeRotationTable = 240;
using MakeRotationTableFn = int32_t(RGW_FS9_ENTRY*)(const Attitude* attitude,
                                                    RotationTable* table);

// +252 Rotate(table, vector, out) -> 0: out_i = sum over j of r[4 j + i] x vector_j (object
// frame to world frame); out may be vector.
inline constexpr uint32_t kRotate = 252;
using RotateFn = int32_t(RGW_FS9_ENTRY*)(const RotationTable* table, const Vector3* vector,
                                         Vector3* out);

// +380 RandomInRange(a, b) -> a pseudo-random integer in [min(a, b), max(a, b)], from a
// deterministic generator whose seed tests set (scenery and scripts call it with (0, x)).
inline constexpr uint32_t kRandomInRange = 380;
using RandomInRangeFn = int32_t(RGW_FS9_ENTRY*)(int32_t a, int32_t b);

inline constexpr uint32_t kGeoMathSize = 512;  // bytes of the `Linkage` record

}  // namespace rgw::fs9::geo
