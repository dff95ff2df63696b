// The outside Player module behind `PlayerSlot`.
#pragma once

namespace neskcore {

const void* __stdcall GetPlayerModule();
void ProbePlayerModule();  // deferred set-up: accept it and start it when Autorun/Player says so

}  // namespace neskcore
