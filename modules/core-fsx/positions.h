// Position services of the FSX core: an offset from a base position (service 32) and from the
// user aircraft (service 33), with FSX's heading, longitude and ground-elevation services.
#pragma once

#include <cstdint>

#include "fsx/fsx_interface.h"

namespace nscx {

using rgw::fsx::WorldPosition;

int32_t __stdcall OffsetPosition(int32_t distance, uint32_t heading, int32_t altitude,
                                 const WorldPosition* base, WorldPosition* out, uint32_t flags);
int32_t __stdcall OffsetFromUser(int32_t distance, uint32_t heading, int32_t altitude,
                                 WorldPosition* out, uint32_t flags);

}  // namespace nscx
