// The user aircraft watch: listeners told of aircraft changes and the per-frame hook chain.
#pragma once

#include <cstdint>

#include "core_services.h"

namespace neskcore {

int32_t __stdcall AddAircraftListener(AircraftListener callback, uint32_t user);
int32_t __stdcall RemoveAircraftListener(AircraftListener callback, uint32_t user);
int32_t __stdcall AddAircraftHook(AircraftHook handler);
int32_t __stdcall RemoveAircraftHook(AircraftHook handler);
uint32_t __stdcall CallNextAircraftHook(uint32_t a, uint32_t b, uint32_t c);
void ReleaseAircraftWatch();

}  // namespace neskcore
