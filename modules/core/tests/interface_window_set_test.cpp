// The shared interface windows under the FSX core's rules (flag 4 hides after a choice, flag 8
// keeps lines without seconds quiet, 86000 count-down calls by default, a window closed by a
// choice is only marked), over the stand-ins' real text-window objects and a recording host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/interface_window_set.h"
#include "simcommon/text_windows.h"

using namespace rgw::coreui;
using rgw::simcommon::TextWindowObject;
using rgw::simcommon::TextWindows;
using rgw::simcommon::WindowParameters;

namespace {

constexpr InterfaceWindowRules kFsxRules = {8, 4, 86000, true};

class RecordingHost final : public InterfaceWindowHost {
 public:
  explicit RecordingHost(TextWindows& objects) : objects_(objects) {}
  void* CreateObject(const char* name, const void* parameters) override {
    return objects_.Create(name, static_cast<const WindowParameters*>(parameters));
  }
  void DestroyObject(void* object) override {
    objects_.Destroy(static_cast<TextWindowObject*>(object));
  }
  bool Append(const InterfaceWindowRecord& record) override {
    if (refuseAppend) return false;
    records.push_back(record);
    return true;
  }
  void Remove(InterfaceWindowRecord* record) override {
    records.erase(records.begin() + (record - records.data()));
  }
  InterfaceWindowRecord* Records() override { return records.data(); }
  uint32_t Count() override { return static_cast<uint32_t>(records.size()); }
  void ReleaseList() override { records.clear(); }
  bool RegisterTimer() override { return timer = true; }
  void UnregisterTimer() override { timer = false; }
  void PostStatus(int32_t value) override { posts += "S" + std::to_string(value) + " "; }
  void PostChosen(int32_t index) override { posts += "C" + std::to_string(index) + " "; }

  std::vector<InterfaceWindowRecord> records;
  bool refuseAppend = false;
  bool timer = false;
  std::string posts;

 private:
  TextWindows& objects_;
};

std::string events;
int32_t __stdcall Callback(void*, int32_t event, uint32_t) {
  events += std::to_string(event) + " ";
  return 0;
}

class InterfaceWindowSetTest : public ::testing::Test {
 protected:
  void* Create(const char* name, const char* block, int32_t seconds, uint32_t flags) {
    return windows.Create(&parameters, name, nullptr, block, seconds, &Callback, flags);
  }
  bool Shown(void* w) { return objects.Find(static_cast<TextWindowObject*>(w))->shown; }
  bool Live(void* w) { return objects.Find(static_cast<TextWindowObject*>(w)) != nullptr; }
  void SetUp() override { events.clear(); }

  rgw::simcommon::Trace trace;
  uint64_t now = 0;
  TextWindows objects{trace, [this] { return now; }, [] { return 55u; }};
  RecordingHost host{objects};
  InterfaceWindowSet windows{host, kFsxRules};
  WindowParameters parameters{};
};

TEST_F(InterfaceWindowSetTest, CountDownWithoutSecondsLastsEightySixThousandTimerCalls) {
  void* w = Create("w", nullptr, 0, 1);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(host.timer);
  for (int i = 0; i < 85999; ++i) windows.CountDownStep();
  EXPECT_TRUE(Shown(w));
  windows.CountDownStep();
  EXPECT_FALSE(Shown(w));
  EXPECT_EQ(events, "-2 -1 ");
}

TEST_F(InterfaceWindowSetTest, ChoiceMarksTheWindowAndTheTimerDestroysIt) {
  void* w = Create("menu", "Head\0One\0Two\0", 0, 2);
  ASSERT_TRUE(Shown(w));
  host.posts.clear();
  events.clear();
  EXPECT_EQ(windows.ChooseLine(1, 0), 0);
  EXPECT_EQ(events, "1 -3 ");
  EXPECT_EQ(host.posts, "C1 ");
  EXPECT_TRUE(Live(w));  // marked, still there until the next timer call
  windows.CountDownStep();
  windows.DestroyMarked();
  EXPECT_FALSE(Live(w));
  EXPECT_EQ(host.posts, "C1 S-2 ");
  EXPECT_FALSE(host.timer);  // the last window went
}

TEST_F(InterfaceWindowSetTest, FsxFlagValuesForHidingAndQuietLines) {
  // Flag 4 hides after a choice and leaves the window registered.
  void* hides = Create("hides", "Head\0One\0", 0, 4);
  EXPECT_EQ(windows.ChooseLine(0, 0), 0);
  EXPECT_FALSE(Shown(hides));
  EXPECT_TRUE(Live(hides));
  // Flag 8: a header or item line without seconds does not show the window; one with does.
  void* quiet = Create("quiet", nullptr, 0, 8);
  EXPECT_EQ(windows.AddLine(quiet, kKindItem, "x", 0, 3), 0);
  EXPECT_FALSE(Shown(quiet));
  EXPECT_EQ(windows.AddLine(quiet, kKindItem, "y", 5, 3), 1);
  EXPECT_TRUE(Shown(quiet));
  EXPECT_EQ(objects.Lines(static_cast<TextWindowObject*>(quiet), kKindItem),
            (std::vector<std::string>{"F1 - x", "F2 - y"}));
}

TEST_F(InterfaceWindowSetTest, MarkedActiveWindowStaysShownUntilTheTimer) {
  void* w = Create("w", "Head\0One\0", 0, 0);
  ASSERT_TRUE(Shown(w));
  EXPECT_EQ(windows.Mark(w), 1);
  EXPECT_EQ(windows.Mark(reinterpret_cast<void*>(0x1234)), 0);  // not registered: nothing
  EXPECT_TRUE(Shown(w));
  EXPECT_EQ(windows.ChooseLine(0, 0), 0);  // still the active window
  windows.DestroyMarked();
  EXPECT_FALSE(Live(w));
  EXPECT_EQ(windows.ChooseLine(0, 0), 1);
}

TEST_F(InterfaceWindowSetTest, ItemTextsAndRefusedRecords) {
  void* w = Create("w", "Head\0\xE9t\xE9\0\x07indented\0", 0, 0);
  EXPECT_EQ(objects.Lines(static_cast<TextWindowObject*>(w), kKindItem),
            (std::vector<std::string>{"F1 - \xE9t\xE9", "      indented"}));
  host.refuseAppend = true;
  EXPECT_EQ(Create("x", nullptr, 0, 0), nullptr);
  EXPECT_EQ(objects.live_windows(), 1u);  // the object of the refused record went again
}

}  // namespace
