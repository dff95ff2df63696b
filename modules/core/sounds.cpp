// Positional sounds. This file owns the sound list (one `SoundRecord` per DirectSound buffer),
// the DirectSound object, the on/off state that focus changes switch, and the sound tick
// (callback kind 5) that frees finished and far sounds, restarts repeating ones and sets every
// buffer's volume from the distance between the sound and the viewer.
#include "sounds.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// The multimedia header names a PlaySound of its own; the service of that name is ours.
#undef PlaySound

#include <climits>
#include <cstddef>
#include <cstring>

#include "core/memory_guard.h"
#include "motion_object.h"
#include "sim_imports.h"
#include "sound_file.h"
#include "sound_record.h"

using namespace rgw::fs9;

namespace neskcore {
namespace {

// The DirectSound object, released when it goes.
class DirectSound {
 public:
  ~DirectSound() { Release(); }
  // Created on first use; after a failure never again.
  IDirectSound* Get() {
    if (object_ || failed_) return object_;
    IDirectSound* created = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &created, nullptr)) || !created) {
      failed_ = true;
      return nullptr;
    }
    if (FAILED(created->SetCooperativeLevel(sim::MainWindow(), DSSCL_PRIORITY))) {
      created->Release();
      failed_ = true;
      return nullptr;
    }
    object_ = created;
    return object_;
  }
  void Release() {
    if (object_) object_->Release();
    object_ = nullptr;
  }

 private:
  IDirectSound* object_ = nullptr;
  bool failed_ = false;
};

sim::HostList sounds = {0, sizeof(SoundRecord), nullptr};
DirectSound directSound;
int32_t insideView = 1;  // 1 while the view is inside the aircraft
int soundState = 0;      // 0 off, 1 just switched on, 2 and more running
int divider = 1;
bool tickRegistered = false;

SoundRecord* Records() { return static_cast<SoundRecord*>(sounds.Data); }

SoundRecord* Find(void* sound) {
  if (!sound) return nullptr;
  return static_cast<SoundRecord*>(sim::ListFind(&sounds, &sound, sizeof sound));
}

// Stops and releases the buffer and removes its record; `record` is invalid afterwards.
void Free(SoundRecord* record) {
  record->buffer->Stop();
  record->buffer->Release();
  sim::ListRemove(&sounds, record);
}

template <class T>
T StateField(uint32_t offset) {
  T value;
  std::memcpy(&value, sim::StateBlock() + offset, sizeof value);
  return value;
}

int32_t IntegerHalf(uint32_t offset) { return StateField<int32_t>(offset + 4); }

WorldPosition EyePosition() {
  return {StateField<int64_t>(simstate::kEyeLatitude), StateField<int64_t>(simstate::kEyeLongitude),
          StateField<int64_t>(simstate::kEyeAltitude)};
}

// The volume for a distance value, in hundredths of a decibel, within what DirectSound takes.
int32_t Attenuation(int32_t range, int32_t distance, int32_t volume) {
  if (range == 0) range = kDefaultSoundRange;
  if (distance > range) return kSilent;
  const int64_t level = static_cast<int64_t>(volume) * insideView * 100 -
                        static_cast<int64_t>(distance) * 10000 / range;
  return level < kSilent ? kSilent : level > kFull ? kFull : static_cast<int32_t>(level);
}

void ApplyVolume(SoundRecord& record) {
  record.buffer->SetVolume(Attenuation(record.range, record.distance, record.volume));
  record.flags &= ~kSoundVolumePending;
}

// The sound at the viewer: its position and the distance value that goes with it.
void PlaceAtViewer(SoundRecord& record) {
  record.latitude = IntegerHalf(simstate::kEyeLatitude);
  record.longitude = IntegerHalf(simstate::kEyeLongitude);
  record.altitude = IntegerHalf(simstate::kEyeAltitude);
  const int64_t value =
      record.range == 0
          ? Square(static_cast<int64_t>(record.altitude) - IntegerHalf(simstate::kUserAltitude))
          : Square(StateField<int32_t>(simstate::kViewerDistance));
  record.distance = Saturated(value);
}

// A buffer holding the samples of the file, silent or at full volume; null on any failure.
// DirectSound is made only once a file was found and read.
IDirectSoundBuffer* LoadSoundBuffer(const char* name, int32_t initialVolume) {
  char path[kSoundPathSize];
  if (!SoundPath(name, sim::SimFolder(), path)) return nullptr;
  SoundFile file(path);
  if (file.Open() != SoundFileError::kNone) return nullptr;
  return FillSoundBuffer(directSound.Get(), file,
                         DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2, initialVolume);
}

uint32_t __stdcall SoundTick(uint32_t, uint32_t);

void* MakeSound(const char* name, int32_t latitude, int32_t longitude, int32_t altitude,
                int32_t range, int32_t volume, uint32_t flags, bool atViewer) {
  IDirectSoundBuffer* buffer =
      LoadSoundBuffer(name, (flags & kSoundAtUserAircraft) ? kFull : kSilent);
  if (!buffer) return nullptr;
  SoundRecord record = {};
  record.buffer = buffer;
  record.latitude = latitude;
  record.longitude = longitude;
  record.altitude = altitude;
  record.range = (flags & kSoundRangeSquared) ? range : Saturated(Square(range));
  record.volume = volume;
  record.flags = flags;
  if (atViewer) {
    PlaceAtViewer(record);
    record.flags |= kSoundVolumePending | kSoundMovedByService;
  } else {
    // No distance yet: the first sound tick levels the sound even when it is at the viewer.
    record.distance = kNoDistance;
  }
  if (!sim::ListAppend(&sounds, &record)) {
    buffer->Release();
    return nullptr;
  }
  if (!tickRegistered) tickRegistered = sim::RegisterCallback(sim::kCallbackFrame, &SoundTick);
  return buffer;
}

bool MainWindowInFront() {
  HWND main = sim::MainWindow();
  return main && GetForegroundWindow() == main;
}

// The distance value of a sound that is not at the viewer; false when it left its range.
bool Distance(const SoundRecord& record, const WorldPosition& eye, int32_t* distance) {
  const int32_t eyeLatitude = static_cast<int32_t>(eye.latitude >> 32);
  const int32_t eyeLongitude = static_cast<int32_t>(eye.longitude >> 32);
  const int32_t eyeAltitude = static_cast<int32_t>(eye.altitude >> 32);
  int64_t value = Square(static_cast<int64_t>(eyeAltitude) - record.altitude);
  if (record.range != 0) {
    const int32_t east = sim::LongitudeToDistance(
        static_cast<int32_t>(static_cast<uint32_t>(eyeLongitude) -
                             static_cast<uint32_t>(record.longitude)),
        &eye);
    value += Square(east) + Square(static_cast<int64_t>(eyeLatitude) - record.latitude);
    if (value > record.range && !(record.flags & kSoundKeptOutOfRange)) return false;
  }
  *distance = Saturated(value);
  return true;
}

void UpdateInsideView() {
  uint8_t* view = StateField<uint8_t*>(simstate::kViewRecord);
  if (!view) return;
  uint16_t number;
  std::memcpy(&number, view + simstate::kViewRecordViewNumber, sizeof number);
  insideView = number <= 2 ? 1 : 0;
}

void UpdateSounds() {
  UpdateInsideView();
  const WorldPosition eye = EyePosition();
  for (uint32_t i = sounds.Count; i-- > 0;) {
    SoundRecord& record = Records()[i];
    if (record.repeat == 0) {
      if (Finished(record.buffer)) {
        Free(&record);
        continue;
      }
    } else {
      RestartWhenDue(record);
    }
    if (record.flags & kSoundMovedByService) {
      record.flags &= ~kSoundMovedByService;
      if (record.flags & kSoundVolumePending) ApplyVolume(record);
      continue;
    }
    if (record.flags & kSoundAtUserAircraft) {
      record.latitude = IntegerHalf(simstate::kUserLatitude);
      record.longitude = IntegerHalf(simstate::kUserLongitude);
      record.altitude = IntegerHalf(simstate::kUserAltitude);
    } else if ((record.flags & kSoundFollowsObject) && record.object &&
               !rgw::MemoryReadable(record.object, sizeof(ObjectRecord))) {
      // The object's record has gone with its module or scenery: the sound stays where the
      // object was last seen.
      record.flags &= ~kSoundFollowsObject;
      record.object = nullptr;
    } else if ((record.flags & kSoundFollowsObject) && record.object) {
      const WorldPosition& at = static_cast<ObjectRecord*>(record.object)->pose.position;
      record.latitude = static_cast<int32_t>(at.latitude >> 32);
      record.longitude = static_cast<int32_t>(at.longitude >> 32);
      record.altitude = static_cast<int32_t>(at.altitude >> 32);
    }
    int32_t distance = 0;
    if (!Distance(record, eye, &distance)) {
      Free(&record);
      continue;
    }
    if (distance == record.distance) continue;
    record.distance = distance;
    ApplyVolume(record);
  }
}

uint32_t __stdcall SoundTick(uint32_t, uint32_t) {
  if (soundState == 0) {
    if (MainWindowInFront()) SoundsOn();
    return 0;
  }
  if (sounds.Count == 0) return 0;
  if (--divider > 0) return 0;
  divider = kSoundPassDivider;
  if (soundState == 1) {
    if (!MainWindowInFront()) return 0;
    for (uint32_t i = sounds.Count; i-- > 0;) ToggleSilence(Records()[i].buffer);
    soundState = 2;
    divider = 1;
    return 0;
  }
  UpdateSounds();
  return 0;
}

}  // namespace

void* __stdcall CreateSound(const char* name, int32_t range, int32_t volume, uint32_t flags) {
  return MakeSound(name, 0, 0, 0, range, volume, flags, (flags & kSoundAtEye) != 0);
}

void* __stdcall CreateSoundAt(const char* name, int32_t latitude, int32_t longitude,
                              int32_t altitude, int32_t range, int32_t volume, uint32_t flags) {
  return MakeSound(name, latitude, longitude, altitude, range, volume, flags, false);
}

int32_t __stdcall DeleteSound(void* sound) {
  SoundRecord* record = Find(sound);
  if (!record) return 0;
  Free(record);
  return 1;
}

int32_t __stdcall PlaySound(void* sound, int32_t repeat) {
  SoundRecord* record = Find(sound);
  if (!record) return -3;
  return StartPlaying(*record, repeat);
}

int32_t __stdcall StopSound(void* sound) {
  SoundRecord* record = Find(sound);
  return record ? record->buffer->Stop() : 0;
}

int32_t __stdcall MoveSoundToEye(void* sound) {
  SoundRecord* record = Find(sound);
  if (!record) return -3;
  const int32_t before = record->distance;
  PlaceAtViewer(*record);
  if (record->distance != before) record->flags |= kSoundVolumePending;
  record->flags |= kSoundMovedByService;
  return 0;
}

int32_t __stdcall SetSoundRange(void* sound, int32_t range, int32_t distance, int32_t volume) {
  SoundRecord* record = Find(sound);
  if (!record) return -3;
  SetRangeAndLevel(*record, range, distance, volume, Attenuation(range, distance, volume));
  return 0;
}

int32_t __stdcall AttachSoundToObject(void* sound, void* object) {
  SoundRecord* record = object ? Find(sound) : nullptr;
  if (!record) return -3;
  record->object = object;
  record->flags |= kSoundFollowsObject;
  return 0;
}

int32_t __stdcall PlaySoundFile(const char* name) {
  void* sound = CreateSound(name, 50, 0, kSoundAtUserAircraft);
  if (!sound) return 0;
  if (FAILED(PlaySound(sound, 0))) {
    DeleteSound(sound);
    return 0;
  }
  return 1;
}

void SoundsOn() {
  for (uint32_t i = 0; i < sounds.Count; ++i) {
    Records()[i].flags &= ~kSoundMovedByService;
    Records()[i].distance = kNoDistance;
  }
  divider = 1;
  soundState = 1;
}

void SoundsOff() { soundState = 0; }
bool SoundsAreOn() { return soundState != 0; }

void ReleaseSounds() {
  if (tickRegistered) sim::UnregisterCallback(sim::kCallbackFrame, &SoundTick);
  tickRegistered = false;
  while (sounds.Count > 0) Free(&Records()[sounds.Count - 1]);
  sim::ListRelease(&sounds);
  directSound.Release();
  soundState = 0;
}

}  // namespace neskcore
