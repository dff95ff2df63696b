// Positional sounds of the FSX core: WAV files in DirectSound 8 buffers whose volume follows
// the distance between the sound and the viewer.
#pragma once

#include <cstdint>

// The multimedia header names a PlaySound of its own; the service of that name is ours.
#ifdef PlaySound
#undef PlaySound
#endif

namespace nscx {

// Services of the service table; a sound's handle is its DirectSound buffer.
void* __stdcall CreateSound(const char* file, int32_t range, int32_t volume, uint32_t flags);
void* __stdcall CreateSoundAt(const char* file, int32_t latitude, int32_t longitude,
                              int32_t altitude, int32_t range, int32_t volume, uint32_t flags);
int32_t __stdcall DeleteSound(void* sound);
int32_t __stdcall PlaySound(void* sound, int32_t loops);
int32_t __stdcall StopSound(void* sound);
int32_t __stdcall MoveSoundToEye(void* sound);
int32_t __stdcall SetSoundRange(void* sound, uint32_t range, uint32_t distance, int32_t volume);

// The device volume (hundredths of a decibel) of a sound at a squared distance within a
// squared range (0 = 62500); the volume value does not enter.
int32_t ComputeVolume(uint32_t range, uint32_t distance, int32_t volume);

// Life cycle: the device and the 3D library's eye record (0 done, -1 failed), sounds on
// again, the phase (0 paused while the simulator is not in front), everything released.
int32_t SoundInit();
void SoundReset();
void SetSoundPhase(uint32_t phase);
void SoundShutdown();

}  // namespace nscx
