// Modules that NeskCore loads on first use through a `ModuleSlot`, and `CallModule`.
#pragma once

#include <cstdint>

#include "fs2004/module_records.h"

namespace neskcore {

using rgw::fs9::kSlotAccepted;  // flags bit 31: found and accepted at the probe
using rgw::fs9::ModuleSlot;

extern ModuleSlot NetSlot;     // "Neskora\bin\NeskNET"
extern ModuleSlot PlayerSlot;  // "Quintel\Common\NeskPlay"

uint32_t __stdcall CallModule(ModuleSlot* slot, int32_t n, uint32_t argument);

// The probe of the deferred set-up: the file exists and entry 0 answers at least minVersion.
bool ProbeModule(ModuleSlot* slot, uint32_t minVersion);

}  // namespace neskcore
