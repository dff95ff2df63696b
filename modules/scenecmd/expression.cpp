// The expression machine (sub-command 17 of both forms). Not carried out yet: its commands
// are reported not handled.
#include "later_commands.h"

namespace chor {

bool RunExpression(ChorState&, uint8_t*, uint8_t*, uint32_t, uint32_t*) { return false; }

}  // namespace chor
