// Special folders through the shell's item lists.
#include "common/special_folders.h"

#include <windows.h>
#include <shlobj.h>

namespace rgw {

std::string GetSpecialFolder(int csidl) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr) return "";
  char path[512] = {};
  BOOL ok = SHGetPathFromIDListA(items, path);
  CoTaskMemFree(items);
  return ok ? std::string(path) : std::string();
}

}  // namespace rgw
