// Link files: the small text files "*.k_ap" in the folder K_AP under the core's install root
// that name the modules (".dll") and packages (".KSV") the core loads at its deferred set-up,
// and the `LinkModuleList` of the modules loaded through them.
#pragma once

#include <cstdint>

namespace nscx {

// Reads every link file once: 1 done, 0 when a package record could not be stored, -1 when a
// module could not be entered in the `LinkModuleList` (the search ends there).
int32_t LoadLinkFiles();

// Deinit: unloads the link files' modules, then the packages, and releases both lists.
void UnloadLinkFiles();

}  // namespace nscx
