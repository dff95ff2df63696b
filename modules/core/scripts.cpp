// Script container files, script threads and the per-tick script runner.
// For now no script can be loaded or run: the loading services fail, starting fails, and the
// thread services find no thread.
#include "scripts.h"

namespace neskcore {

int32_t __stdcall RunScriptNow(const void*) { return 1; }
int32_t __stdcall StartScript(const void*) { return 0; }
int32_t __stdcall StopScript(const void*) { return 1; }
int32_t __stdcall SuspendScript(const void*) { return 1; }
int32_t __stdcall ResumeScript(const void*, uint32_t) { return 1; }
int32_t __stdcall SetScriptWait(const void*, int32_t) { return 0; }
int32_t __stdcall CheckScriptFile(const char*, const char*, void*, int32_t, uint32_t, uint32_t,
                                  uint32_t) {
  return 0;
}
void* __stdcall LoadScriptEntry(const char*, const char*, int32_t, int32_t, void*, uint32_t) {
  return nullptr;
}
int32_t __stdcall PatchScriptBlock(void*, void*, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall ShowTimedText(const char*, int32_t, uint32_t, uint32_t) { return 0; }
void ReleaseScripts() {}

}  // namespace neskcore
