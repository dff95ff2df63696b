// Tests on the running programs: is a given program running, does the manager run twice.
// Processes that cannot be opened or read (system processes, other users') do not count.
#pragma once

#include <string>

namespace rgw {

// True when a running process's main-module path contains "\" + name + ".EXE" (both upper-cased).
bool IsProcessRunning(const std::string& nameWithoutExtension);

// True when more than one running process's main-module path contains "\RGWHELP.EXE".
bool ManagerRunningTwice();

// How many running processes have a main-module path that contains the text (upper-cased
// compare); the common count behind both tests.
int CountProcessesWithPath(const std::string& text);

}  // namespace rgw
