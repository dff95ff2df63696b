// FSX packages (*.KSV files named by link files): the `PackageList`, the check of a package
// file's header, the body read into host memory with the package's folder text behind it,
// activation (module slots, menu items, start script) and, at `Deinit`, deactivation (exit
// script, module unloading) and release.
#pragma once

#include <cstdint>

namespace nscx {

// Loads the package file `path` (its folder, up to and including its last "\" or "/", is the
// root that its scripts read for "$"). 1 when done or skipped (a file that does not open, is
// no package of this version, or whose body cannot be read or activated), 0 when no
// `PackageRecord` could be stored.
int32_t LoadPackageFile(const char* path);

// Deactivates the active packages, frees every body and releases the `PackageList`.
void UnloadPackages();

}  // namespace nscx
