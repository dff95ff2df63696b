// CommDialog: the standard Windows open-file dialog, kept for the manager's forms (no part of
// the program calls it at present).
#pragma once

#include <string>

#include "forms.h"

namespace rgw::manager {

// filter: pairs of description and pattern separated by "|" ("Scenery|*.cfg|All|*.*"; a
// missing final "|" is added). The read-only box is hidden and the file must exist. The chosen
// path, or "" when the user cancels.
std::string ShowOpenDialog(forms::Form& owner, const std::string& filter, const std::string& title,
                           const std::string& initialFolder);
// The filter as the dialog reads it: every "|" a NUL, ended by a second NUL.
std::string DialogFilter(std::string filter);

}  // namespace rgw::manager
