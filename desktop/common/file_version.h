// The version text of a program file: its product version as four decimal numbers.
#pragma once

#include <string>

namespace rgw {

// "a.b.c.d" from the product version of the file's version resource (each part 0..65535);
// "0.0.0.0" for a missing file, a file without version resource, or one whose version
// resource has no fixed file information.
std::string GetFileVersionText(const std::string& path);

}  // namespace rgw
