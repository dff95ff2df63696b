// Script threads, the per-frame script runner and timed texts; the container file services
// are in script_file.h.
#pragma once

#include <cstdint>

#include "script_file.h"

namespace neskcore {

int32_t __stdcall RunScriptNow(const void* script);
int32_t __stdcall StartScript(const void* script);
int32_t __stdcall StopScript(const void* script);
int32_t __stdcall SuspendScript(const void* key);
int32_t __stdcall ResumeScript(const void* key, uint32_t unused);
int32_t __stdcall SetScriptWait(const void* key, int32_t seconds);
int32_t __stdcall ShowTimedText(const char* text, int32_t seconds, uint32_t style, uint32_t option);

// Queues a thread for the script with the record it runs for (0 for none) and registers the
// runner; false when the pending list cannot grow.
bool CreateScriptThread(const void* script, void* argument);
// Runs the thread with this key once in normal mode; removes it when its script ended.
void StepObjectScript(const void* key);
// Deinit: unregisters the runner and frees the thread and pending lists.
void ReleaseScripts();

}  // namespace neskcore
