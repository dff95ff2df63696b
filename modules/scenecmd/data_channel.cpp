// The data channel (sub-command 22). Not carried out yet: the channel is never opened.
#include "later_commands.h"

namespace chor {

bool RunOpenRemoteChannel(ChorState&) { return false; }

}  // namespace chor
