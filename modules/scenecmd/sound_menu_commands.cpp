// Sound sub-commands (10 to 14) and the routing of the sound and menu-window sub-commands.
// The sounds are NeskCore's: NeskChor creates, plays, moves and deletes them through NeskCore's
// service table and keeps their handles in the scenery's own records, so that the next run of
// a command finds its sound again. A sound that cannot be created is not played; its handle
// stays 0 and the next run tries again.
#include "sound_menu_commands.h"

#include <cstring>

#include "core_services.h"
#include "subcommand_entries.h"
#include "variables.h"

namespace chor {

namespace {

constexpr int32_t SoundGone = -3;   // what NeskCore answers for a sound it has freed

void* Handle(uint32_t word) { return reinterpret_cast<void*>(uintptr_t(word)); }
uint32_t Word(void* handle) { return uint32_t(reinterpret_cast<uintptr_t>(handle)); }

const neskcore::CoreServiceTable* Core(ChorState& state) {
  return state.sim ? state.sim->Core() : nullptr;
}

void* Create(const neskcore::CoreServiceTable& core, const char* name, int16_t range) {
  return core.CreateSound(name, range, SceneSoundVolume, SoundAtViewer);
}

// Sub-commands 11 and 13 on one handle slot: a sound that still plays only moves to the
// viewer; a missing or ended one is created and started again unless the viewer is out of
// its range.
void PlayKept(ChorState& state, const neskcore::CoreServiceTable& core, int16_t range,
              int16_t repeat, uint8_t* handleSlot, const char* name) {
  if (!*name) return;
  if (const uint32_t handle = Load<uint32_t>(handleSlot)) {
    if (core.MoveSoundToEye(Handle(handle)) != SoundGone) return;
  }
  const uint8_t* sim = state.SimState();
  if (range != 0 && sim && Load<int32_t>(sim + SoundDistanceWord) >= range) return;
  void* sound = Create(core, name, range);
  Store<uint32_t>(handleSlot, Word(sound));
  if (sound) core.PlaySound(sound, repeat);
}

void DeleteKept(const neskcore::CoreServiceTable& core, uint8_t* handleSlot) {
  if (const uint32_t handle = Load<uint32_t>(handleSlot)) core.DeleteSound(Handle(handle));
  Store<uint32_t>(handleSlot, 0);
}

// The handle slot of an indexed record chosen by the u16 index in the current object's data;
// 0 without a current object, when the index word lies outside the object or the index is not
// below the record's count.
uint8_t* IndexedSlot(ChorState& state, uint8_t* record) {
  const auto r = Load<IndexedSoundRecord>(record);
  const uint8_t* object = state.CurrentObject();
  if (!object || state.ObjectRoom(object, r.indexOffset) < 2) return nullptr;
  const uint16_t index = Load<uint16_t>(object + r.indexOffset);
  if (r.count <= 0 || index >= r.count) return nullptr;
  return record + sizeof(IndexedSoundRecord) + 4 * index;
}

}  // namespace

void PlaySoundOnce(ChorState& state, uint8_t* record) {
  const neskcore::CoreServiceTable* core = Core(state);
  const char* name = reinterpret_cast<const char*>(record + 2);
  if (!core || !*name) return;
  if (void* sound = Create(*core, name, Load<int16_t>(record))) core->PlaySound(sound, 0);
}

void PlayCachedSound(ChorState& state, uint8_t* record) {
  const neskcore::CoreServiceTable* core = Core(state);
  if (!core) return;
  const auto r = Load<CachedSoundRecord>(record);
  PlayKept(state, *core, r.range, r.repeat, record + offsetof(CachedSoundRecord, handle),
           reinterpret_cast<const char*>(record + sizeof(CachedSoundRecord)));
}

void StopCachedSound(ChorState& state, uint8_t* record) {
  if (const neskcore::CoreServiceTable* core = Core(state))
    DeleteKept(*core, record + offsetof(CachedSoundRecord, handle));
}

void PlayIndexedSound(ChorState& state, uint8_t* record) {
  const neskcore::CoreServiceTable* core = Core(state);
  uint8_t* slot = core ? IndexedSlot(state, record) : nullptr;
  if (!slot) return;
  const auto r = Load<IndexedSoundRecord>(record);
  PlayKept(state, *core, r.range, r.repeat, slot,
           reinterpret_cast<const char*>(record + sizeof(IndexedSoundRecord) + 4 * r.count));
}

void StopIndexedSound(ChorState& state, uint8_t* record) {
  const neskcore::CoreServiceTable* core = Core(state);
  if (uint8_t* slot = core ? IndexedSlot(state, record) : nullptr) DeleteKept(*core, slot);
}

bool RunSoundOrMenuCommand(ChorState& state, uint16_t subCommand, uint8_t* record) {
  switch (subCommand) {
    case 10: PlaySoundOnce(state, record); return true;
    case 11: PlayCachedSound(state, record); return true;
    case 12: StopCachedSound(state, record); return true;
    case 13: PlayIndexedSound(state, record); return true;
    case 14: StopIndexedSound(state, record); return true;
    case 23: MenuCommand(state, record); return true;
    case 24: MenuOptions(state, record); return true;
    default: return false;
  }
}

}  // namespace chor
