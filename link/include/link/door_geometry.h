// DoorGeometry: the first 92 bytes of NeskChor's door profile block, as the configuration
// tool writes them over the data channel for a live preview. One layout for both sides: the
// simulator module's block and the desktop geometry library include this header. Little-endian;
// points are 32-bit reals (x lateral, y longitudinal, z height, angle in degrees).
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw {

#pragma pack(push, 1)
struct DoorGeometry {
  char type[4];            // the aircraft type code, no terminator
  std::uint16_t mask;      // presence: 0x01 Door1 ... 0x20 Rear, 0x40 NoseGear
  std::uint16_t state;     // state word of the block
  float door1[4];          // x, y, z, angle
  float door2[3];
  float door3[3];
  float door4[4];          // x, y, z, angle
  float front[3];
  float rear[3];
  float noseGear;          // the nose gear's y
};
#pragma pack(pop)

static_assert(offsetof(DoorGeometry, type) == 0);
static_assert(offsetof(DoorGeometry, mask) == 4);
static_assert(offsetof(DoorGeometry, state) == 6);
static_assert(offsetof(DoorGeometry, door1) == 8);
static_assert(offsetof(DoorGeometry, door2) == 24);
static_assert(offsetof(DoorGeometry, door3) == 36);
static_assert(offsetof(DoorGeometry, door4) == 48);
static_assert(offsetof(DoorGeometry, front) == 64);
static_assert(offsetof(DoorGeometry, rear) == 76);
static_assert(offsetof(DoorGeometry, noseGear) == 88);
static_assert(sizeof(DoorGeometry) == 92);

constexpr std::size_t kDoorGeometrySize = sizeof(DoorGeometry);

}  // namespace rgw
