// Entry points of the sub-commands that have files of their own: the expression machine (17),
// sounds and menu windows (10 to 14, 23, 24), the door profile (19), the tow program (20), the
// platform (21) and object positions (27), and the data channel (22). Each returns false when it
// does not carry the sub-command out; the dispatcher then reports it not handled.
#pragma once
#include <cstdint>

#include "chor_state.h"

namespace chor {

// Runs the expression at `program`; on true, *length is its length in bytes.
bool RunExpression(ChorState& state, uint8_t* program, uint8_t* caller, uint32_t flags,
                   uint32_t* length);
bool RunSoundOrMenuCommand(ChorState& state, uint16_t subCommand, uint8_t* record);
bool RunRefreshDoorProfile(ChorState& state);
bool RunStartTow(ChorState& state, uint8_t* record);
bool RunPlatformTest(ChorState& state, uint8_t* record);
bool RunRegisterObjectPosition(ChorState& state, uint8_t* record);
bool RunOpenRemoteChannel(ChorState& state);

// Shutdown hooks of those files, called by the module's deinit.
void StopTowSilently(ChorState& state);
void FreeMenuWindows(ChorState& state);
void PlatformOff(ChorState& state);

// Service 2 of the module's Linkage: 0, or -3 when no position has the key.
int32_t QueryObjectPosition(ChorState& state, const uint8_t* key, uint8_t* out, uint32_t flags);

}  // namespace chor
