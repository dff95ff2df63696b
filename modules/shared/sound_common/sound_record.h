// The sound record both cores keep for each loaded sound (one element of their sound lists),
// its flags, the volume constants of their runners, and the few buffer steps their runners
// share: the re-arming toggle after the simulator is in front again and the test whether a
// one-shot sound has finished. Header only.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// The multimedia header names a PlaySound of its own; both cores have a service of that name.
#undef PlaySound

#include <climits>
#include <cstddef>
#include <cstdint>

namespace neskcore {

// Record flags, as the modules pass them at creation (bits 0 to 4) and as the cores mark
// their records (bits 30 and 31).
constexpr uint32_t kSoundAtEye = 1u << 0;
constexpr uint32_t kSoundAtUserAircraft = 1u << 1;  // loaded at full volume
constexpr uint32_t kSoundKeptOutOfRange = 1u << 2;
constexpr uint32_t kSoundRangeSquared = 1u << 3;
constexpr uint32_t kSoundFollowsObject = 1u << 4;
constexpr uint32_t kSoundVolumePending = 1u << 30;
constexpr uint32_t kSoundMovedByService = 1u << 31;

constexpr int32_t kSilent = DSBVOLUME_MIN;  // -10000
constexpr int32_t kFull = DSBVOLUME_MAX;    // 0
constexpr int32_t kAlmostSilent = -9998;
constexpr int32_t kDefaultSoundRange = 62500;  // what a range of 0 counts as
constexpr int32_t kSoundPassDivider = 3;      // the runners work on every third call
constexpr int32_t kNoDistance = INT32_MAX;    // no volume computed yet

#pragma pack(push, 4)
struct SoundRecord {
  IDirectSoundBuffer* buffer;  // the handle of the sound, and the key of the record
  int32_t latitude;            // upper (integer) halves of the sound's position
  int32_t longitude;
  int32_t altitude;
  int32_t range;     // squared unless created with flag 8; 0 = no horizontal range
  int32_t volume;    // the volume value the module gave
  int32_t repeat;    // 0 once, negative loop, positive restart every repeat x 2 working passes
  int32_t countDown;
  int32_t distance;  // the squared distance the volume was last computed for
  void* object;      // the followed object (flag 0x10)
  uint32_t flags;
};
#pragma pack(pop)
static_assert(offsetof(SoundRecord, buffer) == 0);
static_assert(offsetof(SoundRecord, latitude) == 4);
static_assert(offsetof(SoundRecord, longitude) == 8);
static_assert(offsetof(SoundRecord, altitude) == 12);
static_assert(offsetof(SoundRecord, range) == 16);
static_assert(offsetof(SoundRecord, volume) == 20);
static_assert(offsetof(SoundRecord, repeat) == 24);
static_assert(offsetof(SoundRecord, countDown) == 28);
static_assert(offsetof(SoundRecord, distance) == 32);
static_assert(offsetof(SoundRecord, object) == 36);
static_assert(offsetof(SoundRecord, flags) == 40);
static_assert(sizeof(SoundRecord) == 44);

// Squares and sums of position differences are computed in 64 bits and stored saturated, so
// that a far sound is "out of range" instead of wrapping around to near.
inline int32_t Saturated(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}
inline int64_t Square(int64_t value) { return value * value; }

// The re-arming pass after the simulator is in front again: a silent buffer becomes almost
// silent and any other silent, so that DirectSound takes the next volume as a change.
inline void ToggleSilence(IDirectSoundBuffer* buffer) {
  LONG volume = 0;
  buffer->GetVolume(&volume);
  buffer->SetVolume(volume == kSilent ? kAlmostSilent : kSilent);
}

// True when DirectSound reports the buffer as not playing (a failed query reports nothing).
inline bool Finished(IDirectSoundBuffer* buffer) {
  DWORD status = 0;
  return SUCCEEDED(buffer->GetStatus(&status)) && !(status & DSBSTATUS_PLAYING);
}

// PlaySound of both cores: the repeat and its count-down are stored, and the buffer plays from
// its current position, looping when the repeat is negative. DirectSound's result.
inline HRESULT StartPlaying(SoundRecord& record, int32_t repeat) {
  record.repeat = repeat;
  record.countDown = Saturated(static_cast<int64_t>(repeat) * 2);
  return record.buffer->Play(0, 0, repeat < 0 ? DSBPLAY_LOOPING : 0);
}

// A working pass over a repeating sound: counts its count-down down and, when it ran out,
// plays the buffer once more. True when it was restarted.
inline bool RestartWhenDue(SoundRecord& record) {
  if (record.repeat <= 0 || --record.countDown > 0) return false;
  record.countDown = Saturated(static_cast<int64_t>(record.repeat) * 2);
  record.buffer->Play(0, 0, 0);
  return true;
}

// SetSoundRange of both cores: the buffer gets `level` at once, the range (as given) and the
// volume are kept, the record is marked as set by a service, and a new distance marks the
// volume to be applied again at the next working pass.
inline void SetRangeAndLevel(SoundRecord& record, int32_t range, int32_t distance,
                             int32_t volume, LONG level) {
  record.buffer->SetVolume(level);
  record.range = range;
  record.volume = volume;
  record.flags |= kSoundMovedByService;
  if (distance != record.distance) {
    record.distance = distance;
    record.flags |= kSoundVolumePending;
  }
}

}  // namespace neskcore
