// Deleting the product folder through the Windows shell.
#pragma once

#include <string>

namespace rgw::remover {

// The shell's delete of the folder and everything in it, asking nothing and showing no
// progress (no-confirmation and silent, 0x14), not to the recycle bin. True only when the
// shell reports success and the folder is gone afterwards.
bool DeleteFolder(const std::string& path);

}  // namespace rgw::remover
