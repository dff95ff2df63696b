// Animated scenery objects and proximity triggers.
// For now no object can be registered: registering fails and the other services find none.
#include "motion_objects.h"

namespace neskcore {

int32_t __stdcall AddMotionObject(void* record, const void* script) {
  return AddMotionObjectEx(record, script, nullptr);
}
int32_t __stdcall AddMotionObjectEx(void*, const void*, const void*) { return 0; }
int32_t __stdcall RemoveMotionObject(void*) { return 0; }
int32_t __stdcall SetObjectPosition(void*, const void*) { return 0; }
int32_t __stdcall SetObjectWait(void*, int32_t) { return 0; }
void ReleaseMotionObjects() {}
MotionObject* FindMotionObject(const void*) { return nullptr; }
int32_t MotionClock() { return 0; }
int32_t SetMotionParameter(void*, uint32_t, uint32_t) { return 0; }

}  // namespace neskcore
