// DeleteFolder over the link-safe tree removal of the desktop utility modules.
#include "delete_folder.h"

#include <windows.h>

#include "common/file_operations.h"

namespace rgw::remover {

bool DeleteFolder(const std::string& path) {
  return RemoveWholeTree(path) && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace rgw::remover
