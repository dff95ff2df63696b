// The encodings a text file of another program may come in, told by its byte-order mark:
// 8-bit text (the system's code page, or UTF-8 with or without its mark) is taken as it
// stands; UTF-16 with its mark (little- or big-endian) is turned into UTF-8 for the line
// passes, its mark into the UTF-8 mark, and back again when the file is written.
#pragma once

#include <string>
#include <string_view>

namespace rgw {

enum class TextEncoding { Bytes, Utf16LE, Utf16BE };

// The UTF-8 byte-order mark.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True when the text begins with the UTF-8 mark.
bool HasUtf8Mark(std::string_view text);

// The file's bytes as text: *encoding tells what they were. False for UTF-16 that is not
// valid (an odd number of bytes, a lone surrogate): *text is then empty.
bool DecodeTextFile(const std::string& bytes, TextEncoding* encoding, std::string* text);

// The bytes of the text in the encoding (the inverse of DecodeTextFile).
std::string EncodeTextFile(const std::string& text, TextEncoding encoding);

// A text of the system's code page in UTF-8.
std::string AnsiToUtf8(const std::string& text);

}  // namespace rgw
