// File tests and deletes on top of the shared directory search.
#include "common/file_operations.h"

#include <windows.h>

#include "common/file_search.h"

namespace rgw {
namespace {

// Attributes that SetFileAttributes may write; the others are the file system's.
constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool HasWildcard(const std::string& s) { return s.find_first_of("?*") != std::string::npos; }

}  // namespace

bool FileExists(const std::string& path) { return !FindEntries(path, kFileMask).empty(); }

bool ClearAttributes(const std::string& path) {
  DWORD attrs = GetFileAttributesA(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return true;
  if ((attrs & kFileMask) == 0) return true;
  // Writing NORMAL alone also drops the other settable attributes, such as archive.
  return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

bool KillFile(const std::string& path, bool clearReadOnly, bool clearHidden) {
  bool ok = true;
  if (clearReadOnly || clearHidden) {
    DWORD attrs = GetFileAttributesA(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
      ok = false;
      // With unreadable attributes the delete is still tried, but the result stays false.
      attrs = 0;
    }
    attrs &= kSettable;
    if (clearReadOnly) attrs &= ~kAttrReadOnly;
    if (clearHidden) attrs &= ~kAttrHidden;
    // A file whose only attribute was read-only comes out as 0 here, so NORMAL is written instead.
    if (!SetFileAttributesA(path.c_str(), attrs ? attrs : FILE_ATTRIBUTE_NORMAL)) ok = false;
  }
  if (!DeleteFileA(path.c_str())) ok = false;
  return ok;
}

bool DeleteFiles(const std::string& path, bool clearReadOnly, bool clearHidden) {
  std::size_t cut = path.rfind('\\');
  // The backslash stays on the folder, so folder + e.name is a full path; a path without one gives
  // an empty folder and names relative to the current directory.
  std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (!HasWildcard(name)) return KillFile(path, clearReadOnly, clearHidden);
  bool ok = true;
  // One failed delete does not stop the others; it only makes the result false.
  for (const FoundEntry& e : FindEntries(path, kFileMask))
    if (!KillFile(folder + e.name, clearReadOnly, clearHidden)) ok = false;
  return ok;
}

bool RemoveTree(const std::string& folder) {
  std::vector<std::string> subFolders;
  for (const FoundEntry& e : FindEntries(folder + "\\*.*", kFolderMask)) {
    // Following "." or ".." would send the recursion back into this folder or up into its parent.
    if (e.name == "." || e.name == ".." || !(e.attributes & kAttrFolder)) continue;
    std::string sub = folder + "\\" + e.name;
    if (e.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // A junction or folder link: take away the link itself, never what it points to.
      if (!RemoveDirectoryA(sub.c_str())) return false;
      continue;
    }
    // Subfolders are only noted here and emptied after the search has finished, so the search
    // never runs over a folder being changed.
    subFolders.push_back(sub);
  }
  for (const std::string& sub : subFolders)
    if (!RemoveTree(sub)) return false;
  std::vector<FoundEntry> files = FindEntries(folder + "\\*.*", kFileMask);
  // Names found by the search hold no wildcards, so each call deletes exactly one file, with
  // read-only and hidden cleared first.
  for (const FoundEntry& e : files)
    if (!DeleteFiles(folder + "\\" + e.name, true, true)) return false;
  // RemoveDirectoryA takes only an empty folder, which is why subfolders and files go first.
  return RemoveDirectoryA(folder.c_str()) != 0;
}

std::string JoinExistingFiles(const std::vector<std::string>& paths,
                              std::vector<std::string>* missing) {
  std::string list;
  for (const std::string& p : paths) {
    if (FileExists(p)) {
      list += p;
      list += '\0';
    } else if (missing) {
      missing->push_back(p);
    }
  }
  // With a and c present and b missing, the list is a, NUL, c, NUL, NUL; with none present it is a
  // single NUL, so the result is never an empty string.
  list += '\0';
  return list;
}

}  // namespace rgw
