// Directory search with attribute masks, shared by the file tests, the pattern deletes and
// the tree removal.
#include "common/file_search.h"

#include "common/handles.h"

namespace rgw {

std::vector<FoundEntry> FindEntries(const std::string& pattern, DWORD mask) {
  std::vector<FoundEntry> found;
  WIN32_FIND_DATAA data;
  FindHandle find(FindFirstFileA(pattern.c_str(), &data));
  if (!find) return found;
  constexpr DWORD kSelective = kAttrHidden | kAttrSystem | kAttrFolder;
  do {
    if ((data.dwFileAttributes & kSelective & ~mask) == 0)
      found.push_back({data.cFileName, data.dwFileAttributes});
  } while (FindNextFileA(find.get(), &data));
  return found;
}

}  // namespace rgw
