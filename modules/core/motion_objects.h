// Animated scenery objects: proximity drawing and script-driven moves.
#pragma once

#include <cstdint>

namespace neskcore {

int32_t __stdcall AddMotionObject(void* record, const void* script);
int32_t __stdcall AddMotionObjectEx(void* record, const void* script, const void* soundRequest);
int32_t __stdcall RemoveMotionObject(void* record);
int32_t __stdcall SetObjectPosition(void* record, const void* pose);
int32_t __stdcall SetObjectWait(void* record, int32_t seconds);
void ReleaseMotionObjects();

}  // namespace neskcore
