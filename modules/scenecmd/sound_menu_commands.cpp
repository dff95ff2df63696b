// Sound and menu-window sub-commands (10 to 14, 23, 24). Not carried out yet: their commands
// are reported not handled, and there is no menu window to free.
#include "later_commands.h"

namespace chor {

bool RunSoundOrMenuCommand(ChorState&, uint16_t, uint8_t*) { return false; }
void FreeMenuWindows(ChorState&) {}

}  // namespace chor
