// The periodic refresh of SystemVars from the simulator: the tick part on every call, the slow
// part (environment, dates, day part, time zone) on every 60th call, and the object flags of
// the per-object callback.
#pragma once
#include <cstdint>

#include "chor_state.h"

namespace chor {

constexpr int32_t SlowRefreshPeriod = 60;

// Kind-3 callback body.
void UpdateSystemVars(ChorState& state);
// Kind-15 callback body for the reported simulator object.
void UpdateObjectFlag(ChorState& state, const uint8_t* object);

// The first-use registration of sub-command 1: adds the two callbacks once, refreshes at once
// (slow part included) and reports the current user object.
void EnableSystemVars(ChorState& state);

// Parts of the slow refresh, for the refresh and its tests.
void RefreshEnvironment(ChorState& state);
void RefreshDates(ChorState& state);

}  // namespace chor
