// RGWDeleter ships inside the folder it removes, and a running program's file cannot be
// deleted. Started from there, it copies itself to the temporary folder and starts the copy
// on the same removal: the copy waits for the first program to end, removes, shows the
// results, and is deleted when it ends (its file is held open for deletion on close from its
// start; where the system keeps a running program's file, it is also marked for deletion at
// the next start of Windows).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace rgw::remover {

// The command-line word that starts the copy, followed by the handle of the first program's
// process that the copy inherited.
inline constexpr std::string_view kFinishRemovalWord = "--finish-removal";

// The running program's own file.
std::string OwnProgramPath();

// True when path is folder itself or lies below it, compared as Windows resolves both paths.
bool IsWithin(const std::string& path, const std::string& folder);

// Copies the program to the temporary folder and starts the copy on the removal, with the
// temporary folder as its current folder. False when that failed (nothing was started).
bool StartCopyOutside();

// The first program's process handle when the command line starts the copy; nothing otherwise.
std::optional<HANDLE> FinishRemovalHandle(std::string_view commandLine);

// Waits until the process has ended (or timeoutMs passed), keeping the windows answering.
void WaitForProcessEnd(HANDLE process, DWORD timeoutMs);

// Moves this program's current folder out of folder (to the temporary folder) when it is in it.
void LeaveFolder(const std::string& folder);

// The copy at its end: marks its own file for deletion at the next start of Windows, for a
// system that keeps the file of a program that has just ended.
void MarkCopyForDeletion();

}  // namespace rgw::remover
