// Script container files, script threads, the per-tick script runner and timed texts.
#pragma once

#include <cstdint>

namespace neskcore {

int32_t __stdcall RunScriptNow(const void* script);
int32_t __stdcall StartScript(const void* script);
int32_t __stdcall StopScript(const void* script);
int32_t __stdcall SuspendScript(const void* key);
int32_t __stdcall ResumeScript(const void* key, uint32_t unused);
int32_t __stdcall SetScriptWait(const void* key, int32_t seconds);
int32_t __stdcall CheckScriptFile(const char* name, const char* folder, void* header,
                                  int32_t headerSize, uint32_t type, uint32_t version,
                                  uint32_t flags);
void* __stdcall LoadScriptEntry(const char* name, const char* folder, int32_t index,
                                int32_t extra, void* entry, uint32_t flags);
int32_t __stdcall PatchScriptBlock(void* block, void* entry, uint32_t unused1, uint32_t value,
                                   uint32_t unused2);
int32_t __stdcall ShowTimedText(const char* text, int32_t seconds, uint32_t style,
                                uint32_t option);
void ReleaseScripts();

}  // namespace neskcore
