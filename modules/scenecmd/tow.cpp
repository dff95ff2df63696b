// The tow program (sub-command 20). Not carried out yet: no tow ever runs.
#include "later_commands.h"

namespace chor {

bool RunStartTow(ChorState&, uint8_t*) { return false; }
void StopTowSilently(ChorState&) {}

}  // namespace chor
