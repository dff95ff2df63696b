// Opening documents through the shell, and HTML Help.
#pragma once

#include <cstdint>

namespace neskcore {

int32_t __stdcall ShellOpen(const char* document);
int32_t __stdcall ShellOpenInSim(const char* file, const char* parameters, const char* folder,
                                 uint32_t flags);
int32_t __stdcall ShowHtmlHelp(const char* file, uint32_t data);
void ReleaseHtmlHelp();

}  // namespace neskcore
