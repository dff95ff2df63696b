// The FSX core's user aircraft watch: listeners told of aircraft changes, and the chain of
// hook handlers spliced into the user aircraft's per-frame routine.
#pragma once

#include <cstdint>

namespace nscx {

// listener(event, user data): 1 the simulator's state flag became nonzero, 2 another
// aircraft was loaded, 3 the aircraft's per-frame routine was replaced.
using AircraftListenerFn = void(__stdcall*)(uint32_t event, uint32_t user);
// handler(object, seconds): what the simulator gets from the aircraft's per-frame routine.
using AircraftHookFn = uint32_t(__stdcall*)(void* object, double seconds);

int32_t __stdcall AddAircraftListener(AircraftListenerFn routine, uint32_t user);
int32_t __stdcall RemoveAircraftListener(AircraftListenerFn routine, uint32_t user);
int32_t __stdcall AddAircraftHook(AircraftHookFn handler);
int32_t __stdcall RemoveAircraftHook(AircraftHookFn handler);
uint32_t __stdcall CallNextAircraftHook(void* object, double seconds);

void StopAircraftWatch();

}  // namespace nscx
