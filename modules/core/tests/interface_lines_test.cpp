// Item-line numbering and block splitting of the interface windows, as pure text work.
#include <gtest/gtest.h>

#include <string>

#include "core/interface_lines.h"

using namespace rgw::coreui;

namespace {

// Copies the formatted line into a string, so the tests compare text and length up to the
// terminating null.
std::string Item(const char* text, int32_t number) {
  char line[kItemLineSize];
  FormatItemLine(text, number, line);
  return line;
}

}  // namespace

// A first byte below 32 is dropped and six spaces take the place of the key label. Such a line
// still uses up its number: after the unlabelled 2 and 3 the next item is F4. Bytes from 0x80 up
// must not count as negative, or they would pass for control characters.
TEST(InterfaceLines, ItemNumberingAndControlCharacters) {
  struct Case {
    const char* text;
    int32_t number;
    const char* line;
  } cases[] = {
      {"Item A", 1, "F1 - Item A"},
      {"\x01Info", 2, "      Info"},
      {"\x1F" "Last control", 3, "      Last control"},
      {" Space", 4, "F4 -  Space"},  // 32 is no control character
      {"\xC4rger", 5, "F5 - \xC4rger"},             // byte 0xC4 is an ordinary letter
      {"\xE9t\xE9", 10, "F10 - \xE9t\xE9"},         // and so is 0xE9
      {"\x01", 6, "      "},
  };
  for (const Case& c : cases) EXPECT_EQ(Item(c.text, c.number), c.line) << c.number;
}

TEST(InterfaceLines, ItemLineHoldsAtMost255Characters) {
  const std::string longText(600, 'x');
  const std::string numbered = Item(longText.c_str(), 7);
  EXPECT_EQ(numbered.size(), 255u);
  // The label counts towards the limit: "F7 - " takes 5 characters, which leaves 250 of the 600.
  EXPECT_EQ(numbered, "F7 - " + std::string(250, 'x'));
  const std::string info = Item(("\x02" + longText).c_str(), 1);
  // Six spaces leave 249 characters; the control character itself takes no room.
  EXPECT_EQ(info, std::string(6, ' ') + std::string(249, 'x'));
}

TEST(InterfaceLines, BlockSplitsIntoHeaderAndItems) {
  // The empty string after "Item C" ends the block, so "Never" must not become a fourth item.
  static const char block[] = "Head\0Item A\0\x01Info\0Item C\0\0Never";
  InterfaceBlock b = SplitInterfaceBlock(block);
  ASSERT_NE(b.header, nullptr);
  EXPECT_STREQ(b.header, "Head");
  ASSERT_EQ(b.itemCount, 3u);
  EXPECT_STREQ(b.items[0], "Item A");
  EXPECT_STREQ(b.items[1], "\x01Info");
  EXPECT_STREQ(b.items[2], "Item C");

  EXPECT_EQ(SplitInterfaceBlock(nullptr).header, nullptr);
  // An empty header ends the block at once, so the item behind it is not counted.
  static const char emptyHeader[] = "\0Item\0\0";
  EXPECT_EQ(SplitInterfaceBlock(emptyHeader).header, nullptr);
  EXPECT_EQ(SplitInterfaceBlock(emptyHeader).itemCount, 0u);
  static const char headerOnly[] = "Only\0\0";
  EXPECT_EQ(SplitInterfaceBlock(headerOnly).itemCount, 0u);
}

TEST(InterfaceLines, BlockKeepsTheFirstTenItems) {
  std::string block = "Head";
  block.push_back('\0');
  for (int i = 1; i <= 12; ++i) {
    block += "I" + std::to_string(i);
    block.push_back('\0');
  }
  // This second null in a row ends the block. All twelve items are well formed, so the count of 10
  // comes from the limit alone.
  block.push_back('\0');
  InterfaceBlock b = SplitInterfaceBlock(block.data());
  ASSERT_EQ(b.itemCount, 10u);
  EXPECT_STREQ(b.items[0], "I1");
  EXPECT_STREQ(b.items[9], "I10");
}
