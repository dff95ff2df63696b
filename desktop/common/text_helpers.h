// Small text operations shared by the desktop modules: trimming, upper case, prefixes.
#pragma once

#include <string>
#include <string_view>

namespace rgw {

// The text without the given characters (blanks by default) at both ends / at its start.
std::string Trim(std::string_view text, std::string_view chars = " ");
std::string TrimStart(std::string_view text, std::string_view chars = " ");

// Upper case as Windows makes it for ANSI text (also the letters of code page 1252).
std::string UpperCase(std::string text);

inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace rgw
