// Module packages (*.KSV) of a package folder.
// For now the loader finds no package in any folder.
#include "packages.h"

namespace neskcore {

int32_t LoadPackages(const char*) { return 1; }
void UnloadPackages() {}

}  // namespace neskcore
