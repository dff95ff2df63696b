// Conversions between UTF-16 files and the 8-bit texts the line passes work on.
#include "common/text_encoding.h"

#include <windows.h>

namespace rgw {
namespace {

// Joins byte pairs into 16-bit units: E5 65 gives 0x65E5 in little-endian order. An odd last byte
// would be dropped without notice, so DecodeTextFile checks the length first.
std::wstring Utf16Units(const std::string& bytes, bool bigEndian) {
  std::wstring units(bytes.size() / 2, L'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Without the unsigned casts a byte from 0x80 up could be sign-extended and overwrite the
    // other half of the unit.
    const auto a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  return units;
}

// UTF-16 to UTF-8; false for a lone surrogate.
bool ToUtf8(const std::wstring& units, std::string* out) {
  out->clear();
  // The Windows call reports a length of zero as an error, so empty text is answered here.
  if (units.empty()) return true;
  // The first call only measures. The flag makes a lone surrogate fail instead of turning into a
  // replacement character.
  const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units.data(), static_cast<int>(units.size()),
                                    nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  out->resize(static_cast<std::size_t>(n));
  return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units.data(), static_cast<int>(units.size()),
                             out->data(), n, nullptr, nullptr) == n;
}

// Measures, then converts, like ToUtf8, but with no error flag; if the measuring fails, the result
// is empty.
std::wstring FromCodePage(UINT codePage, const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring units(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), units.data(), n);
  return units;
}

}  // namespace

// substr stops at the end of a shorter text, which then simply compares unequal.
bool HasUtf8Mark(std::string_view text) { return text.substr(0, kUtf8Mark.size()) == kUtf8Mark; }

bool DecodeTextFile(const std::string& bytes, TextEncoding* encoding, std::string* text) {
  // A single FF byte is too short for a mark and counts as 8-bit text.
  const bool le = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  const bool be = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
  if (!le && !be) {
    *encoding = TextEncoding::Bytes;
    *text = bytes;
    return true;
  }
  *encoding = le ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
  // The mark is decoded with the rest: it becomes the UTF-8 mark at the text's start.
  if (bytes.size() % 2 != 0 || !ToUtf8(Utf16Units(bytes, be), text)) {
    // With an odd length ToUtf8 never ran, so the caller's old text would still be there.
    text->clear();
    return false;
  }
  return true;
}

std::string EncodeTextFile(const std::string& text, TextEncoding encoding) {
  if (encoding == TextEncoding::Bytes) return text;
  // A UTF-8 mark at the start becomes the unit FEFF, which the loop writes as FF FE or FE FF. No
  // mark is added to a text that lacks one.
  const std::wstring units = FromCodePage(CP_UTF8, text);
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (wchar_t u : units) {
    const char hi = static_cast<char>((u >> 8) & 0xFF), lo = static_cast<char>(u & 0xFF);
    if (encoding == TextEncoding::Utf16BE) bytes += {hi, lo};
    else bytes += {lo, hi};
  }
  return bytes;
}

// Goes through UTF-16: on code page 1252 the byte FC becomes U+00FC and then C3 BC.
std::string AnsiToUtf8(const std::string& text) {
  std::string out;
  ToUtf8(FromCodePage(CP_ACP, text), &out);
  return out;
}

}  // namespace rgw
