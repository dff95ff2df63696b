// Positional sounds: WAV files in DirectSound buffers whose volume follows the viewer.
#pragma once

#include <cstdint>

namespace neskcore {

// Sounds live in one list, and later calls look up the handle returned here in it. A frame
// callback, registered with the first sound, frees finished sounds and updates volumes while
// sounds are on.
void* __stdcall CreateSound(const char* name, int32_t range, int32_t volume, uint32_t flags);
void* __stdcall CreateSoundAt(const char* name, int32_t latitude, int32_t longitude,
                              int32_t altitude, int32_t range, int32_t volume, uint32_t flags);
int32_t __stdcall DeleteSound(void* sound);
int32_t __stdcall PlaySound(void* sound, int32_t repeat);
int32_t __stdcall StopSound(void* sound);
int32_t __stdcall MoveSoundToEye(void* sound);
int32_t __stdcall SetSoundRange(void* sound, int32_t range, int32_t distance, int32_t volume);
int32_t __stdcall AttachSoundToObject(void* sound, void* record);
// Returns only success, no handle; the sound tick frees the finished sound.
int32_t __stdcall PlaySoundFile(const char* name);

// Resets stored distances so the next update levels sounds afresh.
void SoundsOn();
void SoundsOff();
bool SoundsAreOn();
// Unregisters the tick before freeing the records it walks.
void ReleaseSounds();

}  // namespace neskcore
