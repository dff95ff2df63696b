// Positional sounds. This file owns the sound list, DirectSound and the sound tick.
// For now it owns only the on/off state that focus changes switch; no sound can be created
// yet, so every creating service answers 0 and the others answer "sound gone".
#include "sounds.h"

namespace neskcore {
namespace {
int soundState = 0;  // 0 off, 1 just switched on, 2 and more running
}

void* __stdcall CreateSound(const char*, int32_t, int32_t, uint32_t) { return nullptr; }
void* __stdcall CreateSoundAt(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) {
  return nullptr;
}
int32_t __stdcall DeleteSound(void*) { return 0; }
int32_t __stdcall PlaySound(void*, int32_t) { return -3; }
int32_t __stdcall StopSound(void*) { return 0; }
int32_t __stdcall MoveSoundToEye(void*) { return -3; }
int32_t __stdcall SetSoundRange(void*, int32_t, int32_t, int32_t) { return -3; }
int32_t __stdcall AttachSoundToObject(void*, void*) { return -3; }
int32_t __stdcall PlaySoundFile(const char*) { return 0; }

void SoundsOn() { soundState = 1; }
void SoundsOff() { soundState = 0; }
bool SoundsAreOn() { return soundState != 0; }
void ReleaseSounds() { soundState = 0; }

}  // namespace neskcore
