// Conversion between the programs' 8-bit texts (code page 1252) and the UTF-16 that the
// forms layer hands to Windows, so that captions and message boxes show the same characters
// whatever the system's ANSI code page is.
#pragma once

#include <string>
#include <string_view>

namespace rgw::forms {

std::wstring Widen1252(std::string_view text);
// Characters outside code page 1252 become "?".
std::string Narrow1252(std::wstring_view text);

}  // namespace rgw::forms
