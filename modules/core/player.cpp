// The outside Player module behind `PlayerSlot`: its probe and autorun at the deferred set-up,
// and `GetPlayerModule`.
#include "player.h"

#include <cstdint>

#include "call_module.h"
#include "hotkeys.h"
#include "sim_imports.h"

namespace neskcore {
namespace {
constexpr uint32_t kPlayerMinVersion = 0x2000000;
}

void ProbePlayerModule() {
  if (!ProbeModule(&PlayerSlot, kPlayerMinVersion)) return;
  if (sim::ReadSettingInt(kCoreSettingsPath, "Autorun", "Player", 0) != 0)
    CallModule(&PlayerSlot, 1, 0);
  PlayerSlot.Flags |= kSlotAccepted;
}

const void* __stdcall GetPlayerModule() {
  if (!(PlayerSlot.Flags & kSlotAccepted)) return nullptr;
  uint32_t scratch = 0;
  if (CallModule(&PlayerSlot, 1, reinterpret_cast<uintptr_t>(&scratch)) == 0) return nullptr;
  return PlayerSlot.Linkage;
}

}  // namespace neskcore
