// The open-file dialog of CommDialog.
#include "manager/comm_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>

namespace rgw::manager {

// Turns a filter text into the NUL-separated form of the Windows dialog, which ShowOpenDialog then
// runs modally over the owner. "Scenery|*.cfg" becomes Scenery, NUL, *.cfg, NUL, NUL.
std::string DialogFilter(std::string filter) {
  if (filter.empty() || filter.back() != '|') filter += '|';
  std::replace(filter.begin(), filter.end(), '|', '\0');
  filter += '\0';
  return filter;
}

std::string ShowOpenDialog(forms::Form& owner, const std::string& filter, const std::string& title,
                           const std::string& initialFolder) {
  // Must live until the dialog returns, since ofn holds only a pointer into it.
  const std::string filters = DialogFilter(filter);
  char file[255] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner.Handle();
  ofn.lpstrFilter = filters.c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = 254;
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
  // Cancel and a dialog error both give zero, hence "".
  if (!GetOpenFileNameA(&ofn)) return {};
  return std::string(file);
}

}  // namespace rgw::manager
