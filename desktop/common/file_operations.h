// File tests, attribute resets, deletes by name and by pattern, the removal of a folder tree
// and the collection of existing paths into a path list. Every procedure works on ANSI paths
// and reports through its result only.
#pragma once

#include <string>
#include <vector>

namespace rgw {

// True when a search with the file mask (normal, read-only, hidden, system; no folders)
// finds at least one file for the path, which may hold ? and *.
bool FileExists(const std::string& path);

// Resets a file that is read-only, hidden or system to normal. True when nothing was to be
// done, when the reset worked and when the attributes cannot be read (missing file); false
// only when the reset failed.
bool ClearAttributes(const std::string& path);

// Deletes one file, first taking away its read-only and/or hidden attribute when asked (the
// system attribute stays). True when no step failed; a missing file gives false.
bool KillFile(const std::string& path, bool clearReadOnly, bool clearHidden);

// One file, or every file that matches a pattern in the last part of the path (the matches
// are collected first, then deleted). True when every delete worked; a pattern that matches
// nothing gives true.
bool DeleteFiles(const std::string& path, bool clearReadOnly, bool clearHidden);

// Removes a link (a junction, a symbolic link or any other reparse point, to a folder or a
// file) itself; what it points to is never touched. The link is opened as a link and deleted
// through that handle; where the file system opens the target instead (Wine presents a host
// symbolic link so), nothing is deleted and the result is false.
bool RemoveLink(const std::string& path);

// Deletes the folder (no trailing backslash) and everything below it. A link at any level
// below, and the folder itself when it is one, is removed as a link (RemoveLink); what it
// points to is never entered. Sub-folders with the system attribute are not listed, so that
// their parent cannot be removed. The first failure ends the call with false; what was
// deleted before stays deleted.
bool RemoveTree(const std::string& folder);

// RemoveTree for a folder that must go completely: sub-folders with the system attribute are
// removed too, and read-only folders lose that attribute before they are removed.
bool RemoveWholeTree(const std::string& folder);

// Each path that FileExists finds, followed by a NUL, in order, then one more NUL. The paths
// that are not there are appended to *missing when it is given (the caller tells the user).
std::string JoinExistingFiles(const std::vector<std::string>& paths,
                              std::vector<std::string>* missing = nullptr);

}  // namespace rgw
