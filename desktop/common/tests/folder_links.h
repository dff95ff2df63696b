// Folder links for tests of code that must never follow one: a junction or symbolic link as
// Windows makes it, or, under Wine (which makes neither), a symbolic link of the host's file
// system, which Wine presents to programs as a folder with the reparse-point attribute.
#pragma once

#include <string>

namespace rgw::test {

// Makes link (which must not exist) a link to the folder target. False when the system can
// make no folder link here.
bool MakeFolderLink(const std::string& link, const std::string& target);

// Removes a link that MakeFolderLink made, never its target.
bool RemoveFolderLink(const std::string& link);

}  // namespace rgw::test
