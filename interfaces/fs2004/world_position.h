// World positions and poses as the simulator's modules hand them around: a `WorldPosition` is
// three signed 64-bit fixed-point numbers (32 integer and 32 fraction bits), a pose adds the
// attitude as three 32-bit turn angles (2^32 = one turn).
//
// Units (one Earth model for the whole stand-in, see geo_math_interface.h):
// - latitude: metres north of the equator along the meridian; 90 degrees = 10001750 m;
// - longitude: an angle, 2^64 = one turn (the integer half counts 2^-32 turns), signed so that
//   east of the zero meridian is positive;
// - altitude: metres above sea level.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw::fs9 {

struct WorldPosition {
  int64_t latitude;
  int64_t longitude;
  int64_t altitude;
};
static_assert(offsetof(WorldPosition, latitude) == 0);
static_assert(offsetof(WorldPosition, longitude) == 8);
static_assert(offsetof(WorldPosition, altitude) == 16);
static_assert(sizeof(WorldPosition) == 24);

// Pitch (positive = nose up), bank (positive = right wing down) and heading (0 = north,
// clockwise), each a 32-bit turn angle; 16-bit angles are the high halves.
struct Attitude {
  int32_t pitch;
  int32_t bank;
  uint32_t heading;
};
static_assert(offsetof(Attitude, pitch) == 0);
static_assert(offsetof(Attitude, bank) == 4);
static_assert(offsetof(Attitude, heading) == 8);
static_assert(sizeof(Attitude) == 12);

// The 36-byte position and attitude block (the user aircraft's at simulation state 0x560);
// 4-byte aligned, as the simulator lays it out inside its records.
#pragma pack(push, 4)
struct PoseBlock {
  WorldPosition position;
  Attitude attitude;
};
#pragma pack(pop)
static_assert(offsetof(PoseBlock, position) == 0);
static_assert(offsetof(PoseBlock, attitude) == 24);
static_assert(sizeof(PoseBlock) == 36);

// Whole metres (or whole units) as a 32.32 fixed-point number.
constexpr int64_t FixedFromUnits(int64_t units) {
  return static_cast<int64_t>(static_cast<uint64_t>(units) << 32);
}

}  // namespace rgw::fs9
