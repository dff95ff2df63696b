// The manager's shared file steps.
#include "manager/manager_files.h"

#include <windows.h>

#include "common/shell_operations.h"

namespace rgw::manager {

bool FolderExists(const std::string& path) {
  const DWORD attrs = GetFileAttributesA(path.c_str());
  // The invalid value has all bits set, the directory bit included, so it must be ruled out first.
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

int CopyOver(const std::string& source, const std::string& target) {
  // The shell function works on a local copy, so the caller's string stays unchanged.
  std::string list = source;
  return ShellCopy(list, target, true);
}

int RenameThroughShell(const std::string& source, const std::string& target) {
  std::string list = source;
  return ShellRename(list, target);
}

int DeleteToBin(const std::string& path) {
  std::string list = path;
  return ShellDelete(list, true, false);
}

}  // namespace rgw::manager
