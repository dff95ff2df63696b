// Text files by their byte-order marks: 8-bit text as it stands, UTF-16 in both byte orders to
// UTF-8 and back, and the refusal of what only pretends to be UTF-16.
#include "common/text_encoding.h"

#include <gtest/gtest.h>

namespace rgw {
namespace {

TEST(TextEncoding, Utf16GoesToUtf8AndBackWithItsMark) {
  // "<a>é日😀\r\n": a character of the system's code page, one outside it, and a surrogate pair.
  const std::string utf8 = "\xEF\xBB\xBF<a>\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\r\n";
  const std::string le("\xFF\xFE<\0a\0>\0\xE9\0\xE5\x65\x3D\xD8\x00\xDE\r\0\n\0", 20);
  std::string be;
  for (std::size_t i = 0; i < le.size(); i += 2) be += {le[i + 1], le[i]};
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {{"little-endian", le, TextEncoding::Utf16LE}, {"big-endian", be, TextEncoding::Utf16BE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextEncoding e = TextEncoding::Bytes;
    std::string text;
    ASSERT_TRUE(DecodeTextFile(c.bytes, &e, &text));
    EXPECT_EQ(e, c.encoding);
    EXPECT_EQ(text, utf8);
    EXPECT_TRUE(HasUtf8Mark(text));
    EXPECT_EQ(EncodeTextFile(text, e), c.bytes);
  }
}

TEST(TextEncoding, EightBitTextStaysAsItIs) {
  for (const std::string& bytes : {std::string("\xEF\xBB\xBF<a/>\r\n"), std::string("<a>\xE9</a>"), std::string(),
                                  std::string("\xFF")}) {
    TextEncoding e = TextEncoding::Utf16LE;
    std::string text;
    ASSERT_TRUE(DecodeTextFile(bytes, &e, &text));
    EXPECT_EQ(e, TextEncoding::Bytes);
    EXPECT_EQ(text, bytes);
    EXPECT_EQ(EncodeTextFile(text, e), bytes);
  }
}

TEST(TextEncoding, RefusesBrokenUtf16) {
  const std::string broken[] = {
      std::string("\xFF\xFE<\0a", 5),            // an odd number of bytes
      std::string("\xFF\xFE\x00\xD8<\0", 6),     // a high surrogate without its low one
      std::string("\xFE\xFF\xDC\x00\x00<", 6),   // a lone low surrogate, big-endian
  };
  for (const std::string& bytes : broken) {
    TextEncoding e = TextEncoding::Bytes;
    std::string text = "old";
    EXPECT_FALSE(DecodeTextFile(bytes, &e, &text));
    EXPECT_TRUE(text.empty());
  }
}

TEST(TextEncoding, AnsiTextInUtf8) {
  EXPECT_EQ(AnsiToUtf8("C:\\Spiele\\Fl\xFCgel"), "C:\\Spiele\\Fl\xC3\xBCgel");  // code page 1252
  EXPECT_EQ(AnsiToUtf8(""), "");
}

}  // namespace
}  // namespace rgw
