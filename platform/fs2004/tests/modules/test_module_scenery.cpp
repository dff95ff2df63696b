// Test module (ID 0x1955) that hooks the two scenery code slots the way the scenery-command
// module does: at its first tick it checks that each slot still holds the build's own handler
// (at its fixed distance below the module's `Linkage`), and only then saves it and puts its own
// handler there. Custom commands tagged 0x1954 are recorded and passed over, every other one
// goes to the saved handler; byte codes tagged 0x1954 carry an i16 record and are handled, the
// rest are reported not handled. Deinit puts both saved handlers back unless a test asks it to
// leave them (as a faulty module would).
#include <windows.h>

#include <cstring>

#include "fs2004/sim_interface.h"
#include "scenery_hook_state.h"

extern "C" {
extern rgw::fs9::LinkageRecord<1> Linkage;
extern rgw::fs9::ImportTable<3> ImportTable;
SceneryHookState* TestState();
}

namespace {
using namespace rgw::fs9;
using namespace rgw::fs9::scenery;

constexpr uint16_t kTag = 0x1954;

SceneryHookState g_state;
CommandHandlerFn g_saved_scenery = nullptr;
ByteHandlerFn g_saved_byte = nullptr;

const rgw::fs9::Linkage* Import(int i) { return ::ImportTable.Entries[i].Target; }
uint8_t* Below(const rgw::fs9::Linkage* linkage, uint32_t distance) {
  return reinterpret_cast<uint8_t*>(const_cast<rgw::fs9::Linkage*>(linkage)) - distance;
}
uint32_t* Slot(const rgw::fs9::Linkage* linkage, uint32_t distance) {
  return reinterpret_cast<uint32_t*>(Below(linkage, distance));
}

uint32_t RGW_FS9_ENTRY OnCommand(void* context, uint8_t** command) {
  CustomCommand c;
  std::memcpy(&c, *command, sizeof c);
  if (c.tag != kTag) {
    ++g_state.passed_on;
    return g_saved_scenery ? g_saved_scenery(context, command) : 1;
  }
  if (g_state.received < 16) {
    g_state.subs[g_state.received] = c.sub;
    std::memcpy(&g_state.values[g_state.received], *command + c.data_offset, 2);
  }
  ++g_state.received;
  *command += kCustomCommandSize;
  return 0;
}

uint8_t* RGW_FS9_ENTRY OnByteCode(uint8_t* position, uint32_t* not_handled) {
  uint16_t tag;
  std::memcpy(&tag, position + 1, 2);
  if (position[0] != kByteExtension || tag != kTag) {
    ++g_state.byte_not_handled;
    *not_handled = 1;
    return position;
  }
  if (g_state.byte_received < 16) {
    std::memcpy(&g_state.byte_subs[g_state.byte_received], position + 3, 2);
    std::memcpy(&g_state.byte_values[g_state.byte_received], position + 5, 2);
  }
  ++g_state.byte_received;
  *not_handled = 0;
  return position + kByteCommandHeader + 2;
}

void Unregister();

uint32_t RGW_FS9_ENTRY OnFirstTick(uint32_t, uint32_t) {
  ++g_state.first_ticks;
  const rgw::fs9::Linkage* scenery = Import(1);
  const rgw::fs9::Linkage* stream = Import(2);
  if (scenery) {
    uint32_t* slot = Slot(scenery, kCustomCommandSlotBelow);
    if (*slot == reinterpret_cast<uint32_t>(Below(scenery, kOwnCommandHandlerBelow))) {
      g_saved_scenery = reinterpret_cast<CommandHandlerFn>(*slot);
      *slot = reinterpret_cast<uint32_t>(&OnCommand);
      g_state.scenery_hooked = 1;
    } else {
      g_state.scenery_refused = 1;
    }
  }
  if (stream) {
    uint32_t* slot = Slot(stream, kByteHandlerSlotBelow);
    if (*slot == reinterpret_cast<uint32_t>(Below(stream, kOwnByteHandlerBelow))) {
      g_saved_byte = reinterpret_cast<ByteHandlerFn>(*slot);
      *slot = reinterpret_cast<uint32_t>(&OnByteCode);
      g_state.byte_hooked = 1;
    } else {
      g_state.byte_refused = 1;
    }
  }
  Unregister();
  return 0;
}

void Unregister() {
  LinkageEntry<host::RegisterCallbackFn>(Import(0), host::kUnregisterCallback)(kCallbackTick,
                                                                                &OnFirstTick);
}

void RGW_FS9_ENTRY Init() {
  LinkageEntry<host::RegisterCallbackFn>(Import(0), host::kRegisterCallback)(kCallbackTick,
                                                                              &OnFirstTick);
}

void RGW_FS9_ENTRY Deinit() {
  if (g_state.leave_hooked) return;
  if (g_saved_scenery) {
    *Slot(Import(1), kCustomCommandSlotBelow) = reinterpret_cast<uint32_t>(g_saved_scenery);
    g_saved_scenery = nullptr;
    ++g_state.restored;
  }
  if (g_saved_byte) {
    *Slot(Import(2), kByteHandlerSlotBelow) = reinterpret_cast<uint32_t>(g_saved_byte);
    g_saved_byte = nullptr;
    ++g_state.restored;
  }
}

}  // namespace

extern "C" {
rgw::fs9::LinkageRecord<1> Linkage = {
    {kNeskChorModuleId, &Init, &Deinit, 0, 0, kLinkageVersion}, {nullptr}};
rgw::fs9::ImportTable<3> ImportTable = {
    {{kHostServicesModule, nullptr}, {kSceneryModule, nullptr}, {kCommandStreamModule, nullptr},
     {0, nullptr}}};
SceneryHookState* TestState() { return &g_state; }
}
