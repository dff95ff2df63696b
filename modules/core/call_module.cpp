// Modules that NeskCore loads on first use: the two slots the core keeps, and `CallModule`,
// which loads a slot's module when needed, calls one of its services and unloads it again
// when the module asks for that by clearing its flags word.
#include "call_module.h"

#include "core_resources.h"
#include "dialogs.h"
#include "sim_imports.h"

namespace neskcore {

ModuleSlot NetSlot = {nullptr, "Neskora\\bin\\NeskNET", 0};
ModuleSlot PlayerSlot = {nullptr, "Quintel\\Common\\NeskPlay", 0};

namespace {
using ModuleService = uint32_t(__stdcall*)(uint32_t argument, uint32_t* flags);

ModuleService ServiceOf(const rgw::fs9::Linkage* linkage, int32_t n) {
  return rgw::fs9::LinkageEntry<ModuleService>(linkage,
                                               rgw::fs9::ServiceOffset(static_cast<uint32_t>(n)));
}
}  // namespace

uint32_t __stdcall CallModule(ModuleSlot* slot, int32_t n, uint32_t argument) {
  if (!slot || n < 0) return 0;
  const uint32_t accepted = slot->Flags & kSlotAccepted;
  if (!slot->Linkage) sim::LoadModule(slot);
  if (!slot->Linkage) {
    CoreMessage(IDS_CAPTION_ERROR, IDS_COULD_NOT_LOAD, slot->Path, kCenteredText);
    slot->Flags |= accepted;
    return 0;
  }
  uint32_t result = 0;
  if (ModuleService service = ServiceOf(slot->Linkage, n)) {
    result = service(argument, &slot->Flags);
    if (slot->Flags == 0) sim::UnloadModule(slot);
  }
  slot->Flags |= accepted;
  return result;
}

bool ProbeModule(ModuleSlot* slot, uint32_t minVersion) {
  if (!sim::PathExists(slot->Path)) return false;
  uint32_t scratch = 0;
  return CallModule(slot, 0, reinterpret_cast<uintptr_t>(&scratch)) >= minVersion;
}

}  // namespace neskcore
