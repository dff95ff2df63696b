// Test support: a sound's handle is its DirectSound buffer, so the sound tests of both cores
// read its volume and state through DirectSound.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

namespace wavetest {

inline IDirectSoundBuffer* Buffer(void* sound) { return static_cast<IDirectSoundBuffer*>(sound); }

inline LONG Volume(void* sound) {
  LONG volume = 12345;
  Buffer(sound)->GetVolume(&volume);
  return volume;
}

inline bool Playing(void* sound) {
  DWORD status = 0;
  Buffer(sound)->GetStatus(&status);
  return (status & DSBSTATUS_PLAYING) != 0;
}

}  // namespace wavetest
