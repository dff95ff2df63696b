// Dispatch of NeskChor's sub-commands in both command forms.
// The 8-byte form moves on by 8 bytes after every sub-command unless the sub-command says
// otherwise, whatever its own result. The byte form moves past its record only for the
// sub-commands it carries out (6, 7, 8, 9, 15 and 17); every other one is reported not handled,
// because a command "handled" in place would make the simulator's interpreter run it forever.
#include "dispatcher.h"

#include "data_commands.h"
#include "file_commands.h"
#include "interpolation.h"
#include "subcommand_entries.h"
#include "system_refresh.h"
#include "variables.h"

namespace chor {

namespace {

constexpr int32_t CommandSize = sizeof(SceneCommand);

// Sub-commands carried out only while the user-aircraft flag is set.
bool NeedsUserAircraft(uint16_t sub) {
  return (sub >= 4 && sub <= 6) || (sub >= 10 && sub <= 16);
}

// Sub-command 6: the result word of the simulator's two-integer geodesy function.
void GeoFunction(ChorState& state, int32_t a, int32_t b, uint8_t* resultBase,
                 int16_t resultOffset) {
  const int32_t value = state.sim ? state.sim->GeoFunction380(a, b) : 0;
  Store<int16_t>(resultBase + resultOffset, int16_t(value));
}

// Step over a following 6-byte simulator command after a selection.
int32_t SelectionStep(const uint8_t* command) {
  return Load<uint16_t>(command + CommandSize) == opcode::SixByteCommand ? 14 : 8;
}

int32_t PresenceMarker(ChorState& state, uint8_t* command) {
  EnableSystemVars(state);
  int32_t n = 0;
  switch (Load<uint16_t>(command + CommandSize)) {
    case opcode::FollowedBy4: n = 4; break;
    case opcode::FollowedBy2: n = 2; break;
    case opcode::FollowedBy6: n = 6; break;
    default: return CommandSize;
  }
  Store<uint16_t>(command + offsetof(SceneCommand, opcode), opcode::Jump);
  Store<uint16_t>(command + offsetof(SceneCommand, tag), uint16_t(n + CommandSize));
  return n + CommandSize;
}

}  // namespace

bool DispatchSceneCommand(ChorState& state, uint8_t** commandPointer) {
  uint8_t* command = *commandPointer;
  const auto c = Load<SceneCommand>(command);
  if (c.tag != ChorCommandTag) return false;
  state.currentCommand = command;
  uint8_t* record = command + c.dataOffset;
  int32_t step = CommandSize;
  const uint16_t sub = c.subCommand;
  if (NeedsUserAircraft(sub) && state.vars.userAircraftFlag == 0) {
    *commandPointer = command + step;
    return true;
  }
  switch (sub) {
    case 1: step = PresenceMarker(state, command); break;
    case 2:
      state.SetCurrentObject(reinterpret_cast<uint8_t*>(&state.vars));
      step = SelectionStep(command);
      break;
    case 3:
    case 18: {
      int32_t remaining = 0;
      if (uint8_t* element = state.FindOrCreateBlock(
              reinterpret_cast<const BlockKey*>(record), sub == 18, &remaining))
        state.SetCurrentObject(element);
      step = SelectionStep(command);
      break;
    }
    case 4: InterpolateWords(state, record); break;
    case 5: InterpolateInstanceWord(state, record); break;
    case 6:
      GeoFunction(state, Load<int16_t>(record), Load<int16_t>(record + 2), record,
                  Load<int16_t>(record + 4));
      break;
    case 7: {
      bool result = true;
      TestCommand(state, record, &result, OwnBase);
      if (!result) {
        *commandPointer = record + Load<int16_t>(record);
        return true;
      }
      break;
    }
    case 8: CopyCommand(state, record, OwnBase); break;
    case 9: FillCommand(state, record, OwnBase); break;
    case 10: case 11: case 12: case 13: case 14: case 23: case 24:
      RunSoundOrMenuCommand(state, sub, record);
      break;
    case 15: AddCommand(state, record, OwnBase); break;
    case 16: InterpolateVariable(state, record); break;
    case 17: {
      uint32_t length = 0;
      RunExpression(state, record, command, OwnBase, &length);
      break;
    }
    case 19: RunRefreshDoorProfile(state); break;
    case 20: RunStartTow(state, record); break;
    case 21: RunPlatformTest(state, record); break;
    case 22: RunOpenRemoteChannel(state); break;
    case 25: ReadFileCommand(state, record, OwnBase); break;
    case 26: WriteFileCommand(state, record, OwnBase); break;
    case 27: RunRegisterObjectPosition(state, record); break;
    default: break;   // outside 1..27: passed over
  }
  *commandPointer = command + step;
  return true;
}

bool DispatchByteCommand(ChorState& state, uint8_t* position, uint8_t** next) {
  const auto c = Load<ByteCommand>(position);
  if (c.tag != ChorCommandTag) return false;
  uint8_t* record = position + sizeof(ByteCommand);
  int32_t length = 0;
  state.currentCommand = position;
  switch (c.subCommand) {
    case 6:
      GeoFunction(state, Load<uint16_t>(record), Load<uint16_t>(record + 2), position,
                  Load<int16_t>(record + 4));
      length = 6;
      break;
    case 7: {
      bool result = true;
      length = TestCommand(state, record, &result, 0);
      if (!result) {
        *next = position + Load<int16_t>(record);
        return true;
      }
      break;
    }
    case 8: length = CopyCommand(state, record, 0); break;
    case 9: length = FillCommand(state, record, 0); break;
    case 15: length = AddCommand(state, record, 0); break;
    case 17: {
      uint32_t programLength = 0;
      if (!RunExpression(state, record, position, 0, &programLength)) return false;
      length = int32_t(programLength);
      break;
    }
    default: return false;
  }
  *next = record + length;
  return true;
}

}  // namespace chor
