// Offsets of world positions (three signed 64-bit numbers with 32 fraction bits: latitude,
// longitude, altitude) by a distance along a 16-bit heading, as both cores compute them. The
// simulator's part is handed in as `ops`:
//   ops.SineCosine(heading16, int16_t* sine, int16_t* cosine)  signed 16-bit fractions
//   ops.EastToLongitude(int64_t east, const Position& at) -> the longitude difference of that
//                                                           east distance at that latitude
//   ops.GroundAltitude(int32_t altitude, const Position& at) -> the altitude above ground at
//                                                           that position (altitude is 16.16)
// Distances are whole units, altitudes 16.16; north = (cosine x distance) << 17, east likewise.
#pragma once

#include <cstdint>

namespace rgw::coreui {

constexpr uint32_t kOffsetAboveGround = 4;
constexpr uint32_t kOffsetAbsoluteAltitude = 8;    // from the user aircraft only
constexpr uint32_t kOffsetAbsoluteHeading = 0x40;  // from the user aircraft only

inline int64_t ShiftedAltitude(int32_t altitude) {
  return static_cast<int64_t>(static_cast<uint64_t>(int64_t{altitude}) << 16);
}

template <class Ops, class Position>
void MoveHorizontally(Ops& ops, int32_t distance, uint32_t heading, const Position& base,
                      Position* out) {
  int16_t sine = 0;
  int16_t cosine = 0;
  ops.SineCosine(heading & 0xFFFF, &sine, &cosine);
  const int64_t north = static_cast<int64_t>(static_cast<uint64_t>(int64_t{cosine} * distance) << 17);
  const int64_t east = static_cast<int64_t>(static_cast<uint64_t>(int64_t{sine} * distance) << 17);
  out->latitude = base.latitude + north;
  out->longitude = ops.EastToLongitude(east, *out) + base.longitude;
}

// From a base position; flag 4: the altitude is above the ground at the new position.
template <class Ops, class Position>
void OffsetFromBase(Ops& ops, int32_t distance, uint32_t heading, int32_t altitude,
                    const Position& base, Position* out, uint32_t flags) {
  const Position from = base;  // out may be base
  MoveHorizontally(ops, distance, heading, from, out);
  out->altitude = (flags & kOffsetAboveGround) ? ops.GroundAltitude(altitude, *out)
                                               : ShiftedAltitude(altitude);
}

// From the user aircraft: unless flag 0x40, the heading is relative to the aircraft's nose;
// flag 8 takes the altitude as absolute, else flag 4 as above ground, else as above the
// aircraft.
template <class Ops, class Position>
void OffsetFromAircraft(Ops& ops, int32_t distance, uint32_t heading, int32_t altitude,
                        const Position& user, uint16_t userHeading, Position* out,
                        uint32_t flags) {
  if (!(flags & kOffsetAbsoluteHeading)) heading += userHeading;
  MoveHorizontally(ops, distance, heading, user, out);
  if (flags & kOffsetAbsoluteAltitude)
    out->altitude = ShiftedAltitude(altitude);
  else if (flags & kOffsetAboveGround)
    out->altitude = ops.GroundAltitude(altitude, *out);
  else
    out->altitude = int64_t{altitude} * 65536 + user.altitude;
}

}  // namespace rgw::coreui
