// The user aircraft watch and the per-frame hook chain.
// For now nothing can be registered: the adding services report a full list (-2).
#include "aircraft_watch.h"

namespace neskcore {

int32_t __stdcall AddAircraftListener(AircraftListener, uint32_t) { return -2; }
int32_t __stdcall RemoveAircraftListener(AircraftListener, uint32_t) { return 0; }
int32_t __stdcall AddAircraftHook(AircraftHook) { return -2; }
int32_t __stdcall RemoveAircraftHook(AircraftHook) { return 0; }
uint32_t __stdcall CallNextAircraftHook(uint32_t, uint32_t, uint32_t) { return 0; }
void ReleaseAircraftWatch() {}

}  // namespace neskcore
