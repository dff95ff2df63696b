// DeleteFolder over SHFileOperation.
#include "delete_folder.h"

#include <windows.h>
#include <shellapi.h>

#include "common/shell_operations.h"

namespace rgw::remover {

bool DeleteFolder(const std::string& path) {
  std::string from = path;
  TerminatePathList(from);  // the shell reads a list ended by two NULs
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT;
  if (SHFileOperationA(&op) != 0 || op.fAnyOperationsAborted) return false;
  return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace rgw::remover
