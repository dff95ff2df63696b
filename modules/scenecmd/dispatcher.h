// The two command forms through which the scenery reaches NeskChor, and the dispatch of their
// sub-commands: 8-byte SceneCommand records from the scenery engine's custom-command slot, and
// byte-coded commands from the byte-code interpreter's slot.
#pragma once
#include <cstddef>
#include <cstdint>

#include "chor_state.h"

namespace chor {

constexpr uint16_t ChorCommandTag = 0x1954;   // NeskCoreModuleId marks NeskChor's commands

#pragma pack(push, 1)
struct SceneCommand {
  uint16_t opcode;       // the simulator's
  uint16_t tag;
  uint16_t subCommand;   // 1..27
  int16_t dataOffset;    // the record starts at the command + this
};
struct ByteCommand {
  uint8_t opcode;
  uint16_t tag;
  uint16_t subCommand;   // the record follows from byte 5
};
#pragma pack(pop)
static_assert(offsetof(SceneCommand, opcode) == 0);
static_assert(offsetof(SceneCommand, tag) == 2);
static_assert(offsetof(SceneCommand, subCommand) == 4);
static_assert(offsetof(SceneCommand, dataOffset) == 6);
static_assert(sizeof(SceneCommand) == 8);
static_assert(offsetof(ByteCommand, tag) == 1);
static_assert(offsetof(ByteCommand, subCommand) == 3);
static_assert(sizeof(ByteCommand) == 5);

// Opcodes of the simulator's commands that a presence marker or a selection passes over.
namespace opcode {
constexpr uint16_t Jump = 13;            // rewritten marker: (13, length)
constexpr uint16_t FollowedBy4 = 13;
constexpr uint16_t FollowedBy2 = 34;
constexpr uint16_t FollowedBy6 = 136;
constexpr uint16_t SixByteCommand = 137;
}  // namespace opcode

// Carries out the 8-byte command at *command and moves *command past it. False when the tag is
// not NeskChor's: the caller hands the command to the slot's previous handler.
bool DispatchSceneCommand(ChorState& state, uint8_t** command);

// Carries out the byte-coded command at `position`. True with *next set past the command when
// it was carried out; false (not handled, position unchanged) otherwise.
bool DispatchByteCommand(ChorState& state, uint8_t* position, uint8_t** next);

}  // namespace chor
