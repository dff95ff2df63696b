// Position arithmetic on world positions: offsets by distance and heading, distance and
// bearing, and latitude scaling of longitude distances.
#pragma once

#include <cstdint>

#include "core_services.h"

namespace neskcore {

int32_t __stdcall ScaleByLatitude(int32_t x, int32_t latitude);
int32_t __stdcall UnscaleByLatitude(int32_t x, int32_t latitude);
int32_t LatitudeFactor(int32_t latitude);
int32_t __stdcall OffsetPosition(int32_t distance, uint32_t heading, int32_t altitude,
                                 const WorldPosition* base, WorldPosition* out, uint32_t flags);
int32_t __stdcall OffsetFromUser(int32_t distance, uint32_t heading, int32_t altitude,
                                 WorldPosition* out, uint32_t flags);
void __stdcall DistanceAndBearing(const WorldPosition* from, const WorldPosition* to,
                                  uint32_t flags, int32_t* distance, int32_t* bearing);
// Radians to a 32-bit turn angle (2^32 = one turn), wrapped.
int32_t BearingToTurnAngle(double radians);

}  // namespace neskcore
