// Module 3 `SimEventModule` (notifications to the simulator), module 0x1C `FacilityModule`
// (the environment at a position) and module 0x0F (imported, never called), as our modules
// reach them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fs2004/module_records.h"
#include "fs2004/world_position.h"

namespace rgw::fs9 {

namespace simevent {
// +40 Notify(event, a, b) -> 0: tells the simulator that something changed; (0x10020, 0, 1)
// after a module changed the user aircraft's heading. The stand-in records every call.
inline constexpr uint32_t kNotify = 40;
inline constexpr uint32_t kEventHeadingChanged = 0x10020;
using NotifyFn = int32_t(RGW_FS9_ENTRY*)(uint32_t event, uint32_t a, uint32_t b);
inline constexpr uint32_t kSimEventSize = 64;
}  // namespace simevent

namespace facility {

// A sub-record of the environment record: 64 bytes whose fields belong to the simulator; the
// stand-in's tests fill them. Sub-record 56's real at byte 8 varies with altitude (below).
inline constexpr uint32_t kSubRecordSize = 64;
struct SubRecord {
  uint8_t bytes[kSubRecordSize];
};

// The environment record: pointers to three optional sub-records (0 = missing) at bytes 48,
// 52 and 56; the rest is the simulator's.
struct EnvironmentRecord {
  uint8_t reserved[48];
  SubRecord* sub48;  // @48
  SubRecord* sub52;  // @52
  SubRecord* sub56;  // @56
  uint8_t reserved60[4];
};
static_assert(offsetof(EnvironmentRecord, sub48) == 48);
static_assert(offsetof(EnvironmentRecord, sub52) == 52);
static_assert(offsetof(EnvironmentRecord, sub56) == 56);
static_assert(sizeof(EnvironmentRecord) == 64);

// Mask bits: which sub-records a query asks for (a sub-record also stays 0 when the stand-in
// has none set). 0x04 asks for nothing more in the stand-in.
inline constexpr uint32_t kMaskSub48 = 0x01;
inline constexpr uint32_t kMaskSub52 = 0x02;
inline constexpr uint32_t kMaskSub56 = 0x10;

// Sub-record 56: f32 at byte 8 = base + lapse x altitude in metres (of the queried position).
inline constexpr uint32_t kSub56AltitudeValue = 8;

// +28 Environment(position, mask) -> the environment record at that position (never 0; one
// record, overwritten by the next query). A null position counts as the origin.
inline constexpr uint32_t kEnvironment = 28;
using EnvironmentFn = const EnvironmentRecord*(RGW_FS9_ENTRY*)(const WorldPosition* position,
                                                               uint32_t mask);
inline constexpr uint32_t kFacilitySize = 64;

}  // namespace facility

namespace module0f {
// Module 0x0F: a `Linkage` with no entries; NeskChor imports it and never calls it.
inline constexpr uint32_t kModule0FSize = 64;
}  // namespace module0f

}  // namespace rgw::fs9
