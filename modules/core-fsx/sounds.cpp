// Positional sounds of the FSX core. This file owns the sound list (one `SoundRecord` per
// DirectSound 8 buffer, in a host list), the device, where the 3D library keeps the eye
// record and the viewer distance, and `SoundRunner` (callback kind 5), which pauses while the
// simulator is not in front, re-arms every buffer when it is again, frees finished and far
// sounds, restarts repeating ones and sets each buffer's volume from its distance to the
// viewer. Reading the sound files and filling buffers is shared with the FS2004 core.
#include "sounds.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// The multimedia header names a PlaySound of its own; the service of that name is ours.
#undef PlaySound

#include <cstring>

#include "core_log.h"
#include "core_state.h"
#include "sim_bindings.h"
#include "sound_file.h"
#include "sound_record.h"

namespace nscx {
namespace {

using neskcore::Finished;
using neskcore::kFull;
using neskcore::kNoDistance;
using neskcore::kSilent;
using neskcore::Saturated;
using neskcore::SoundRecord;
using neskcore::Square;

enum Phase : uint32_t { kPaused = 0, kReArming = 1, kRunning = 2 };

// Where the 3D library keeps the eye record and the viewer distance, from its export 3.
struct EyePlaces {
  uint32_t simBuild;
  uint32_t eyeRecord;
  uint32_t viewerDistance;
};
constexpr EyePlaces kEyePlaces[] = {
    {0xF0200000, 0xD79A8, 0xD74F8},
    {0xF0C50000, 0xDCF10, 0xDCA58},
};
constexpr char kG3dModule[] = ".\\G3D.DLL";
constexpr int kG3dEyeExport = 3;

HostList sounds = {0, 0, 4, sizeof(SoundRecord), 0, 0, nullptr};
IDirectSound8* device = nullptr;
bool unavailable = false;
const uint8_t* eyeRecord = nullptr;
const float* viewerDistance = nullptr;
bool runnerRegistered = false;
uint32_t phase = kReArming;
int32_t divider = neskcore::kSoundPassDivider;

SoundRecord* Records() { return reinterpret_cast<SoundRecord*>(sounds.data); }

SoundRecord* Find(void* sound) {
  if (!sound) return nullptr;
  return static_cast<SoundRecord*>(sim::ListFind(&sounds, 0, &sound, sizeof sound, 0));
}

int32_t UpperHalf(int64_t value) { return static_cast<int32_t>(value >> 32); }
int32_t EyeUpperHalf(uint32_t byte) {
  int32_t value;
  std::memcpy(&value, eyeRecord + byte + 4, sizeof value);
  return value;
}

// Stops and releases the buffer and removes its record; `record` is invalid afterwards.
void Unload(SoundRecord* record, const char* line) {
  IDirectSoundBuffer* buffer = record->buffer;
  buffer->Stop();
  buffer->Release();
  sim::ListRemove(&sounds, record);
  LogFormat(kLogInfo, line, buffer);
}

// The eye data of a sound at the eye: its position, and the squared distance that goes with
// its range (the viewer distance with a range, the eye's height over the user aircraft
// without one).
void PlaceAtEye(SoundRecord& record, int32_t* distance) {
  record.latitude = EyeUpperHalf(0);
  record.longitude = EyeUpperHalf(8);
  record.altitude = EyeUpperHalf(16);
  int64_t d = 0;
  if (record.range != 0) {
    const float viewer = *viewerDistance;
    // Truncated toward zero; a value outside 32 bits (or not a number) is kept in them.
    d = viewer != viewer               ? 0
        : viewer >= 2147483647.0f      ? INT32_MAX
        : viewer <= -2147483648.0f     ? INT32_MIN
                                       : static_cast<int32_t>(viewer);
  } else {
    d = static_cast<int64_t>(record.altitude) - UpperHalf(sim::State()->aircraft_altitude);
  }
  *distance = Saturated(Square(d));
}

void __stdcall SoundRunner(uint32_t, uint32_t);

// A new record with the samples of the file, silent or (flag 2) at full volume; null when
// there is no device, the list cannot grow or the file gives no buffer.
SoundRecord* LoadSound(const char* file, uint32_t flags) {
  if (unavailable) return nullptr;
  if (!device && SoundInit() != 0) return nullptr;
  const SoundRecord cleared = {};
  auto* record = static_cast<SoundRecord*>(sim::ListAppend(&sounds, &cleared));
  if (!record) return nullptr;
  const char* name = file ? file : "";

  char folder[MAX_PATH] = {};
  sim::Api67(sim::Word(folder), sizeof folder);
  char path[neskcore::kSoundPathSize];
  IDirectSoundBuffer* buffer = nullptr;
  if (!neskcore::SoundPath(name, folder, path)) {
    LogFormat(kLogError, "Sound ERROR: Could not find %1", name);
  } else {
    neskcore::SoundFile sound(path);
    switch (sound.Open()) {
      case neskcore::SoundFileError::kNotFound:
        LogFormat(kLogError, "Sound ERROR: Could not find %1", path);
        break;
      case neskcore::SoundFileError::kInvalidFormat:
        LogFormat(kLogError, "Sound ERROR: Invalid format for %1", path);
        break;
      case neskcore::SoundFileError::kNone:
        buffer = neskcore::FillSoundBuffer(device, sound, DSBCAPS_CTRLVOLUME,
                                           (flags & neskcore::kSoundAtUserAircraft) ? kFull : kSilent);
        break;
    }
  }
  if (!buffer) {
    LogFormat(kLogError, "Sound ERROR: Could not initialize %1", name);
    sim::ListRemove(&sounds, record);
    return nullptr;
  }
  record->buffer = buffer;
  record->flags = flags;
  if (!runnerRegistered) runnerRegistered = sim::RegisterCallback(rgw::fsx::kFrequent, &SoundRunner);
  LogFormat(kLogInfo, "Sound: completed loading (hnd %1!08X!) of %2", buffer, name);
  return record;
}

// CreateSound and CreateSoundAt: the record's range, volume and first distance.
void* SetUp(SoundRecord* record, int32_t range, int32_t volume, uint32_t flags) {
  if (!record) return nullptr;
  record->range = (flags & neskcore::kSoundRangeSquared) ? range : Saturated(Square(range));
  record->volume = volume;
  if (flags & neskcore::kSoundAtEye) {
    PlaceAtEye(*record, &record->distance);
    record->flags |= neskcore::kSoundVolumePending | neskcore::kSoundMovedByService;
  } else {
    // No distance yet: the first working pass sets the volume even for a sound at the viewer.
    record->distance = kNoDistance;
  }
  return record->buffer;
}

bool MainWindowInFront() { return Core.MainWindow && GetForegroundWindow() == Core.MainWindow; }

void ApplyVolume(SoundRecord& record) {
  record.buffer->SetVolume(ComputeVolume(static_cast<uint32_t>(record.range),
                                         static_cast<uint32_t>(record.distance), record.volume));
  record.flags &= ~neskcore::kSoundVolumePending;
}

// The east-west distance of a longitude difference (upper halves) at the viewer's position.
int64_t EastDistance(int32_t longitudeDifference) {
  int64_t difference = static_cast<int64_t>(longitudeDifference) << 32;
  int64_t latitude = sim::State()->viewer_latitude;
  int64_t east = 0;
  sim::Util78(sim::Word(&difference), sim::Word(&latitude), sim::Word(&east));
  return UpperHalf(east);
}

void RunPass() {
  const rgw::fsx::SimState* state = sim::State();
  const int32_t x = UpperHalf(state->viewer_latitude);
  const int32_t y = UpperHalf(state->viewer_longitude);
  const int32_t z = UpperHalf(state->viewer_altitude);
  for (uint32_t i = sounds.count; i-- > 0;) {
    if (i >= sounds.count) continue;
    SoundRecord& record = Records()[i];
    if (record.repeat == 0) {
      if (Finished(record.buffer)) {
        Unload(&record, "Sound: hnd %1!08X! unloaded");
        continue;
      }
    } else if (neskcore::RestartWhenDue(record)) {
      LogFormat(kLogInfo, "Sound: hnd %1!08X! repeated", record.buffer);
    }
    if (record.flags & neskcore::kSoundMovedByService) {
      record.flags &= ~neskcore::kSoundMovedByService;
      if (record.flags & neskcore::kSoundVolumePending) ApplyVolume(record);
      continue;
    }
    if (record.flags & neskcore::kSoundAtUserAircraft) {
      record.latitude = UpperHalf(state->aircraft_latitude);
      record.longitude = UpperHalf(state->aircraft_longitude);
      record.altitude = UpperHalf(state->aircraft_altitude);
    }
    // Flag 0x10 (follow an object): no service of this core sets the object, so such a sound
    // stays where it was made.
    int64_t d = Square(static_cast<int64_t>(z) - record.altitude);
    if (record.range != 0) {
      const int64_t e = EastDistance(static_cast<int32_t>(static_cast<uint32_t>(y) -
                                                          static_cast<uint32_t>(record.longitude)));
      d += Square(e) + Square(static_cast<int64_t>(x) - record.latitude);
      if (d > static_cast<uint32_t>(record.range) && !(record.flags & neskcore::kSoundKeptOutOfRange)) {
        Unload(&record, "Sound: hnd %1!08X! unloaded because out of scope");
        continue;
      }
    }
    const int32_t distance = Saturated(d);
    if (distance == record.distance) continue;
    record.distance = distance;
    ApplyVolume(record);
  }
}

void __stdcall SoundRunner(uint32_t, uint32_t) {
  if (phase == kPaused) {
    if (MainWindowInFront()) SoundReset();
    return;
  }
  if (sounds.count == 0) return;
  if (--divider != 0) return;
  divider = neskcore::kSoundPassDivider;
  if (phase == kReArming) {
    if (!MainWindowInFront()) return;
    for (uint32_t i = sounds.count; i-- > 0;) neskcore::ToggleSilence(Records()[i].buffer);
    phase = kRunning;
    divider = 1;
    return;
  }
  RunPass();
}

}  // namespace

int32_t ComputeVolume(uint32_t range, uint32_t distance, int32_t) {
  if (range == 0) range = neskcore::kDefaultSoundRange;
  if (distance > range) return kSilent;
  // -10000 x distance / range, halves away from zero.
  const uint64_t level = (uint64_t{20000} * distance + range) / (uint64_t{2} * range);
  return -static_cast<int32_t>(level);
}

int32_t SoundInit() {
  if (!device) {
    unavailable = true;
    IDirectSound8* made = nullptr;
    if (FAILED(DirectSoundCreate8(nullptr, &made, nullptr)) || !made) return -1;
    device = made;
    if (FAILED(device->SetCooperativeLevel(Core.MainWindow, DSSCL_PRIORITY))) {
      SoundShutdown();
      return -1;
    }
    unavailable = false;
  }
  if (!eyeRecord) {
    HMODULE g3d = GetModuleHandleA(kG3dModule);
    const auto* base = g3d ? reinterpret_cast<const uint8_t*>(GetProcAddress(
                                 g3d, reinterpret_cast<LPCSTR>(uintptr_t{kG3dEyeExport})))
                           : nullptr;
    const EyePlaces* places = nullptr;
    for (const EyePlaces& row : kEyePlaces)
      if (row.simBuild == Core.SimBuild) places = &row;
    if (!base || !places) {
      SoundShutdown();
      return -1;
    }
    eyeRecord = base + places->eyeRecord;
    viewerDistance = reinterpret_cast<const float*>(base + places->viewerDistance);
  }
  return 0;
}

void SoundShutdown() {
  if (runnerRegistered) sim::UnregisterCallback(rgw::fsx::kFrequent, &SoundRunner);
  runnerRegistered = false;
  while (sounds.count > 0) DeleteSound(Records()[sounds.count - 1].buffer);
  sim::ListRelease(&sounds);
  if (device) device->Release();
  device = nullptr;
}

void SoundReset() {
  for (uint32_t i = 0; i < sounds.count; ++i) {
    Records()[i].flags &= ~neskcore::kSoundMovedByService;
    Records()[i].distance = kNoDistance;
  }
  phase = kReArming;
  divider = 1;
}

void SetSoundPhase(uint32_t value) { phase = value; }

void* __stdcall CreateSound(const char* file, int32_t range, int32_t volume, uint32_t flags) {
  return SetUp(LoadSound(file, flags), range, volume, flags);
}

void* __stdcall CreateSoundAt(const char* file, int32_t latitude, int32_t longitude,
                              int32_t altitude, int32_t range, int32_t volume, uint32_t flags) {
  SoundRecord* record = LoadSound(file, flags);
  if (!record) return nullptr;
  record->latitude = latitude;
  record->longitude = longitude;
  record->altitude = altitude;
  return SetUp(record, range, volume, flags & ~neskcore::kSoundAtEye);
}

int32_t __stdcall DeleteSound(void* sound) {
  SoundRecord* record = Find(sound);
  if (!record) return 0;
  Unload(record, "Sound: hnd %1!08X! unloaded on request");
  return 1;
}

int32_t __stdcall PlaySound(void* sound, int32_t loops) {
  SoundRecord* record = Find(sound);
  if (!record) return -3;
  const HRESULT result = neskcore::StartPlaying(*record, loops);
  LogFormat(kLogInfo, "Sound: hnd %1!08X! started playing", record->buffer);
  return result;
}

int32_t __stdcall StopSound(void* sound) {
  SoundRecord* record = Find(sound);
  return record ? record->buffer->Stop() : 0;
}

int32_t __stdcall MoveSoundToEye(void* sound) {
  SoundRecord* record = Find(sound);
  if (!record) return -3;
  int32_t distance = 0;
  PlaceAtEye(*record, &distance);
  if (distance != record->distance) {
    record->distance = distance;
    record->flags |= neskcore::kSoundVolumePending;
  }
  record->flags |= neskcore::kSoundMovedByService;
  return 0;
}

int32_t __stdcall SetSoundRange(void* sound, uint32_t range, uint32_t distance, int32_t volume) {
  SoundRecord* record = Find(sound);
  if (!record) return -3;
  neskcore::SetRangeAndLevel(*record, static_cast<int32_t>(range), static_cast<int32_t>(distance),
                             volume, ComputeVolume(range, distance, volume));
  return 0;
}

}  // namespace nscx
