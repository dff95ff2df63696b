// Deleting the product folder with everything in it.
#pragma once

#include <string>

namespace rgw::remover {

// Removes the folder and everything in it, whatever its attributes, asking nothing. A link
// (junction, symbolic link or other reparse point) anywhere below is removed as a link: the
// folder or file it points to is never entered. True only when the folder is gone.
bool DeleteFolder(const std::string& path);

}  // namespace rgw::remover
