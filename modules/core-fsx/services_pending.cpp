// Services and routines of the core's other parts that are not built yet: each does nothing
// and returns 0 (a window routine passes every message on to the kept one). Every block
// belongs to one part; it goes when that part defines its routines.
#include "core_parts.h"
#include "core_state.h"

namespace nscx {


// fsxsound:
void SoundReset() {}
void SetSoundPhase(uint32_t) {}
void SoundInit() {}
void SoundShutdown() {}
void StopAircraftWatch() {}
void StopDisplayObjects() {}
int32_t __stdcall CreateSound(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall CreateSoundAt(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall DeleteSound(uint32_t) { return 0; }
int32_t __stdcall PlaySound(uint32_t, uint32_t) { return 0; }
int32_t __stdcall StopSound(uint32_t) { return 0; }
int32_t __stdcall MoveSoundToEye(uint32_t) { return 0; }
int32_t __stdcall SetSoundRange(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall AddDisplayObject(uint32_t, uint32_t) { return 0; }
int32_t __stdcall RemoveDisplayObject(uint32_t) { return 0; }
int32_t __stdcall AddAircraftListener(uint32_t, uint32_t) { return 0; }
int32_t __stdcall RemoveAircraftListener(uint32_t, uint32_t) { return 0; }
int32_t __stdcall AddAircraftHook(uint32_t) { return 0; }
int32_t __stdcall RemoveAircraftHook(uint32_t) { return 0; }
int32_t __stdcall CallNextAircraftHook(uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall ShowDisplayObject(uint32_t, uint32_t) { return 0; }

}  // namespace nscx
