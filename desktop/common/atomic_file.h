// Replacing a file that holds user data: the new content goes to a temporary file in the same
// folder, which then takes the old file's place in one step, so that a failure on the way
// leaves the old file as it was.
#pragma once

#include <windows.h>

#include <string>

namespace rgw {

// Writes bytes as the new content of path (created when missing). False on failure, with the
// Windows error code in *error when given; the old file is then untouched.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, DWORD* error = nullptr);

// The system's description of a Windows error code, without the line end ("" when none).
std::string ErrorDescription(DWORD code);

}  // namespace rgw
