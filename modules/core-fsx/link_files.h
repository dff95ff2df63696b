// Link files: the small text files "*.k_ap" in the folder K_AP under the core's install root
// that name the modules (".dll") and packages (".KSV") the core loads at its deferred set-up,
// and the `LinkModuleList` of the modules loaded through them.
#pragma once

#include <cstdint>

#include "fsx/module_header.h"

namespace nscx {

// Reads every link file once: 1 done, 0 when a package record could not be stored, -1 when a
// module could not be entered in the `LinkModuleList` (the search ends there).
int32_t LoadLinkFiles();

// The `LinkModuleList` as the About box lists it: its number of entries, and the header of
// entry `index` (null for an entry whose module was unloaded, or past the end).
uint32_t LinkModuleCount();
ModuleHeader* LinkModuleAt(uint32_t index);

// Deinit: unloads the link files' modules, then the packages, and releases both lists.
void UnloadLinkFiles();

}  // namespace nscx
