// The byte-code interpreter of script threads.
// For now it runs no instruction: every script ends at once.
#include "script_interpreter.h"

namespace neskcore {

int32_t ScriptInterpreter(ScriptThread*, int32_t) { return 0; }

}  // namespace neskcore
