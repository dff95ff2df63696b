// `ShowUiMessage`: one formatted text handed to the outside text sink.
#pragma once

#include <windows.h>

#include <cstdint>

namespace neskcore {

int32_t __cdecl ShowUiMessage(HINSTANCE instance, const char* caption, const char* text,
                              uint32_t a, uint32_t b, ...);
void PrepareUiTextSink();
void ReleaseUiTextSink();

}  // namespace neskcore
