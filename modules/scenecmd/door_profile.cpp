// The door profile refresh (sub-command 19). Not carried out yet: the DoorProfile block is
// created at set-up, its content is not filled.
#include "later_commands.h"

namespace chor {

bool RunRefreshDoorProfile(ChorState&) { return false; }

}  // namespace chor
