// Module packages (*.KSV): loading, activation and unloading.
#pragma once

#include <cstdint>

namespace neskcore {

constexpr char kPackageFolder[] = "Neskora\\KSV\\";

int32_t LoadPackages(const char* folder);  // 1 done, 0 no memory for a package record
void UnloadPackages();

}  // namespace neskcore
