// The FSX core's binding to its loader and its life cycle: `Init`, the deferred set-up on the
// first host callback, `Deinit`, and the two version services.
#pragma once

#include <cstdint>

#include "fsx/fsx_interface.h"

namespace nscx {

uint32_t __stdcall GetCoreVersion();
uint32_t __stdcall GetSimVersion(uint32_t* out);
void __stdcall DeferredInit(uint32_t a, uint32_t b);

}  // namespace nscx

extern "C" int32_t __stdcall Init(const rgw::fsx::CoreStartInfo* info);
extern "C" void __stdcall Deinit();
