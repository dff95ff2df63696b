// api.dll's data export 304: the simulation-state block that the FSX core reads in place.
// The host writes it through the same export (FsxHost::state()).
#include "fsx/fsx_interface.h"

extern "C" {
rgw::fsx::SimState SimStateBlock{};
}
