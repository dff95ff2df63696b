// Animated scenery objects and proximity triggers: the list of registered object records, the
// scenery-processing callback that draws each object while the viewer is near it and carries
// out removals, and the motion tick that advances the motion clock and steps every scripted
// object's move (straight, turn, follow, attached), waking the object's script when a move is
// over. The records belong to the modules that register them; the core writes only their
// draw data word, flag bit 29, pose and motion parameters, and check them before every use: a
// record whose memory has gone (its module or scenery went) is taken off the list without
// another read or write.
#include "motion_objects.h"

#include <cstring>

#include "core/memory_guard.h"
#include "motion_object.h"
#include "positions.h"
#include "scripts.h"
#include "sim_imports.h"
#include "sounds.h"

namespace neskcore {
namespace {

namespace state = rgw::fs9::simstate;
using rgw::fs9::WorldPosition;

// Record flags.
constexpr uint32_t kRecordDrawDataAbsolute = 1u << 0;
constexpr uint32_t kRecordDoubledParameters = 1u << 3;
constexpr uint32_t kRecordNoParameters = 1u << 4;
constexpr uint32_t kRecordParameterSlots = 1u << 5;
constexpr uint32_t kRecordInRange = 1u << 29;

// Object flags.
constexpr uint32_t kObjectNotDrawn = 1u << 0;
constexpr uint32_t kObjectRemovalPending = 1u << 1;
constexpr uint32_t kMoveBits = kMotionMoving | kMotionFollow | kMotionAttached | kMotionPitch |
                               kMotionBank | kMotionHeading | kMotionTurn;

// User-relative pose options (`mode`).
constexpr uint32_t kModeRotateByUser = 1u << 1;
constexpr uint32_t kModeAboveGround = 1u << 2;
constexpr uint32_t kModeAbsoluteAltitude = 1u << 3;
constexpr uint32_t kModeAbsolutePitch = 1u << 4;
constexpr uint32_t kModeAbsoluteBank = 1u << 5;
constexpr uint32_t kModeAbsoluteHeading = 1u << 6;

// The motion tick cuts a frame's advance into steps of at most this many clock units.
constexpr int64_t kMaxStep = 0x6000;

// Byte offsets of the motion parameters in a record without parameter slots.
constexpr size_t kParameterOffsets[4] = {124, 126, 134, 140};
constexpr size_t kParameterSlotBase = 52;

// Sound request of `AddMotionObjectEx`.
struct SoundRequest {
  const char* name;
  int32_t range;
  int32_t volume;
  uint32_t flags;
};
static_assert(offsetof(SoundRequest, name) == 0);
static_assert(offsetof(SoundRequest, range) == 4);
static_assert(offsetof(SoundRequest, volume) == 8);
static_assert(offsetof(SoundRequest, flags) == 12);
static_assert(sizeof(SoundRequest) == 16);

sim::HostList objects = {0, sizeof(MotionObject), nullptr};
uint32_t scriptedObjects = 0;
bool removalPending = false;
uint32_t motionClock = 0;
bool proximityRegistered = false;
bool tickRegistered = false;

MotionObject* ObjectAt(uint32_t index) { return static_cast<MotionObject*>(objects.Data) + index; }

MotionObject* Find(const void* record) {
  if (!record || objects.Count == 0) return nullptr;
  return static_cast<MotionObject*>(sim::ListFind(&objects, &record, sizeof record));
}

// Whether the object's record can still be used; one that has gone is marked for removal at
// the next proximity call, as `RemoveMotionObject` would.
bool RecordLive(MotionObject& object) {
  if (rgw::MemoryWritable(object.record, sizeof(ObjectRecord))) return true;
  object.flags = (object.flags & ~kMoveBits) | kObjectRemovalPending;
  removalPending = true;
  return false;
}

template <class T>
T StateField(const uint8_t* block, size_t offset) {
  T value{};
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

// Wrapping arithmetic on the 64-bit coordinates and 32-bit angles (no signed overflow).
int64_t Add64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t Sub64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int64_t Mul64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
// a / b for b > 0, without the one overflowing case.
int64_t Div64(int64_t a, int64_t b) { return (a == INT64_MIN && b == -1) ? a : a / b; }

// (a x b) / c in 64 bits, or 0 when c is 0.
int32_t MulDiv32(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(a) * b / c);
}

// Where `to` puts an object relative to the user aircraft, with the options of `mode`.
PoseBlock UserRelativePose(const PoseBlock& to, uint32_t mode) {
  PoseBlock out = to;
  const uint8_t* block = sim::StateBlock();
  if (!block) return out;
  PoseBlock user;
  std::memcpy(&user, block + state::kUserPose, sizeof user);

  int64_t north = to.position.latitude;
  int64_t east = to.position.longitude;
  if (mode & kModeRotateByUser)
    sim::TurnVector(user.attitude.heading >> 16, to.position.latitude, to.position.longitude,
                    &north, &east);
  out.position.latitude = Add64(user.position.latitude, north);
  out.position.longitude =
      Add64(user.position.longitude, sim::EastToLongitude(east, &user.position));

  if (mode & kModeAboveGround) {
    const int64_t ground = Mul64(StateField<int32_t>(block, state::kGroundElevation), 1 << 24);
    out.position.altitude = Add64(ground, to.position.altitude);
  } else if (!(mode & kModeAbsoluteAltitude)) {
    out.position.altitude = Add64(user.position.altitude, to.position.altitude);
  }

  if (!(mode & kModeAbsolutePitch))
    out.attitude.pitch = Add32(user.attitude.pitch, to.attitude.pitch);
  if (!(mode & kModeAbsoluteBank)) out.attitude.bank = Add32(user.attitude.bank, to.attitude.bank);
  if (!(mode & kModeAbsoluteHeading))
    out.attitude.heading = user.attitude.heading + to.attitude.heading;
  return out;
}

// One step of a follow move; true when it ended.
bool StepFollow(MotionObject& object, int32_t s) {
  PoseBlock& pose = object.record->pose;
  const PoseBlock target = UserRelativePose(object.to, object.mode);
  int32_t distance = 0;
  DistanceAndBearing(&pose.position, &target.position, 1, &distance, nullptr);
  // A speed of 0 or below never gets there: the move ends at once (no division by it).
  int64_t duration = 0;
  if (object.radius > 0) duration = static_cast<int64_t>(distance) * (int64_t{1} << 31) / object.radius;
  if (duration > INT32_MAX) duration = INT32_MAX;
  if (duration < INT32_MIN) duration = INT32_MIN;
  object.duration = static_cast<int32_t>(duration);
  if (s < duration) {
    pose.position.latitude = Add64(pose.position.latitude,
        Mul64(Sub64(target.position.latitude, pose.position.latitude) / duration, s));
    pose.position.longitude = Add64(pose.position.longitude,
        Mul64(Sub64(target.position.longitude, pose.position.longitude) / duration, s));
    pose.position.altitude = Add64(pose.position.altitude,
        Mul64(Sub64(target.position.altitude, pose.position.altitude) / duration, s));
    pose.attitude.pitch = Add32(pose.attitude.pitch,
        static_cast<int32_t>(Sub32(target.attitude.pitch, pose.attitude.pitch) / duration * s));
    pose.attitude.bank = Add32(pose.attitude.bank,
        static_cast<int32_t>(Sub32(target.attitude.bank, pose.attitude.bank) / duration * s));
    return false;
  }
  object.startTime = static_cast<int32_t>(duration - s);
  return true;
}

// One step of a straight move; true when it ended.
bool StepStraight(MotionObject& object, int32_t s) {
  PoseBlock& pose = object.record->pose;
  const int32_t elapsed = static_cast<int32_t>(motionClock - static_cast<uint32_t>(object.startTime));
  const bool over = elapsed >= object.duration;
  const int64_t remaining = static_cast<int64_t>(object.duration) - elapsed + s;
  if (!over && remaining > 0) {
    pose.position.latitude = Add64(pose.position.latitude,
        Mul64(Div64(Sub64(object.to.position.latitude, pose.position.latitude), remaining), s));
    pose.position.longitude = Add64(pose.position.longitude,
        Mul64(Div64(Sub64(object.to.position.longitude, pose.position.longitude), remaining), s));
    pose.position.altitude = Add64(pose.position.altitude,
        Mul64(Div64(Sub64(object.to.position.altitude, pose.position.altitude), remaining), s));
  } else {
    // The last step lands on the target: the step that passes the end would otherwise carry
    // the object beyond it, and a move with no time left would divide by zero.
    pose.position = object.to.position;
  }
  // Angles from `from` in proportion to the time elapsed, never beyond `to`.
  auto angle = [&](int32_t from, int32_t to) {
    if (over || object.duration <= 0) return to;
    return Add32(from, static_cast<int32_t>(static_cast<int64_t>(Sub32(to, from)) /
                                             object.duration * elapsed));
  };
  if (object.flags & kMotionPitch)
    pose.attitude.pitch = angle(object.from.attitude.pitch, object.to.attitude.pitch);
  if (object.flags & kMotionBank)
    pose.attitude.bank = angle(object.from.attitude.bank, object.to.attitude.bank);
  if (object.flags & kMotionHeading)
    pose.attitude.heading = static_cast<uint32_t>(
        angle(static_cast<int32_t>(object.from.attitude.heading),
              static_cast<int32_t>(object.to.attitude.heading)));
  if (!over) return false;
  object.startTime = Add32(object.startTime, Sub32(object.duration, static_cast<int32_t>(motionClock)));
  object.to = pose;
  object.from = pose;
  return true;
}

// One step of a turn around the pivot in `from`; true when it ended.
bool StepTurn(MotionObject& object) {
  PoseBlock& pose = object.record->pose;
  const int32_t elapsed = static_cast<int32_t>(motionClock - static_cast<uint32_t>(object.startTime));
  const bool over = elapsed >= object.duration;
  // At or past the end the object stands at the end of the arc.
  const int64_t sweep = Sub32(static_cast<int32_t>(object.to.attitude.heading),
                              static_cast<int32_t>(object.from.attitude.heading));
  const int64_t turned = (over || object.duration <= 0) ? sweep : sweep * elapsed / object.duration;
  const uint32_t angle = object.from.attitude.heading + static_cast<uint32_t>(turned);

  int64_t north = 0, east = 0;
  sim::TurnVector(angle >> 16, object.radius, 0, &north, &east);
  pose.position.latitude =
      Add64(object.from.position.latitude, static_cast<int64_t>(static_cast<uint64_t>(north) << 16));
  pose.position.longitude =
      Add64(object.from.position.longitude, sim::EastToLongitude16(east, &object.from.position));
  pose.attitude.heading = angle + 0x40000000u;
  if (over) {
    object.startTime = Add32(object.startTime, Sub32(object.duration, static_cast<int32_t>(motionClock)));
    return true;
  }
  // Bank in, hold, bank out; the two halves of to.latitude hold the bank-in time and the
  // bank-out start. A level turn (bank-in time 0) keeps its bank.
  const uint64_t halves = static_cast<uint64_t>(object.to.position.latitude);
  const int32_t bankIn = static_cast<int32_t>(halves & 0xFFFFFFFFu);
  const int32_t bankOut = static_cast<int32_t>(halves >> 32);
  if (bankIn > 0) {
    if (elapsed < bankIn)
      pose.attitude.bank = Add32(object.from.attitude.bank,
                                 MulDiv32(Sub32(object.to.attitude.bank, object.from.attitude.bank),
                                          elapsed, bankIn));
    else if (elapsed > bankOut)
      pose.attitude.bank = MulDiv32(object.to.attitude.bank, object.duration - elapsed, bankIn);
  }
  return false;
}

// Advances the object at `index` by s clock units; wakes its script when its move ended. The
// script may register further objects (the list may move), so nothing is kept across it.
void MoveStep(uint32_t index, int32_t s) {
  MotionObject& object = *ObjectAt(index);
  const uint32_t flags = object.flags;
  bool ended = false;
  if ((flags & kMotionMoving) && (flags & kMotionFollow))
    ended = StepFollow(object, s);
  else if ((flags & kMotionMoving) && (flags & kMotionTurn))
    ended = StepTurn(object);
  else if (flags & kMotionMoving)
    ended = StepStraight(object, s);
  else if (flags & kMotionAttached)
    object.record->pose = UserRelativePose(object.to, object.mode);
  if (!ended) return;
  object.flags &= ~kMoveBits;
  const void* script = object.script;
  ResumeScript(script, 0);
  StepObjectScript(script);
}

uint32_t __stdcall MotionTick(uint32_t, uint32_t) {
  const uint8_t* block = sim::StateBlock();
  if (!block || StateField<uint16_t>(block, state::kPause) != 0) return 0;
  int64_t a = static_cast<int64_t>(StateField<int16_t>(block, state::kFrameTime)) * 256 *
                  StateField<uint16_t>(block, state::kRate) >> 16;
  // A negative frame-time word gives no advance (and would make the step's divisor 0).
  if (a <= 0) return 0;
  const int64_t step = a / (a / kMaxStep + 1) + 1;
  while (a > 0) {
    const int32_t s = static_cast<int32_t>(step < a ? step : a);
    motionClock += static_cast<uint32_t>(s);
    a -= s;
    for (uint32_t i = 0; i < objects.Count; ++i)
      if (ObjectAt(i)->script && RecordLive(*ObjectAt(i))) MoveStep(i, s);
  }
  return 0;
}

void RegisterTick() {
  if (!tickRegistered) tickRegistered = sim::RegisterCallback(sim::kCallbackTick, &MotionTick);
}
void UnregisterTick() {
  if (tickRegistered) sim::UnregisterCallback(sim::kCallbackTick, &MotionTick);
  tickRegistered = false;
}

uint32_t __stdcall ProximityCallback(uint32_t, uint32_t);

void UnregisterProximity() {
  if (proximityRegistered)
    sim::UnregisterCallback(rgw::fs9::kCallbackSceneryProcess, &ProximityCallback);
  proximityRegistered = false;
}

void CarryOutRemovals() {
  for (uint32_t i = objects.Count; i-- > 0;) {
    MotionObject* object = ObjectAt(i);
    if (!(object->flags & kObjectRemovalPending)) continue;
    if (object->script) {
      StopScript(object->script);
      if (scriptedObjects > 0) --scriptedObjects;
    }
    sim::ListRemove(&objects, object);
  }
  if (scriptedObjects == 0) UnregisterTick();
  removalPending = false;
  if (objects.Count == 0) {
    UnregisterProximity();
    sim::ListRelease(&objects);
  }
}

uint32_t __stdcall ProximityCallback(uint32_t, uint32_t) {
  const uint8_t* block = sim::StateBlock();
  if (!block) return 0;
  const int32_t viewerLatitude = StateField<int32_t>(block, state::kEyeLatitude + 4);
  const int32_t viewerLongitude = StateField<int32_t>(block, state::kEyeLongitude + 4);
  const int64_t factor = ScaleByLatitude(1, viewerLatitude);
  for (uint32_t i = 0; i < objects.Count; ++i) {
    MotionObject* object = ObjectAt(i);
    if ((object->flags & kObjectRemovalPending) || !RecordLive(*object)) continue;
    ObjectRecord* record = object->record;
    record->flags &= ~kRecordInRange;
    const int64_t range = static_cast<int32_t>(record->range);
    const uint64_t latitude = static_cast<uint64_t>(record->pose.position.latitude);
    const uint64_t longitude = static_cast<uint64_t>(record->pose.position.longitude);
    // Longitudes wrap around the globe: their difference is taken as a 32-bit angle.
    int64_t dLongitude = static_cast<int32_t>(static_cast<uint32_t>(viewerLongitude) -
                                              static_cast<uint32_t>(longitude >> 32));
    int64_t dLatitude = int64_t{viewerLatitude} - static_cast<int32_t>(latitude >> 32);
    if (dLongitude < 0) dLongitude = -dLongitude;
    if (dLatitude < 0) dLatitude = -dLatitude;
    if (dLongitude < range * factor && dLatitude < range && !(object->flags & kObjectNotDrawn)) {
      record->flags |= kRecordInRange;
      sim::Draw(reinterpret_cast<const void*>(static_cast<uintptr_t>(record->drawData)),
                &record->pose);
    }
  }
  if (removalPending) CarryOutRemovals();
  return 0;
}

}  // namespace

int32_t __stdcall AddMotionObject(void* record, const void* script) {
  return AddMotionObjectEx(record, script, nullptr);
}

int32_t __stdcall AddMotionObjectEx(void* record, const void* script, const void* soundRequest) {
  if (!record) return 0;
  if (Find(record)) return 1;
  MotionObject entry = {};
  entry.record = static_cast<ObjectRecord*>(record);
  MotionObject* object = static_cast<MotionObject*>(sim::ListAppend(&objects, &entry));
  if (!object) return 0;
  ObjectRecord* head = object->record;
  if (!(head->flags & kRecordDrawDataAbsolute)) {
    head->drawData += static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
    head->flags |= kRecordDrawDataAbsolute;
  }
  if (script && CreateScriptThread(script, record)) {
    object->script = script;
    object->from = head->pose;
    if (scriptedObjects++ == 0) {
      motionClock = 0;
      RegisterTick();
    }
  }
  if (soundRequest) {
    const SoundRequest* request = static_cast<const SoundRequest*>(soundRequest);
    if (void* sound = CreateSound(request->name, request->range, request->volume, request->flags)) {
      object->sound = sound;
      AttachSoundToObject(sound, record);
      PlaySound(sound, -1);
    }
  }
  if (!proximityRegistered)
    proximityRegistered =
        sim::RegisterCallback(rgw::fs9::kCallbackSceneryProcess, &ProximityCallback);
  return 1;
}

int32_t __stdcall RemoveMotionObject(void* record) {
  MotionObject* object = Find(record);
  if (!object) return 0;
  object->flags = (object->flags & ~kMoveBits) | kObjectRemovalPending;
  removalPending = true;
  return 1;
}

int32_t __stdcall SetObjectPosition(void* record, const void* pose) {
  MotionObject* object = Find(record);
  if (!object || !pose) return 0;
  std::memcpy(&object->base, pose, sizeof object->base);
  return 1;
}

int32_t __stdcall SetObjectWait(void* record, int32_t seconds) {
  MotionObject* object = Find(record);
  if (!object || !object->script) return 0;
  if (seconds > 0) {
    object->flags &= ~kMoveBits;
    SetScriptWait(object->script, seconds);
  }
  return 1;
}

void ReleaseMotionObjects() {
  UnregisterProximity();
  UnregisterTick();
  scriptedObjects = 0;
  removalPending = false;
  sim::ListRelease(&objects);
}

MotionObject* FindMotionObject(const void* record) { return Find(record); }

int32_t MotionClock() { return static_cast<int32_t>(motionClock); }

int32_t SetMotionParameter(void* record, uint32_t which, uint32_t value) {
  MotionObject* object = Find(record);
  if (!object || !rgw::MemoryReadable(object->record, sizeof(ObjectRecord))) return 0;
  const uint32_t flags = object->record->flags;
  if (flags & kRecordNoParameters) return 0;
  uint8_t* base = static_cast<uint8_t*>(record);
  uint16_t slotValue = static_cast<uint16_t>(value);
  uint8_t* target = nullptr;
  if (flags & kRecordParameterSlots) {
    // The slot number comes from a script: only slots past the record head, inside memory
    // this process may write.
    if (which < 0x8000) target = base + kParameterSlotBase + 2 * which;
  } else if (which >= 1 && which <= 4) {
    target = base + kParameterOffsets[which - 1];
    if (which <= 2 && (flags & kRecordDoubledParameters))
      slotValue = static_cast<uint16_t>(value * 2);
  }
  if (target && rgw::MemoryWritable(target, sizeof slotValue))
    std::memcpy(target, &slotValue, sizeof slotValue);
  return 1;
}

}  // namespace neskcore
