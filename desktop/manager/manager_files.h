// The file steps that the manager's add-on operations and repairs share, on top of the
// desktop utility modules: folder tests, and copies, renames and deletions through the shell
// on plain paths (the shell's result, 0 = done, is passed through).
#pragma once

#include <string>

namespace rgw::manager {

// True when the path names an existing folder (of any attribute).
bool FolderExists(const std::string& path);

// Copies one file over the target (the shell's copy with overwrite).
int CopyOver(const std::string& source, const std::string& target);
// Renames one file through the shell.
int RenameThroughShell(const std::string& source, const std::string& target);
// Deletes one file to the recycle bin without asking.
int DeleteToBin(const std::string& path);

}  // namespace rgw::manager
