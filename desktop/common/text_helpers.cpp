// Trimming and upper case.
#include "common/text_helpers.h"

#include <windows.h>

namespace rgw {

std::string Trim(std::string_view text, std::string_view chars) {
  std::size_t first = text.find_first_not_of(chars);
  // Nothing but trimmed characters; past this point find_last_not_of is sure to find one.
  if (first == std::string_view::npos) return "";
  // For " ab " first is 1 and last is 2, so the length is 2.
  return std::string(text.substr(first, text.find_last_not_of(chars) - first + 1));
}

std::string TrimStart(std::string_view text, std::string_view chars) {
  std::size_t first = text.find_first_not_of(chars);
  return first == std::string_view::npos ? "" : std::string(text.substr(first));
}

std::string UpperCase(std::string text) {
  // Works in place on a counted length, so a NUL inside does not stop it.
  if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace rgw
