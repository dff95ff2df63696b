// Module 0x0A, the text windows, through its `Linkage` and the objects' entry tables, as a
// module calls them: a window created, filled, shown and destroyed as the trace shows it; line
// and timed-text lifetimes in text ticks (18 a second) against simulator ticks; refused and
// stale calls.
#include "fs2004/text_window_module.h"
#include "sim_test_support.h"

namespace rgw::fs9::testing {
namespace {
using namespace textwin;

class TextWindowTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Start(55);
    l_ = sim().SimModuleLinkage(kTextWindowModule);
    ASSERT_NE(l_, nullptr);
    for (uint32_t i = 0; i < kParameterWords; ++i) params_.words[i] = 100 + i;
  }
  TextWindowModule& module() { return *sim().Module<TextWindowModule>(kTextWindowModule); }
  TextWindowObject* Create(const char* name) {
    return LinkageEntry<CreateWindowFn>(l_, kCreateWindow)(name, &params_);
  }
  int32_t Add(TextWindowObject* w, const char* text, uint32_t kind, uint32_t ticks = 0) {
    return WindowEntry<AddLineFn>(w, kEntryAddLine)(w, text, kind, ticks, 1);
  }
  const Linkage* l_ = nullptr;
  WindowParameters params_{};
};

TEST_F(TextWindowTest, CreatedFilledShownAndDestroyedThroughTheEntryTable) {
  TextWindowObject* w = Create("NeskMenu");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowEntry<ResetFn>(w, kEntryReset)(w, 0), 0);
  EXPECT_EQ(Add(w, "Ground services", kKindTitle), 1);
  EXPECT_EQ(Add(w, "Choose a service:", kKindHeader, 1555200000), 1);
  EXPECT_EQ(Add(w, "F1 - Boarding", kKindItem, 1555200000), 1);
  EXPECT_EQ(Add(w, "F2 - Pushback", kKindItem, 1555200000), 1);
  auto show = WindowEntry<ShowFn>(w, kEntryShow);
  auto shown = WindowEntry<IsShownFn>(w, kEntryIsShown);
  EXPECT_EQ(shown(w), 0);
  EXPECT_EQ(show(w, 0), 1);
  EXPECT_EQ(show(w, 0), 0);  // already shown
  EXPECT_EQ(shown(w), 1);
  EXPECT_EQ(module().Lines(w, kKindItem), (std::vector<std::string>{"F1 - Boarding", "F2 - Pushback"}));
  EXPECT_EQ(module().Lines(w).size(), 4u);
  EXPECT_EQ(module().Find(w)->parameters.words[17], 117u);
  EXPECT_EQ(WindowEntry<ClearKindFn>(w, kEntryClearKind)(w, kKindItem), 2);
  EXPECT_EQ(WindowEntry<ClearKindFn>(w, kEntryClearKind)(w, kKindItem), 0);
  EXPECT_EQ(show(w, 1), 1);
  EXPECT_EQ(shown(w), 0);
  EXPECT_EQ(LinkageEntry<DestroyWindowFn>(l_, kDestroyWindow)(w), 1);
  EXPECT_EQ(module().live_windows(), 0u);

  const std::vector<std::string> expected = {
      "create id=1 name=NeskMenu",
      "reset id=1 mode=0",
      "line id=1 kind=4 ticks=0 text=Ground services",
      "line id=1 kind=7 ticks=1555200000 text=Choose a service:",
      "line id=1 kind=8 ticks=1555200000 text=F1 - Boarding",
      "line id=1 kind=8 ticks=1555200000 text=F2 - Pushback",
      "show id=1",
      "clear id=1 kind=8 removed=2",
      "clear id=1 kind=8 removed=0",
      "hide id=1",
      "destroy id=1",
  };
  EXPECT_EQ(sim().trace().Texts("textwin"), expected);
}

// What the simulator's view draws: the shown windows in creation order, and a count that
// moves with every change of what is shown and only then.
TEST_F(TextWindowTest, TheViewSeesTheShownWindowsAndEveryChange) {
  const simcommon::TextWindows& windows = module().windows();
  TextWindowObject* a = Create("a");
  TextWindowObject* b = Create("b");
  auto show = [](TextWindowObject* w, uint32_t hide) { return WindowEntry<ShowFn>(w, kEntryShow)(w, hide); };
  uint64_t version = windows.version();
  auto changed = [&] {
    const bool moved = windows.version() != version;
    version = windows.version();
    return moved;
  };
  show(b, 0);
  EXPECT_TRUE(changed());
  show(a, 0);
  EXPECT_TRUE(changed());
  ASSERT_EQ(windows.ShownWindows().size(), 2u);
  EXPECT_EQ(windows.ShownWindows()[0]->name, "a");
  show(a, 0);                                      // already shown
  WindowEntry<ResetFn>(a, kEntryReset)(a, 0);      // lines stay
  WindowEntry<ClearKindFn>(a, kEntryClearKind)(a, kKindItem);  // nothing to clear
  EXPECT_FALSE(changed());
  Add(a, "F1 - Pushback", kKindItem, 18);
  EXPECT_TRUE(changed());
  sim().RunTicks(19);                              // the line's second has passed
  EXPECT_TRUE(changed());
  show(b, 1);
  EXPECT_TRUE(changed());
  ASSERT_EQ(windows.ShownWindows().size(), 1u);
  EXPECT_EQ(windows.ShownWindows()[0]->name, "a");
  LinkageEntry<DestroyWindowFn>(l_, kDestroyWindow)(a);
  EXPECT_TRUE(changed());
  EXPECT_TRUE(windows.ShownWindows().empty());
}

TEST_F(TextWindowTest, RefusedAndStaleCallsAnswerZero) {
  EXPECT_EQ(LinkageEntry<CreateWindowFn>(l_, kCreateWindow)(nullptr, &params_), nullptr);
  EXPECT_EQ(LinkageEntry<CreateWindowFn>(l_, kCreateWindow)("x", nullptr), nullptr);
  TextWindowObject* w = Create("w");
  EXPECT_EQ(Add(w, nullptr, kKindItem), 0);
  EXPECT_EQ(Add(w, "a", 0), 0);
  EXPECT_EQ(Add(w, "a", 9), 0);
  EXPECT_EQ(WindowEntry<IsShownFn>(w, 3)(w), 0);  // an entry that is not offered
  EXPECT_TRUE(sim().trace().Has("error", "entry 3 is not offered"));
  ASSERT_EQ(LinkageEntry<DestroyWindowFn>(l_, kDestroyWindow)(w), 1);
  sim().trace().Clear();
  // The destroyed object's table is still there; every entry refuses.
  EXPECT_EQ(LinkageEntry<DestroyWindowFn>(l_, kDestroyWindow)(w), 0);
  EXPECT_EQ(WindowEntry<ShowFn>(w, kEntryShow)(w, 0), 0);
  EXPECT_EQ(Add(w, "late", kKindItem), 0);
  EXPECT_EQ(WindowEntry<IsShownFn>(w, kEntryIsShown)(w), 0);
  EXPECT_EQ(sim().trace().Count("error", "destroyed window id=1"), 4u);
  EXPECT_FALSE(sim().trace().Has("textwin"));
}

TEST_F(TextWindowTest, TimedLinesAndTextsExpireByTextTicks) {
  // 36 text ticks = 2 s = 37 ticks of 55 ms (rounded up, so the text is shown its full time).
  TextWindowObject* w = Create("timed");
  Add(w, "two seconds", 1, 36);
  Add(w, "forever", kKindItem, 0);
  LinkageEntry<TimedTextFn>(l_, kTimedText)("Pushback ready", 2, 18, 0);
  ASSERT_NE(module().timed_text(), nullptr);
  EXPECT_EQ(module().timed_text()->text, "Pushback ready");
  EXPECT_TRUE(sim().trace().Has("timed-text", "ticks=18 style=2 option=0 text=Pushback ready"));

  sim().RunTicks(18);  // 1 s = 18.2 ticks: the timed text is still there
  EXPECT_NE(module().timed_text(), nullptr);
  sim().RunTicks(1);
  EXPECT_EQ(module().timed_text(), nullptr);

  sim().RunTicks(36 - 19);
  EXPECT_EQ(module().Lines(w).size(), 2u);
  sim().RunTicks(1);
  EXPECT_EQ(module().Lines(w), std::vector<std::string>{"forever"});

  // A later timed text replaces the earlier one.
  auto timed = LinkageEntry<TimedTextFn>(l_, kTimedText);
  timed("first", 0, 0, 0);
  timed("second", 0, 0, 0);
  sim().RunTicks(100);
  ASSERT_NE(module().timed_text(), nullptr);
  EXPECT_EQ(module().timed_text()->text, "second");
}

}  // namespace
}  // namespace rgw::fs9::testing
