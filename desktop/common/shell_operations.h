// Copy, rename, move and delete through the Windows shell, and the path lists the shell reads.
// Each procedure fills one shell operation record and returns the shell's result unchanged
// (0 = success). The source list is terminated in the caller's text.
#pragma once

#include <string>

namespace rgw {

// Makes the text a path list: each path ended by a NUL and the whole list by a second NUL.
// The caller's text is changed in place and returned.
std::string& TerminatePathList(std::string& text);

// Copies through the shell. A source list of several paths copies to as many targets; a
// pattern copies files only. With overwrite the shell asks nothing and replaces the target:
// a read-only, hidden or system target is reset first (and its attributes given back when the
// copy fails), a target that is the source file itself is left as it is.
int ShellCopy(std::string& source, const std::string& target, bool overwrite);

// Rename and move; when the target name exists the shell picks a new name of its own.
int ShellRename(std::string& source, const std::string& target);
int ShellMove(std::string& source, const std::string& target);

// Deletes through the shell, to the recycle bin when allowUndo; without confirm it asks nothing.
int ShellDelete(std::string& path, bool allowUndo, bool confirm);

}  // namespace rgw
