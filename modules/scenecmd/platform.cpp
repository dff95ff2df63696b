// The platform (sub-command 21) and the object-position registry (sub-command 27, service 2).
// Not carried out yet: the platform never switches on and no position is registered,
// so every query finds no entry.
#include "later_commands.h"

namespace chor {

bool RunPlatformTest(ChorState&, uint8_t*) { return false; }
bool RunRegisterObjectPosition(ChorState&, uint8_t*) { return false; }
void PlatformOff(ChorState&) {}
int32_t QueryObjectPosition(ChorState&, const uint8_t*, uint8_t*, uint32_t) { return -3; }

}  // namespace chor
