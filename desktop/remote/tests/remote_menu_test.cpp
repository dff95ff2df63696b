// The RemoteMenu text area: lengths from the scenery kept within a reply, texts split only
// from the bytes received, the close marker and the version test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote_menu.h"

namespace rgw::remote {
namespace {

std::vector<uint8_t> Area(const std::string& texts) {
  std::vector<uint8_t> area(4, 0xAB);
  area.insert(area.end(), texts.begin(), texts.end());
  return area;
}

TEST(RemoteMenuTest, TextAreaLengthStaysWithinOneReply) {
  const struct { int16_t m; int32_t length; } cases[] = {
      {0, 4}, {10, 24}, {254, 512}, {255, 512}, {32767, 512}, {-1, 4}, {-32768, 4}};
  for (const auto& c : cases) EXPECT_EQ(TextAreaLength(c.m), c.length) << c.m;
}

TEST(RemoteMenuTest, SplitsTextsFromTheReceivedBytesOnly) {
  const std::string texts = std::string("Head\0Top\0k1\0\0   \0k4", 20);
  const MenuTexts t = SplitMenuTexts(Area(texts));
  EXPECT_EQ(t.header, "Head");
  EXPECT_EQ(t.top, "Top");
  EXPECT_EQ(t.keys[0], "k1");
  EXPECT_EQ(t.keys[1], "");
  EXPECT_EQ(t.keys[2], "   ");
  EXPECT_EQ(t.keys[3], "k4");  // cut by the end of the data, no NUL
  for (int i = 4; i < KeyCount; ++i) EXPECT_EQ(t.keys[i], "") << i;
  EXPECT_FALSE(KeyLineShown(t.keys[2]));
  EXPECT_TRUE(KeyLineShown(t.keys[3]));
  // Fewer than the 4 skipped bytes: nothing.
  EXPECT_EQ(SplitMenuTexts(std::vector<uint8_t>(3, 'x')).header, "");
}

TEST(RemoteMenuTest, AnUnterminatedTextIsCutAtTheLabelLimit) {
  const MenuTexts t = SplitMenuTexts(Area(std::string(508, 'A')));
  EXPECT_EQ(t.header.size(), MaxMenuText);
  EXPECT_EQ(t.top, "");
}

TEST(RemoteMenuTest, CloseMarkerAndVersion) {
  EXPECT_EQ(WithoutCloseMarker("Services <Close window with F10>"), "Services ");
  EXPECT_EQ(WithoutCloseMarker("<Close window with F10>A<Close window with F10>"), "A");
  EXPECT_EQ(WithoutCloseMarker("<close window with f10>"), "<close window with f10>");
  EXPECT_TRUE(MenuRefused(0.0f));
  EXPECT_FALSE(MenuRefused(2.3f));
  EXPECT_FALSE(MenuRefused(1.0f));
  EXPECT_TRUE(MenuRefused(2.31f));
  EXPECT_EQ(VersionTooOldText(2.4f), "RGWRemote Version to old:\n- Update RGWRemote to Version 2.4");
}

}  // namespace
}  // namespace rgw::remote
