// The `CoreServiceTable` that the core writes into word 1 of every module header it loads.
#pragma once

#include "fsx/module_header.h"

namespace nscx {

extern const CoreServiceTable CoreServices;

}  // namespace nscx
