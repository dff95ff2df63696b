// The interpreter of the byte-coded scripts that run on script threads.
#pragma once

#include <cstdint>

namespace neskcore {

struct ScriptThread;

// 0 = the script ended, 1 = the thread yielded. Mode 0 normal, 1 immediate.
int32_t ScriptInterpreter(ScriptThread* thread, int32_t mode);

}  // namespace neskcore
