// The interface windows of NeskCore in the stand-in simulator: the lines made from titles,
// blocks and added texts, one window shown at a time, F1 to F10 and the core hot key through
// the subclassed main window, the hide count-down on the periodic callback, callbacks that
// destroy windows, and the release at deinit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "fs2004/text_window_module.h"

using namespace rgw::fs9;
using coretest::CoreSim;
using Strings = std::vector<std::string>;

namespace {

constexpr uint32_t kHotKeyModifiers = 3;  // Shift+Ctrl, with 'W' the default core hot key
constexpr uint32_t kLasting = 1555200000;

// What the window callbacks saw: "name:event " in call order, and what they answer.
std::string events;
int32_t answer = 0;
const neskcore::CoreServiceTable* services = nullptr;
TextWindowModule* textWindows = nullptr;
void* destroyOnChoice = nullptr;  // a window that its callback destroys when a line is chosen
void* destroyOnHide = nullptr;    // and one that it destroys when told it was hidden

std::string NameOf(void* window) {
  const TextWindowState* w =
      textWindows ? textWindows->Find(static_cast<textwin::TextWindowObject*>(window)) : nullptr;
  return w ? w->name : "?";
}

int32_t __stdcall Callback(void* window, int32_t event, uint32_t zero) {
  events += NameOf(window) + ":" + std::to_string(event) + (zero ? "!" : "") + " ";
  if (event >= 0 && window == destroyOnChoice) services->DestroyInterfaceWindow(window);
  if (event == -1 && window == destroyOnHide) services->DestroyInterfaceWindow(window);
  return event >= 0 ? answer : 0;
}

class InterfaceWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    answer = 0;
    destroyOnChoice = nullptr;
    destroyOnHide = nullptr;
    ASSERT_TRUE(core.Start());
    textWindows = core.sim().Module<TextWindowModule>(kTextWindowModule);
    ASSERT_NE(textWindows, nullptr);
    services = &core.services();
    core.sim().RunTicks(1);  // the deferred set-up subclasses the main window
  }
  void TearDown() override {
    // The core never calls a text-window object after destroying it, nor an unknown one.
    EXPECT_EQ(core.sim().trace().Count("error", "textwin"), expectedErrors)
        << core.sim().trace().Dump();
    core.Shutdown();
    textWindows = nullptr;
    services = nullptr;
  }
  const neskcore::CoreServiceTable& s() { return core.services(); }
  void* Create(const char* name, const char* title = nullptr, const char* block = nullptr,
               int32_t seconds = 0, uint32_t flags = 0, bool callback = true) {
    return s().CreateInterfaceWindow(parameters_, name, title, block, seconds,
                                     callback ? &Callback : nullptr, flags);
  }
  const TextWindowState& Text(void* window) {
    static const TextWindowState none{};
    const TextWindowState* w = textWindows->Find(static_cast<textwin::TextWindowObject*>(window));
    EXPECT_NE(w, nullptr);
    return w ? *w : none;
  }
  std::vector<std::string> Lines(void* window, uint32_t kind) {
    return textWindows->Lines(static_cast<textwin::TextWindowObject*>(window), kind);
  }
  // Names of the destroyed text windows, in the order destroyed.
  Strings Destroyed() {
    std::vector<std::string> names, out;
    for (const std::string& text : core.sim().trace().Texts("textwin")) {
      unsigned id = 0;
      char name[64] = {};
      if (sscanf(text.c_str(), "create id=%u name=%63s", &id, name) == 2) {
        if (names.size() <= id) names.resize(id + 1);
        names[id] = name;
      } else if (sscanf(text.c_str(), "destroy id=%u", &id) == 1 && id < names.size()) {
        out.push_back(names[id]);
      }
    }
    return out;
  }
  bool Shown(void* window) { return s().IsInterfaceWindowShown(window) != 0; }
  std::string ShownNames() {
    std::string names;
    for (const char* name : {"w1", "w2", "w3"})
      if (const TextWindowState* w = textWindows->FindByName(name); w && w->shown) names += name;
    return names.empty() ? "-" : names;
  }
  void Key(UINT vk, uint32_t modifiers = 0) {
    core.sim().PostKey(vk, modifiers);
    core.sim().RunTicks(1);
  }
  size_t SimKeys(const char* part) { return core.sim().trace().Count("key", part); }
  // Runs ticks until `count` periodic callbacks (kind 3) have been dispatched.
  void RunPeriodic(int count) {
    while (count > 0) {
      core.sim().Tick();
      if (core.sim().tick_count() % core.sim().periodic_ticks() == 0) --count;
    }
  }
  int32_t StatusItems() {
    int32_t count = 0, items = 0;
    s().GetInterfaceStatus(&count, &items);
    return items;
  }
  int32_t StatusCount() {
    int32_t count = 0, items = 0;
    s().GetInterfaceStatus(&count, &items);
    return count;
  }

  CoreSim core;
  size_t expectedErrors = 0;
  uint32_t parameters_[18] = {0x600, 0x4C0, 0x1400, 0x400};
};

const char kBlock[] = "Head\0Item A\0\x01Info\0Item C\0";  // + the literal's own NUL

}  // namespace

TEST_F(InterfaceWindowTest, BlockGivesHeaderAndNumberedItems) {
  void* w = Create("w1", "Title", kBlock);
  ASSERT_NE(w, nullptr);
  const TextWindowState& t = Text(w);
  EXPECT_EQ(t.name, "w1");
  EXPECT_EQ(t.parameters.words[0], 0x600u);
  EXPECT_EQ(Lines(w, 4), Strings({"Title"}));
  EXPECT_EQ(Lines(w, 7), Strings({"Head"}));
  EXPECT_EQ(Lines(w, 8), Strings({"F1 - Item A", "      Info", "F3 - Item C"}));
  for (const auto& line : t.lines) {
    EXPECT_EQ(line.option, 1u);
    if (line.kind >= 7) {
      EXPECT_EQ(line.ticks, kLasting) << line.text;
    }
  }
  // Lines added with show mode 1: shown at once, and the owner told so once.
  EXPECT_TRUE(Shown(w));
  EXPECT_EQ(events, "w1:-2 ");
  EXPECT_EQ(StatusCount(), 1);
  EXPECT_EQ(StatusItems(), 3);

  // New texts without a title keep the title and replace header and items.
  std::string twelve = "New";
  twelve.push_back('\0');
  for (int i = 1; i <= 12; ++i) {
    twelve += "I" + std::to_string(i);
    twelve.push_back('\0');
  }
  twelve.push_back('\0');
  EXPECT_EQ(s().SetInterfaceTexts(w, nullptr, twelve.data(), 0), 1);
  EXPECT_EQ(Lines(w, 4), Strings({"Title"}));
  EXPECT_EQ(Lines(w, 7), Strings({"New"}));
  const Strings items = Lines(w, 8);
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items.front(), "F1 - I1");
  EXPECT_EQ(items.back(), "F10 - I10");
  EXPECT_EQ(StatusItems(), 10);
  events.clear();
  Key(VK_F10);  // the tenth line
  EXPECT_EQ(events, "w1:9 ");
  EXPECT_EQ(SimKeys("down vk=0x79"), 0u);
}

TEST_F(InterfaceWindowTest, AddedLinesAndTheirResults) {
  void* w = Create("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Shown(w));  // neither title nor block: created hidden
  const TextWindowState& t = Text(w);

  struct Case {
    uint32_t kind;
    const char* text;
    int32_t seconds, mode, result;
  } cases[] = {
      {8, "\x01" "Note", 0, 0, -3},  // mode 0: result mode - 3, nothing shown
      {8, "Second", 0, 4, 1},
      {8, "\xC4rger", 0, 5, 2},
      {0, "kind 0", 0, 3, 0},
      {11, "kind 11", 0, 3, 3},  // kinds above 8: kind - 8, nothing added
      {8, "", 0, 3, 0},          // an empty text adds nothing
      {2, "Timed", 3, 6, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s().AddInterfaceLineEx(w, c.kind, c.text, c.seconds, c.mode), c.result) << c.text;
  EXPECT_EQ(Lines(w, 8), Strings({"      Note", "F2 - Second", "F3 - \xC4rger"}));
  ASSERT_EQ(Lines(w, 2), Strings({"Timed"}));
  EXPECT_EQ(t.lines.back().ticks, 3u * 18);
  EXPECT_FALSE(Shown(w));
  EXPECT_EQ(events, "");

  EXPECT_EQ(s().AddInterfaceLineEx(w, 8, nullptr, 0, 1), 0);
  EXPECT_EQ(s().AddInterfaceLineEx(reinterpret_cast<void*>(0x1234), 8, "x", 0, 1), 0);

  // Show mode 3 shows a hidden window, and answers 1 when it is shown already.
  EXPECT_EQ(s().AddInterfaceLine(w, 8, "Fourth", 0), 1);
  EXPECT_TRUE(Shown(w));
  EXPECT_EQ(s().AddInterfaceLine(w, 7, "Header", 0), 1);
  EXPECT_EQ(events, "w1:-2 ");
  EXPECT_EQ(StatusItems(), 4);

  // Mode 2 hides; clearing the items starts the numbering again.
  EXPECT_EQ(s().AddInterfaceLineEx(w, 1, "Bye", 1, 2), 1);
  EXPECT_FALSE(Shown(w));
  EXPECT_EQ(s().ClearInterfaceWindow(w, 0, 0, 0), 0);
  const int resets = t.resets;
  EXPECT_EQ(s().ClearInterfaceWindow(w, 0, 1, 0), 0);  // header cleared; result 0 without items
  EXPECT_TRUE(Lines(w, 7).empty());
  EXPECT_EQ(s().ClearInterfaceWindow(w, 0, 0, 1), 4);  // four items removed
  EXPECT_EQ(t.resets, resets + 2);
  EXPECT_EQ(Lines(w, 8), Strings());
  s().AddInterfaceLineEx(w, 8, "Again", 0, 0);
  EXPECT_EQ(Lines(w, 8), Strings({"F1 - Again"}));
}

TEST_F(InterfaceWindowTest, QuietWindowIsNotShownByLinesWithoutSeconds) {
  void* w = Create("w1", nullptr, nullptr, 0, 4);
  EXPECT_EQ(s().AddInterfaceLine(w, 8, "Item", 0), 0);
  EXPECT_EQ(s().AddInterfaceLine(w, 7, "Head", 0), 0);
  EXPECT_FALSE(Shown(w));
  EXPECT_EQ(s().AddInterfaceLine(w, 8, "Timed item", 30), 1);  // with seconds it shows
  EXPECT_TRUE(Shown(w));
}

TEST_F(InterfaceWindowTest, OneWindowShownAtATime) {
  void* w1 = Create("w1");
  void* w2 = Create("w2");
  EXPECT_EQ(s().ShowInterfaceWindow(w1, 0), 1);
  EXPECT_EQ(s().ShowInterfaceWindow(w1, 0), 1);  // shown already: nothing happens
  EXPECT_EQ(events, "w1:-2 ");
  events.clear();
  s().ShowInterfaceWindow(w2, 0);
  EXPECT_EQ(events, "w1:-1 w2:-2 ");  // the others hear of it first
  EXPECT_EQ(ShownNames(), "w2");
  events.clear();
  s().ShowInterfaceWindow(w2, 1);
  EXPECT_EQ(events, "w2:-1 ");
  EXPECT_EQ(ShownNames(), "-");
  s().ShowInterfaceWindow(w2, 1);  // hidden already: nobody is told again
  EXPECT_EQ(events, "w2:-1 ");
  EXPECT_EQ(StatusItems(), -1);
  EXPECT_EQ(s().ShowInterfaceWindow(reinterpret_cast<void*>(0x1234), 0), 0);
}

TEST_F(InterfaceWindowTest, HotKeyCyclesThroughTheWindows) {
  void* w[3] = {Create("w1"), Create("w2"), Create("w3")};
  for (void* window : w) ASSERT_NE(window, nullptr);
  EXPECT_EQ(ShownNames(), "-");
  std::vector<std::string> seen;
  for (int press = 0; press < 5; ++press) {
    Key('W', kHotKeyModifiers);
    seen.push_back(ShownNames());
  }
  EXPECT_EQ(seen, Strings({"w1", "w2", "w3", "-", "w1"}));
  EXPECT_EQ(events, "w1:-2 w1:-1 w2:-2 w2:-1 w3:-2 w3:-1 w1:-2 ");
  EXPECT_EQ(SimKeys("down vk=0x57"), 0u);  // the hot key is consumed each time

  // A destroyed cycle position starts the cycle at the first window again.
  s().ShowInterfaceWindow(w[1], 0);
  s().DestroyInterfaceWindow(w[1]);
  Key('W', kHotKeyModifiers);
  EXPECT_EQ(ShownNames(), "w1");
}

TEST_F(InterfaceWindowTest, CountDownHidesAfterTenPeriodicCalls) {
  void* w = Create("w1", nullptr, nullptr, 0, 1);
  ASSERT_TRUE(Shown(w));
  RunPeriodic(9);
  EXPECT_TRUE(Shown(w));
  RunPeriodic(1);
  EXPECT_FALSE(Shown(w));
  EXPECT_EQ(events, "w1:-2 w1:-1 ");
  RunPeriodic(20);
  EXPECT_EQ(events, "w1:-2 w1:-1 ");

  // Given seconds count down instead; a window hidden by other means is noticed and told.
  void* w2 = Create("w2", nullptr, nullptr, 3, 1);
  events.clear();
  RunPeriodic(2);
  textWindows->Show(static_cast<textwin::TextWindowObject*>(w2), 1);  // the simulator hid it
  RunPeriodic(1);
  EXPECT_EQ(events, "w2:-1 ");
  Key(VK_F1);  // no active window any more: F1 goes on
  EXPECT_EQ(SimKeys("down vk=0x70"), 1u);
}

TEST_F(InterfaceWindowTest, FunctionKeysChooseLines) {
  void* w = Create("w1", "Menu", kBlock, 0, 8);
  ASSERT_TRUE(Shown(w));
  events.clear();

  answer = 5;  // the owner declines: the key goes on to the simulator
  Key(VK_F3);
  EXPECT_EQ(events, "w1:2 ");
  EXPECT_EQ(SimKeys("down vk=0x72"), 1u);
  EXPECT_TRUE(Shown(w));

  events.clear();
  Key(VK_F3, 1);  // with Shift: not a line choice
  EXPECT_EQ(events, "");
  EXPECT_EQ(SimKeys("down vk=0x72"), 2u);

  answer = 0;  // taken: flag 8 hides the window, and the key is consumed
  Key(VK_F3);
  EXPECT_EQ(events, "w1:2 w1:-1 ");
  EXPECT_EQ(SimKeys("down vk=0x72"), 2u);
  EXPECT_FALSE(Shown(w));

  events.clear();
  Key(VK_F1);  // nothing shown: not handled
  EXPECT_EQ(events, "");
  EXPECT_EQ(SimKeys("down vk=0x70"), 1u);
}

TEST_F(InterfaceWindowTest, ChoiceDestroysWindows) {
  // Flag 2: the owner hears the choice, then -3, and the window is gone.
  void* w1 = Create("w1", nullptr, kBlock, 0, 2);
  events.clear();
  Key(VK_F2);
  EXPECT_EQ(events, "w1:1 w1:-3 ");
  EXPECT_EQ(StatusCount(), 0);
  EXPECT_EQ(s().IsInterfaceWindowShown(w1), 0);

  // An owner that destroys its window while it handles the choice (as the link's menus do)
  // is not called again, whatever the flags say.
  void* w2 = Create("w2", nullptr, kBlock, 0, 2 | 8);
  destroyOnChoice = w2;
  events.clear();
  Key(VK_F1);
  EXPECT_EQ(events, "w2:0 ");
  EXPECT_EQ(StatusCount(), 0);
  EXPECT_EQ(Destroyed().back(), "w2");

  // A window without callback counts as answering 0 and is never called.
  void* w3 = Create("w3", nullptr, kBlock, 0, 2 | 8, false);
  ASSERT_TRUE(Shown(w3));
  Key(VK_F2);
  EXPECT_EQ(StatusCount(), 0);
  EXPECT_EQ(SimKeys("down vk=0x71"), 0u);
}

TEST_F(InterfaceWindowTest, OwnersThatDestroyTheirWindowWhenHidden) {
  // Each hide below tells an owner that destroys its window there; the core then touches
  // that window's object no more (the stand-in records any call on a destroyed object).
  void* w1 = Create("w1", "T");
  void* w2 = Create("w2");
  destroyOnHide = w1;
  EXPECT_EQ(s().ShowInterfaceWindow(w2, 0), 1);  // hides w1 first
  EXPECT_EQ(events, "w1:-2 w1:-1 w2:-2 ");
  EXPECT_EQ(StatusCount(), 1);
  EXPECT_EQ(ShownNames(), "w2");

  destroyOnHide = w2;
  EXPECT_EQ(s().ShowInterfaceWindow(w2, 1), 1);
  EXPECT_EQ(StatusCount(), 0);

  void* w3 = Create("w3", nullptr, kBlock, 0, 8 | 1);  // hide after a choice
  destroyOnHide = w3;
  events.clear();
  Key(VK_F1);
  EXPECT_EQ(events, "w3:0 w3:-1 ");
  EXPECT_EQ(StatusCount(), 0);
  EXPECT_EQ(Destroyed(), Strings({"w1", "w2", "w3"}));
}

TEST_F(InterfaceWindowTest, CreationFailureAndDestroy) {
  // The simulator refuses a window without name or parameters.
  EXPECT_EQ(s().CreateInterfaceWindow(parameters_, nullptr, "T", kBlock, 0, &Callback, 1),
            nullptr);
  EXPECT_EQ(s().CreateInterfaceWindow(nullptr, "none", "T", kBlock, 0, &Callback, 1), nullptr);
  expectedErrors = 2;
  EXPECT_EQ(StatusCount(), 0);
  EXPECT_EQ(events, "");

  void* w1 = Create("w1", "T");
  void* w2 = Create("w2");
  EXPECT_EQ(StatusCount(), 2);
  EXPECT_EQ(s().DestroyInterfaceWindow(reinterpret_cast<void*>(0x1234)), 0);
  EXPECT_EQ(s().DestroyInterfaceWindow(w1), 1);
  EXPECT_EQ(s().DestroyInterfaceWindow(w1), 0);  // once only
  EXPECT_EQ(StatusCount(), 1);
  EXPECT_EQ(StatusItems(), -1);
  EXPECT_EQ(s().SetInterfaceTexts(w1, "T", kBlock, 0), 0);
  EXPECT_EQ(s().ClearInterfaceWindow(w1, 1, 1, 1), 0);
  EXPECT_EQ(s().IsInterfaceWindowShown(w1), 0);
  s().DestroyInterfaceWindow(w2);
  EXPECT_EQ(StatusCount(), 0);
  EXPECT_EQ(Destroyed(), Strings({"w1", "w2"}));
}

TEST_F(InterfaceWindowTest, DeinitDestroysEveryWindowLastFirst) {
  Create("w1");
  Create("w2", "shown");
  Create("w3");
  events.clear();
  core.sim().Shutdown();
  EXPECT_EQ(Destroyed(), Strings({"w3", "w2", "w1"}));
  EXPECT_EQ(events, "");
}
