// The FSX core's script threads: the services that run, start and stop scripts (slots 34 to
// 36), the per-frame runner that drives the threads across host callbacks, and the FSX script
// interpreter (the shared engine in the FSX dialect, bound to this core's services).
#pragma once

#include <cstddef>
#include <cstdint>

namespace nscx {

// One running script: 12 bytes, element of the `ScriptThreadList`.
struct ScriptThread {
  const uint8_t* start;  // first instruction; also the thread's key
  const uint8_t* ip;     // next instruction
  int32_t wait;          // in the host scheduler's elapsed-time units; runs at 0 or below
};
static_assert(offsetof(ScriptThread, start) == 0);
static_assert(offsetof(ScriptThread, ip) == 4);
static_assert(offsetof(ScriptThread, wait) == 8);
static_assert(sizeof(ScriptThread) == 12);

// Services 34 to 36; the argument is the script's first instruction (its key).
int32_t __stdcall RunScriptNow(uint32_t script);
int32_t __stdcall StartScript(uint32_t script);
int32_t __stdcall StopScript(uint32_t key);

// Runs the thread from its ip: 0 = the script ended, 1 = the thread yielded. Mode 0 normal,
// 1 immediate.
int32_t ScriptInterpreter(ScriptThread* thread, int32_t mode);

// Deinit: unregisters the runner and releases the thread and pending lists.
void StopScriptRunner();

}  // namespace nscx
