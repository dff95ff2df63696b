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

struct MotionObject;
// The object registered for a record, or null; the motion clock; a motion parameter of a
// registered record (script op 32).
MotionObject* FindMotionObject(const void* record);
int32_t MotionClock();
int32_t SetMotionParameter(void* record, uint32_t which, uint32_t value);

}  // namespace neskcore
