// The one directory search of the desktop programs: the entries of a path or pattern that an
// attribute mask admits. An entry is listed when each of its hidden (2), system (4) and
// folder (0x10) attributes is also in the mask; read-only and plain files are always admitted.
// So mask 7 lists every file but no folder, and mask 18 lists plain and hidden files and
// folders (with "." and ".."), but nothing with the system attribute.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace rgw {

constexpr DWORD kAttrReadOnly = FILE_ATTRIBUTE_READONLY;  // 1
constexpr DWORD kAttrHidden = FILE_ATTRIBUTE_HIDDEN;      // 2
constexpr DWORD kAttrSystem = FILE_ATTRIBUTE_SYSTEM;      // 4
constexpr DWORD kAttrFolder = FILE_ATTRIBUTE_DIRECTORY;   // 0x10
constexpr DWORD kFileMask = 7;     // normal, read-only, hidden and system files
constexpr DWORD kFolderMask = 18;  // folders and hidden entries

struct FoundEntry {
  std::string name;  // the entry's own name, without its folder
  DWORD attributes;
};

// Every admitted entry in the order the file system returns them; empty when nothing matches
// or the folder cannot be read.
std::vector<FoundEntry> FindEntries(const std::string& pattern, DWORD mask);

}  // namespace rgw
