// Code page 1252 <-> UTF-16 through the system's own tables.
#include "text_1252.h"

#include <windows.h>

namespace rgw::forms {

namespace {
// Converts between bytes and UTF-16 in two passes: the first call measures the result, the second
// fills a string of that size.
constexpr UINT kCodePage = 1252;
}

std::wstring Widen1252(std::string_view text) {
  // The Windows call fails for a length of 0, so empty text returns early.
  if (text.empty()) return {};
  // The explicit length means no terminator is counted in n.
  int n = MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string Narrow1252(std::wstring_view text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(kCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              "?", nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kCodePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, "?",
                      nullptr);
  return out;
}

}  // namespace rgw::forms
