// Replacing a file that holds user data: the new content goes to a temporary file in the same
// folder, which then takes the old file's place in one step, so that a failure on the way
// leaves the old file as it was. The replace behaves towards the user's file as opening it for
// writing would: a read-only file is refused, and the file's hidden, system and archive
// attributes stay as they were. Temporary files that an ended or killed run left beside the
// file are removed before the next write there.
#pragma once

#include <windows.h>

#include <string>

namespace rgw {

// Which step a failed replace stopped at: taking the file for writing (a read-only or locked
// file, a folder that takes no new file), or writing the new content.
enum class WriteStep { Open, Write };

struct WriteFailure {
  DWORD code = 0;
  WriteStep step = WriteStep::Open;
};

// Writes bytes as the new content of path (created when missing). False on failure, with the
// Windows error code in *error when given; the old file is then untouched. A read-only file
// fails with ERROR_ACCESS_DENIED before anything is written.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, DWORD* error = nullptr);
// The same, telling the step that failed.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, WriteFailure& failure);

// How old a temporary file of ours must be before it counts as left behind: a younger one may
// belong to a replace that is still under way in another program.
inline constexpr ULONGLONG kLeftoverAgeSeconds = 60;

// Deletes the temporary files of WriteFileAtomically ("rgw" + 1 to 4 hex digits + ".tmp")
// in folder whose last write is more than kLeftoverAgeSeconds ago. Returns how many went.
int RemoveLeftoverTempFiles(const std::string& folder);

// The system's description of a Windows error code, without the line end ("" when none).
std::string ErrorDescription(DWORD code);

}  // namespace rgw
