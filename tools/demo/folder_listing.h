// Listings of a folder tree, to tell what a step changed in the sample folders: every folder
// and file below a root by its path relative to the root, with each file's size and a digest
// of its bytes; and the differences between two listings.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rgw::demo {

struct ListedEntry {
  std::string path;  // relative to the root, as the folder spells it
  bool folder = false;
  uint64_t size = 0;
  uint64_t digest = 0;  // of the bytes (files only)
};

// Keyed by the upper-cased relative path (the file system does not tell case apart).
using FolderListing = std::map<std::string, ListedEntry>;

// The tree below root (empty when root is missing). Links and junctions are listed, not
// followed.
FolderListing ListFolder(const std::string& root);

struct ListingChanges {
  std::vector<std::string> added, removed, changed;  // relative paths, in path order
  bool empty() const { return added.empty() && removed.empty() && changed.empty(); }
};
ListingChanges CompareListings(const FolderListing& before, const FolderListing& after);

// The changes whose paths do not lie below the relative folder `under` (compared without
// regard to case), e.g. everything outside Tarvolen\RGW.
ListingChanges ChangesOutside(const ListingChanges& changes, const std::string& under);

}  // namespace rgw::demo
