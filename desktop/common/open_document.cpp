// ShellExecute with the program folder as working folder.
#include "common/open_document.h"

#include <shellapi.h>

namespace rgw {

// Cuts the running program's path at its last backslash and gives that folder to the shell as
// working directory.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  std::size_t cut = folder.rfind('\\');
  // A path without a backslash, or a failed name query, gives an empty folder.
  return cut == std::string::npos ? std::string() : folder.substr(0, cut);
}

void OpenDocument(HWND owner, const std::string& document) {
  std::string folder = ProgramFolder();
  ShellExecuteA(owner, "Open", document.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
}

}  // namespace rgw
