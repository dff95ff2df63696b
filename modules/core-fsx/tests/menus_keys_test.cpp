// NSCX_AP.dll's menu, key sets, hot key and key-assignment command in the stand-in FSX: the
// maker menu and the items that modules add to it, the key sets of NeskCore.CFG, the core hot
// key through the subclassed main window, and Strell.dll called within the menu command.
#include <gtest/gtest.h>

#include <cstring>

#include "ui_support.h"

namespace nscxtest {
namespace {

using Strings = std::vector<std::string>;
constexpr uint32_t kTopMenu = 0x1010;

uint32_t MakerMenu(UiSim& ui) { return ui.MenuId(kTopMenu, "&Neskora"); }

TEST(FsxMenu, MakerMenuWithItemsAddedAboveASeparator) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  EXPECT_TRUE(ui.host().menu_exists(kTopMenu));
  const uint32_t maker = MakerMenu(ui);
  ASSERT_NE(maker, 0u);
  EXPECT_EQ(ui.MenuTexts(maker),
            (Strings{"&Key assignments...", "Neskora on the &Web", "About NeskCore"}));
  const UiServices s = ui.services();
  EXPECT_EQ(s.AddMenuItem(2, "item 1", 0, 0), 3);
  EXPECT_EQ(s.AddMenuItem(2, "item 2", 0, 0), 4);
  EXPECT_EQ(s.AddMenuItem(2, "item 3", 0, 1), 5);
  EXPECT_EQ(ui.MenuTexts(maker), (Strings{"item 1", "item 2", "item 3", "-", "&Key assignments...",
                                          "Neskora on the &Web", "About NeskCore"}));
  EXPECT_EQ(ui.host().FindMenuItem(ui.MenuId(maker, "item 3"))->state, 1u);
  // Parent 1: in the top menu just before the maker menu. Parent 0: nothing.
  EXPECT_EQ(s.AddMenuItem(1, "Top", 0, 0), 6);
  EXPECT_EQ(ui.MenuTexts(kTopMenu).back(), "&Neskora");
  EXPECT_EQ(ui.MenuTexts(kTopMenu).end()[-2], "Top");
  EXPECT_EQ(s.AddMenuItem(0, "none", 0, 0), 0);
  EXPECT_EQ(ui.sim.LogCount("4 MenuInsert 'item 2' before "), 1u);
  ui.sim.Stop();
  // Deinit takes the maker menu and every added item away, the top-menu item too.
  EXPECT_EQ(MakerMenu(ui), 0u);
  EXPECT_TRUE(ui.MenuTexts(kTopMenu).empty());
  EXPECT_EQ(ui.sim.LogCount("4 Menu system de-inited"), 1u);
}

TEST(FsxMenu, ItemsUnderItemsSeparatorsStatesAndTexts) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  const UiServices s = ui.services();
  const uint16_t parent = s.AddMenuItem(2, "Services", 0, 0);
  ASSERT_EQ(parent, 3);
  const uint32_t parentHost = ui.MenuId(MakerMenu(ui), "Services");
  EXPECT_EQ(s.AddMenuItem(parent, "Fuel", 0, 0x4002), 4);  // bit 14: the state is left alone
  EXPECT_EQ(s.AddMenuItem(parent, "between", 0, 0x8000), 5);
  EXPECT_EQ(s.AddMenuItem(parent, "Stairs", 0, 2), 6);
  EXPECT_EQ(ui.MenuTexts(parentHost), (Strings{"Fuel", "-", "Stairs"}));
  EXPECT_EQ(ui.host().FindMenuItem(ui.MenuId(parentHost, "Fuel"))->state, 0u);
  EXPECT_EQ(ui.host().FindMenuItem(ui.MenuId(parentHost, "Stairs"))->state, 2u);
  EXPECT_EQ(ui.sim.LogCount("3 MenuAppend 'between' to "), 1u);
  EXPECT_EQ(s.AddMenuItem(77, "orphan", 0, 0), 0);

  struct Case {
    uint16_t id;
    uint16_t result;
  };
  for (const Case c : {Case{1, 1}, Case{99, 0}, Case{6, 6}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(s.SetMenuItem(c.id, "Steps", 0, 1), c.result);
  }
  EXPECT_EQ(ui.MenuTexts(parentHost), (Strings{"Fuel", "-", "Steps"}));
  EXPECT_EQ(ui.host().FindMenuItem(ui.MenuId(parentHost, "Steps"))->state, 1u);
}

TEST(FsxKeys, KeySetsOfTheSettingsFile) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  // The first start writes the core's own key set.
  EXPECT_EQ(ui.Setting("Keys", "Neskora CORE"), ui.host().root_path() + "NeskCoreX.dll");
  EXPECT_EQ(ui.Setting("Neskora CORE", "Code0"), "855");  // 0x357
  EXPECT_EQ(ui.Setting("Neskora CORE", "Name0"), "Cycle transp. interf. windows");

  const UiServices s = ui.services();
  const KeySet two[2] = {{0x141, "Open"}, {0x242, "Close"}};
  EXPECT_EQ(s.WriteKeySet("Doors", "C:\\x\\Doors.dll", two, 2), 2);
  EXPECT_EQ(s.WriteKeySet("Doors", "C:\\x\\Doors.dll", two, -1), 0);
  EXPECT_EQ(s.WriteKeySet("Doors", "C:\\x\\Doors.dll", two, 2), 2);
  struct Case {
    const char* application;
    int32_t room;
    int32_t result;
  };
  for (const Case c : {Case{"Doors", 5, 2}, Case{"Doors", 2, 3}, Case{"Doors", 0, 1},
                       Case{"Nobody", 2, 0}}) {
    SCOPED_TRACE(std::string(c.application) + " " + std::to_string(c.room));
    KeySet read[5];
    std::memset(read, 0x55, sizeof read);
    EXPECT_EQ(s.ReadKeySet(c.application, read, c.room), c.result);
    if (c.result >= 2) {
      EXPECT_EQ(read[0].code, 0x141u);
      EXPECT_STREQ(read[1].name, "Close");
    }
    if (c.room == 5) {
      EXPECT_EQ(read[2].code, 0u);  // cleared
    }
  }
}

int32_t listenerCalls = 0;
int32_t listenerAnswer = 1;
int32_t __stdcall Listener(uint32_t key, uint32_t modifiers) {
  listenerCalls += static_cast<int32_t>(key * 10 + modifiers);
  return listenerAnswer;
}

int32_t __stdcall Ignore(void*, int32_t, uint32_t) { return 0; }

// Sends a key to the main window with Shift/Ctrl held as the thread's key state says.
void Key(HWND window, UINT key, bool shift, bool ctrl) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  state[VK_SHIFT] = shift ? 0x80 : 0;
  state[VK_CONTROL] = ctrl ? 0x80 : 0;
  SetKeyboardState(state);
  SendMessageA(window, WM_KEYDOWN, key, 0);
  state[VK_SHIFT] = state[VK_CONTROL] = 0;
  SetKeyboardState(state);
}

size_t KeysAtSim(UiSim& ui) { return ui.host().trace().Count("mainwindow", "message 0100"); }

TEST(FsxKeys, HotKeyCyclesWindowsAndOtherKeysGoToListeners) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  const HWND main = ui.host().main_window();
  const UiServices s = ui.services();
  listenerCalls = 0;
  listenerAnswer = 1;
  ASSERT_EQ(s.AddKeyListener(&Listener, nullptr), 1);
  // F5 with no window shown goes on to the listeners (and, unconsumed, to the simulator).
  Key(main, VK_F5, false, false);
  EXPECT_EQ(listenerCalls, VK_F5 * 10);
  EXPECT_EQ(KeysAtSim(ui), 1u);
  listenerAnswer = 0;
  Key(main, 'A', false, true);
  EXPECT_EQ(listenerCalls, VK_F5 * 10 + 'A' * 10 + 2);
  EXPECT_EQ(KeysAtSim(ui), 1u);  // consumed

  void* a = s.CreateIfWindow("a", nullptr, nullptr, 0, &Ignore, 0);
  void* b = s.CreateIfWindow("b", nullptr, nullptr, 0, &Ignore, 0);
  listenerCalls = 0;
  Key(main, 'W', true, true);
  EXPECT_EQ(s.IsShown(a), 1);
  Key(main, 'W', true, true);
  EXPECT_EQ(s.IsShown(b), 1);
  EXPECT_EQ(s.IsShown(a), 0);
  EXPECT_EQ(listenerCalls, 0);
  EXPECT_EQ(KeysAtSim(ui), 1u);  // the hot key never reaches the simulator

  // A listener registered twice is called once; once removed, it is not called.
  EXPECT_EQ(s.AddKeyListener(&Listener, nullptr), 1);
  Key(main, 'B', false, false);
  EXPECT_EQ(listenerCalls, 'B' * 10);
  auto remove = s.At<int32_t(__stdcall*)(KeyListener, KeyListener)>(nscx::kRemoveKeyListener);
  EXPECT_EQ(remove(&Listener, nullptr), 1);
  Key(main, 'B', false, false);
  EXPECT_EQ(listenerCalls, 'B' * 10);
  EXPECT_EQ(KeysAtSim(ui), 2u);
}

std::string chosen;
int32_t __stdcall Choice(void*, int32_t event, uint32_t) {
  chosen += std::to_string(event) + " ";
  return 0;
}

TEST(FsxKeys, FunctionKeysChooseLinesOfTheShownWindowOnly) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  const HWND main = ui.host().main_window();
  void* w = ui.services().CreateIfWindow("w", "T", "H\0" "1\0" "2\0" "3\0" "4\0" "5\0" "6\0"
                                         "7\0" "8\0" "9\0" "10\0", 0, &Choice, 0);
  ASSERT_EQ(ui.services().IsShown(w), 1);
  chosen.clear();
  SendMessageA(main, WM_SYSKEYDOWN, VK_F10, 0);
  Key(main, VK_F3, false, false);
  Key(main, VK_F3, true, false);  // with Shift: not a choice
  EXPECT_EQ(chosen, "9 2 ");
  EXPECT_EQ(KeysAtSim(ui), 1u);  // only Shift+F3 went on
}

TEST(FsxKeys, KeyAssignmentLibraryIsCalledOnceAndItsNewKeyTakesEffect) {
  UiSim ui;
  ASSERT_TRUE(ui.started);
  const uint32_t keysItem = ui.MenuId(MakerMenu(ui), "&Key assignments...");
  // Missing: the warning, every time.
  ASSERT_TRUE(ui.host().ChooseMenuItem(keysItem));
  const std::string library = ui.host().root_path() + "bin\\Strell.dll";
  EXPECT_EQ(ui.Records("ui "),
            (Strings{"ui a=2 b=3 text=Neskora Core FS Interface - Warning\\n\\nCould not load "
                     "the library:\\n\\n" + library}));

  ASSERT_TRUE(ui.sim.Install("Strell.dll", "bin"));
  ScopedEnv newKey("RGW_STRELL_NEW_CODE", "0x241");  // Ctrl+A
  ASSERT_TRUE(ui.host().ChooseMenuItem(keysItem));
  EXPECT_EQ(ui.Records("strell"),
            (Strings{"strell assign window=1 file=" + ui.host().root_path() + "NeskCore.CFG",
                     "strell read 1 code=357 name=Cycle transp. interf. windows",
                     "strell write 1 code=241 path=" + ui.host().root_path() + "NeskCoreX.dll"}));
  EXPECT_EQ(GetModuleHandleA("Strell.dll"), nullptr);  // freed when the call returned
  void* w = ui.services().CreateIfWindow("w", nullptr, nullptr, 0, &Ignore, 0);
  Key(ui.host().main_window(), 'A', false, true);  // the new hot key, read again
  EXPECT_EQ(ui.services().IsShown(w), 1);
}

}  // namespace
}  // namespace nscxtest
