// `ShellOpen` (service 7): a document, program or web address opened by the Windows shell.
#pragma once

#include <cstdint>
#include <string>

namespace nscx {

int32_t __stdcall ShellOpen(const char* file, const char* parameters, const char* folder,
                            const char* root);

// The path ShellOpen opens for `text`: "$..." below root, "X:..." unchanged, a web address
// unchanged, anything else below the simulator's folder (which ends with "\"). False when the
// composition does not fit in 259 characters (path then holds what fitted).
bool ComposeShellPath(const char* text, const char* root, const char* simFolder,
                      std::string* path);

}  // namespace nscx
