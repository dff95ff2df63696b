// Folder listings and their differences.
#include "folder_listing.h"

#include <windows.h>

#include <fstream>

#include "common/text_helpers.h"

namespace rgw::demo {
namespace {

// FNV-1a over the file's bytes.
uint64_t Digest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  uint64_t h = 1469598103934665603ull;
  char buffer[65536];
  // The last block usually comes up short, so read() fails while gcount() still holds the bytes it
  // got; the second test lets that tail be hashed. The next round gets 0 bytes and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      // Without the cast, a byte of 0x80 or more could be sign-extended and flip the upper bits of
      // h too.
      h ^= static_cast<unsigned char>(buffer[i]);
      h *= 1099511628211ull;
    }
  }
  return h;
}

void Walk(const std::string& root, const std::string& relative, FolderListing& out) {
  const std::string folder = relative.empty() ? root : root + "\\" + relative;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    // Following these two would recurse without end.
    if (name == "." || name == "..") continue;
    ListedEntry e;
    e.path = relative.empty() ? name : relative + "\\" + name;
    const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    e.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!e.folder) {
      e.size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      e.digest = Digest(root + "\\" + e.path);
    }
    out[UpperCase(e.path)] = e;
    // A junction may point back to one of its parents, so descending into it might never finish.
    if (e.folder && !link) Walk(root, e.path, out);
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

// The separator test keeps siblings with a longer name out: for "Tarvolen\RGW" (12 characters),
// "Tarvolen\RGW2" has '2' at index 12 and is not below, while the folder itself is.
bool Below(const std::string& path, const std::string& under) {
  const std::string p = UpperCase(path), u = UpperCase(under);
  return p == u || (p.size() > u.size() && p.compare(0, u.size(), u) == 0 && p[u.size()] == '\\');
}

}  // namespace

FolderListing ListFolder(const std::string& root) {
  FolderListing out;
  Walk(root, "", out);
  return out;
}

ListingChanges CompareListings(const FolderListing& before, const FolderListing& after) {
  ListingChanges c;
  // Matching by key means that a rename in case alone is no change. Folders keep size and digest
  // 0, so they differ only when a file has taken their place or the reverse.
  for (const auto& [key, entry] : before) {
    auto it = after.find(key);
    if (it == after.end()) c.removed.push_back(entry.path);
    else if (it->second.folder != entry.folder || it->second.size != entry.size ||
             it->second.digest != entry.digest)
      c.changed.push_back(entry.path);
  }
  for (const auto& [key, entry] : after)
    if (!before.count(key)) c.added.push_back(entry.path);
  return c;
}

ListingChanges ChangesOutside(const ListingChanges& changes, const std::string& under) {
  ListingChanges out;
  auto keep = [&](const std::vector<std::string>& from, std::vector<std::string>& to) {
    for (const std::string& p : from)
      if (!Below(p, under)) to.push_back(p);
  };
  keep(changes.added, out.added);
  keep(changes.removed, out.removed);
  keep(changes.changed, out.changed);
  return out;
}

}  // namespace rgw::demo
