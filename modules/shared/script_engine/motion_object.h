// The records that script move instructions share with the animated scenery objects: the
// 36-byte pose block, the object record's fields the core reads and writes, and the 144-byte
// `MotionObject` kept for every registered record. The layouts are fixed by the modules that
// own the records, so every offset is checked here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fs2004/world_position.h"

namespace neskcore {

#pragma pack(push, 4)

// Position (32.32 fixed point) and attitude (32-bit turn angles), 36 bytes.
using rgw::fs9::PoseBlock;

// The head of a module's object record, as far as the core touches it.
struct ObjectRecord {
  uint32_t drawData;  // offset from the record until first registered, then an address
  uint32_t range;     // half-size of the proximity square
  uint32_t flags;
  uint32_t reserved;
  PoseBlock pose;
};
static_assert(offsetof(ObjectRecord, drawData) == 0);
static_assert(offsetof(ObjectRecord, range) == 4);
static_assert(offsetof(ObjectRecord, flags) == 8);
static_assert(offsetof(ObjectRecord, pose) == 16);
static_assert(sizeof(ObjectRecord) == 52);

// Motion flags of a `MotionObject`.
constexpr uint32_t kMotionMoving = 1u << 2;
constexpr uint32_t kMotionFollow = 1u << 3;
constexpr uint32_t kMotionAttached = 1u << 4;
constexpr uint32_t kMotionPitch = 1u << 5;
constexpr uint32_t kMotionBank = 1u << 6;
constexpr uint32_t kMotionHeading = 1u << 7;
constexpr uint32_t kMotionTurn = 1u << 8;

struct MotionObject {
  ObjectRecord* record;  // the key
  uint32_t callback;     // function word read (and filled) by script op 47
  uint32_t flags;
  const void* script;  // thread key, 0 = none
  void* sound;
  int32_t startTime;  // motion clock at the start; after a move the overshoot
  int32_t duration;
  PoseBlock from;
  PoseBlock to;  // during a turn the two halves of to.latitude hold the bank timing
  PoseBlock base;
  int32_t radius;  // turn radius, or speed of a follow move
  uint32_t mode;
};
static_assert(offsetof(MotionObject, record) == 0);
static_assert(offsetof(MotionObject, callback) == 4);
static_assert(offsetof(MotionObject, flags) == 8);
static_assert(offsetof(MotionObject, script) == 12);
static_assert(offsetof(MotionObject, sound) == 16);
static_assert(offsetof(MotionObject, startTime) == 20);
static_assert(offsetof(MotionObject, duration) == 24);
static_assert(offsetof(MotionObject, from) == 28);
static_assert(offsetof(MotionObject, to) == 64);
static_assert(offsetof(MotionObject, base) == 100);
static_assert(offsetof(MotionObject, radius) == 136);
static_assert(offsetof(MotionObject, mode) == 140);
static_assert(sizeof(MotionObject) == 144);

#pragma pack(pop)

}  // namespace neskcore
