// File tests and deletes on top of the shared directory search.
#include "common/file_operations.h"

#include <windows.h>

#include "common/file_search.h"
#include "common/handles.h"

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

// A missing path, or one with none of the mask's attributes set, counts as success without a
// write. False means only that the attributes could not be changed.
bool ClearAttributes(const std::string& path) {
  DWORD attrs = GetFileAttributesA(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return true;
  if ((attrs & kFileMask) == 0) return true;
  return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

// A failed step does not stop the next one: the delete is tried even when the attributes could not
// be read or set. The result is true only if each step worked, so false does not prove that the
// file is still there.
bool KillFile(const std::string& path, bool clearReadOnly, bool clearHidden) {
  bool ok = true;
  if (clearReadOnly || clearHidden) {
    DWORD attrs = GetFileAttributesA(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
      ok = false;
      attrs = 0;
    }
    // Read-only plus archive becomes archive alone when clearReadOnly is set; read-only alone
    // leaves 0, which is passed as NORMAL.
    attrs &= kSettable;
    if (clearReadOnly) attrs &= ~kAttrReadOnly;
    if (clearHidden) attrs &= ~kAttrHidden;
    if (!SetFileAttributesA(path.c_str(), attrs ? attrs : FILE_ATTRIBUTE_NORMAL)) ok = false;
  }
  if (!DeleteFileA(path.c_str())) ok = false;
  return ok;
}

// Wildcards are looked for in the last part of the path only. A pattern that matches nothing gives
// true, while a plain name that does not exist gives false through KillFile.
bool DeleteFiles(const std::string& path, bool clearReadOnly, bool clearHidden) {
  std::size_t cut = path.rfind('\\');
  // The folder keeps its trailing backslash, since found names come without a path: "C:\a\*.tmp"
  // gives "C:\a\" and "*.tmp".
  std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (!HasWildcard(name)) return KillFile(path, clearReadOnly, clearHidden);
  bool ok = true;
  // One file that cannot be deleted makes the result false, but the remaining matches are still
  // tried.
  for (const FoundEntry& e : FindEntries(path, kFileMask))
    if (!KillFile(folder + e.name, clearReadOnly, clearHidden)) ok = false;
  return ok;
}

bool RemoveLink(const std::string& path) {
  // OPEN_REPARSE_POINT opens the link and not what it points to; BACKUP_SEMANTICS is needed to
  // open a folder at all, so both kinds of link work.
  FileHandle link(CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!link) return false;
  // Only a handle on the link itself may be deleted through: one that the file system led on
  // to the target would delete the target.
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(link.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
      !(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return false;
  // Windows refuses to mark a read-only file for deletion, so that attribute goes first, through
  // the same handle.
  if (tag.FileAttributes & FILE_ATTRIBUTE_READONLY) {
    FILE_BASIC_INFO basic{};  // zero times: left as they are
    const DWORD rest = tag.FileAttributes & kSettable & ~kAttrReadOnly;
    basic.FileAttributes = rest ? rest : FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(link.get(), FileBasicInfo, &basic, sizeof basic)) return false;
  }
  // This only marks the link; it disappears once the last handle to it is closed, ours at the
  // return.
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(link.get(), FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

namespace {

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// Empties a folder from the bottom up, because RemoveDirectory takes only an empty one: links met
// in the first listing, then subfolders, then files, then the folder itself. The first failure
// ends the whole run, and what was removed by then stays removed.
bool RemoveTreeBelow(const std::string& folder, DWORD folderMask, bool whole) {
  const DWORD self = GetFileAttributesA(folder.c_str());
  // This must come before any listing: listing through a link would show the target's entries, and
  // they would be deleted.
  if (self != INVALID_FILE_ATTRIBUTES && IsLink(self)) return RemoveLink(folder);
  std::vector<std::string> subFolders;
  for (const FoundEntry& e : FindEntries(folder + "\\*.*", folderMask)) {
    // Following these would recurse into the same folder without end, or climb to the parent.
    if (e.name == "." || e.name == "..") continue;
    const std::string path = folder + "\\" + e.name;
    if (IsLink(e.attributes)) {
      // A junction, a folder link or a file link: the link goes, its target stays.
      if (!RemoveLink(path)) return false;
    } else if (e.attributes & kAttrFolder) {
      subFolders.push_back(path);
    }
  }
  for (const std::string& sub : subFolders)
    if (!RemoveTreeBelow(sub, folderMask, whole)) return false;
  for (const FoundEntry& e : FindEntries(folder + "\\*.*", kFileMask)) {
    const std::string path = folder + "\\" + e.name;
    // DeleteFiles gets both flags, so read-only and hidden files go too. Links are kept away from
    // it and removed as links.
    if (!(IsLink(e.attributes) ? RemoveLink(path) : DeleteFiles(path, true, true))) return false;
  }
  // A read-only folder cannot be removed. The outcome of the change is not checked here, as
  // RemoveDirectory below then fails and reports it.
  if (whole && self != INVALID_FILE_ATTRIBUTES && (self & kAttrReadOnly)) {
    const DWORD rest = self & kSettable & ~kAttrReadOnly;
    SetFileAttributesA(folder.c_str(), rest ? rest : FILE_ATTRIBUTE_NORMAL);
  }
  return RemoveDirectoryA(folder.c_str()) != 0;
}

}  // namespace

bool RemoveTree(const std::string& folder) { return RemoveTreeBelow(folder, kFolderMask, false); }

// Differs from RemoveTree in two ways: the system attribute is added to the folder search mask,
// and read-only folders are made removable.
bool RemoveWholeTree(const std::string& folder) {
  return RemoveTreeBelow(folder, kFolderMask | kAttrSystem, true);
}

// Builds a list in which each path ends with a null and one more null ends the list: "a" and "b"
// give a\0b\0\0. The nulls are part of the string, so its size counts them. Without existing files
// the result is a single null.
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
  list += '\0';
  return list;
}

}  // namespace rgw
