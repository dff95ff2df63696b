// Modules 0x19 `UserAircraftModule` and 0x17 `AircraftListModule` as our modules reach them:
// the user aircraft object (its entry table, its per-frame entry word that hooks chain on, its
// simulation data) and its info object (folder, title and name texts).
//
// Objects: the first word points to the entry table; entry k is the word at table + 4k and is
// called __stdcall with the object as its first argument (then the arguments listed).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fs2004/module_records.h"
#include "fs2004/world_position.h"

namespace rgw::fs9 {

namespace simstate {
// u32 in the simulation-state block: the simulator's current user object (the user aircraft
// object below, which is also a scenery object with a kind word at byte 32), 0 without a flight.
inline constexpr uint32_t kCurrentUserObject = 0x1F00;
}  // namespace simstate

namespace aircraft {

struct AircraftObject;
struct AircraftInfo;

// The per-frame entry: (object, a, b) -> result. The simulator calls the word at byte 0x3C of
// the user aircraft object once every tick, before the callbacks, with (object, 1, 0).
using FrameEntryFn = uint32_t(RGW_FS9_ENTRY*)(AircraftObject* object, uint32_t a, uint32_t b);

struct AircraftObject {
  const void* const* Table;  // @0 the entry table
  uint8_t reserved4[28];
  uint16_t Kind;             // @32 scenery-object kind of the user aircraft (1)
  uint16_t reserved34;
  uint8_t reserved36[24];
  FrameEntryFn FrameEntry;   // @0x3C
};
static_assert(offsetof(AircraftObject, Table) == 0);
static_assert(offsetof(AircraftObject, Kind) == 32);
static_assert(offsetof(AircraftObject, FrameEntry) == 0x3C);
static_assert(sizeof(AircraftObject) == 0x40);

inline constexpr uint16_t kUserAircraftKind = 1;

// Entries of the user aircraft object:
//   6  SetProperty(object, group, id, value) -> 1 known, 0 not: group 55 / id 63 sets the
//      heading to `value`, a 32-bit turn angle; other pairs are only recorded
//   8  SetPose(object, const WorldPosition*, const Attitude*, a, b) -> 0: puts the aircraft
//      there (simulation state and simulation data); a and b are recorded (callers pass 1, 0)
//   14 SimulationData(object) -> the object's simulation data, or 0 for a stale object
//   15 Info(object) -> the aircraft's info object
inline constexpr uint32_t kEntrySetProperty = 6;
inline constexpr uint32_t kEntrySetPose = 8;
inline constexpr uint32_t kEntrySimulationData = 14;
inline constexpr uint32_t kEntryInfo = 15;
inline constexpr uint32_t kObjectEntries = 16;
inline constexpr uint32_t kPropertyGroupAttitude = 55;
inline constexpr uint32_t kPropertyHeading = 63;
using SetPropertyFn = int32_t(RGW_FS9_ENTRY*)(AircraftObject*, uint32_t group, uint32_t id,
                                              uint32_t value);
using SetPoseFn = int32_t(RGW_FS9_ENTRY*)(AircraftObject*, const WorldPosition* position,
                                          const Attitude* attitude, uint32_t a, uint32_t b);
using SimulationDataFn = uint8_t*(RGW_FS9_ENTRY*)(AircraftObject*);
using InfoFn = AircraftInfo*(RGW_FS9_ENTRY*)(AircraftObject*);

// Entry 18 of the info object: Text(info, which, buffer, size) -> 1 when the text was written
// (NUL-terminated, cut to size - 1 bytes), 0 for a null buffer, size 0, an unknown selector or
// a stale object. which: 1 the aircraft's folder (absolute, no trailing backslash), 2 its
// title, 4 its name (260 bytes are enough).
inline constexpr uint32_t kEntryText = 18;
inline constexpr uint32_t kInfoEntries = 19;
inline constexpr uint32_t kTextFolder = 1;
inline constexpr uint32_t kTextTitle = 2;
inline constexpr uint32_t kTextName = 4;
using TextFn = int32_t(RGW_FS9_ENTRY*)(AircraftInfo*, uint32_t which, char* buffer,
                                       uint32_t size);

struct AircraftInfo {
  const void* const* Table;  // @0
};
static_assert(offsetof(AircraftInfo, Table) == 0);

template <class Fn, class Object>
Fn ObjectEntry(const Object* object, uint32_t k) {
  return reinterpret_cast<Fn>(const_cast<void*>(object->Table[k]));
}

// The simulation data of the user aircraft (entry 14, and module 0x19 +24): byte offsets.
// The reals are what the simulator's own per-frame entry moves the aircraft by: when a module
// changed them since the simulator last wrote them, the aircraft's position and heading follow
// them at the next own per-frame call.
inline constexpr uint32_t kOnGround = 127;         // u8, nonzero while on the ground
inline constexpr uint32_t kLatitudeReal = 402;     // f64, latitude in radians
inline constexpr uint32_t kLongitudeReal = 410;    // f64, longitude in radians
inline constexpr uint32_t kAltitudeReal = 418;     // f64, altitude in metres
inline constexpr uint32_t kHeadingReal = 1332;     // f64, heading in radians (clockwise)
inline constexpr uint32_t kEngineCount = 1400;     // u32, number of engine records
inline constexpr uint32_t kEngineRecords = 1408;   // f64 each: the engine's 0..1 fraction
inline constexpr uint32_t kMaxEngines = 8;
inline constexpr uint32_t kSimulationDataSize = 2048;

}  // namespace aircraft

namespace useraircraft {
// Module 0x19: +24 SimulationData() -> the user aircraft's simulation data or 0;
// +112 UserAircraft() -> the user aircraft object or 0 (no flight loaded).
inline constexpr uint32_t kSimulationData = 24;
inline constexpr uint32_t kUserAircraft = 112;
using SimulationDataFn = uint8_t*(RGW_FS9_ENTRY*)();
using UserAircraftFn = aircraft::AircraftObject*(RGW_FS9_ENTRY*)();
inline constexpr uint32_t kUserAircraftSize = 128;
}  // namespace useraircraft

namespace aircraftlist {
// Module 0x17: +68 Aircraft() -> the info object of the user aircraft, or 0.
inline constexpr uint32_t kAircraft = 68;
using AircraftFn = aircraft::AircraftInfo*(RGW_FS9_ENTRY*)();
inline constexpr uint32_t kAircraftListSize = 128;
}  // namespace aircraftlist

}  // namespace rgw::fs9
