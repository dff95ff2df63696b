// Opens a document or web address with the program the user has for it.
#pragma once

#include <windows.h>

#include <string>

namespace rgw {

// The shell's "Open" of the text, owned by the window, in the program's own folder, shown
// normally. Errors are ignored: the user sees the shell's own reaction or nothing.
void OpenDocument(HWND owner, const std::string& document);

// The folder of the running program, without trailing backslash.
std::string ProgramFolder();

}  // namespace rgw
