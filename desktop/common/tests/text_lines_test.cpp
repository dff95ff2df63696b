// ReadLines on files and SplitTextLines on texts with CR LF, lone CR and lone LF line ends.
#include "common/text_lines.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace rgw {
namespace {

TEST(ReadLines, TakesEveryKindOfLineEnd) {
  using L = LineList;
  struct Case { const char* name; std::string bytes; L lines; } cases[] = {
      {"crlf", "a\r\nb\r\n", L{"a", "b"}},
      {"cr", "a\rb\r", L{"a", "b"}},
      {"lf", "a\nb\n", L{"a", "b", ""}},
      {"mixed", "a\r\nb\nc\rd", L{"a", "b", "c", "d"}},
      {"empty lines", "\r\n\r\nx", L{"", "", "x"}},
      {"lf in crlf", "a\nb\r\n", L{"a", "b"}},
      {"empty file", "", L{}},
      {"bytes", std::string("\xe4\xdf\x00z\r\n", 6), L{std::string("\xe4\xdf\x00z", 4)}},
  };
  test::TempFolder t;
  for (const Case& c : cases) {
    std::string path = t / "lines.txt";
    ASSERT_TRUE(test::WriteFileBytes(path, c.bytes));
    L lines{"kept"};
    EXPECT_TRUE(ReadLinesFromFile(lines, path)) << c.name;
    L expected{"kept"};  // the list is appended to
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, expected) << c.name;
    L split{"kept"};
    SplitTextLines(split, c.bytes);  // a text in memory gives the same lines
    EXPECT_EQ(split, expected) << c.name;
  }
  L none;
  EXPECT_FALSE(ReadLinesFromFile(none, t / "missing.txt"));
  EXPECT_FALSE(ReadLines(none, nullptr));
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace rgw
