// The core's menus in the stand-in simulator's real menu bar: where the pop-ups go and what
// they hold, command routing to item callbacks, `SetMenuItem`, the rebuild after the simulator
// replaced its bar, the removal at deinit, and the About box with the real NeskChor and NeskNET.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "fs2004/main_window.h"
#include "script_assembler.h"
#include "gone_memory.h"

using namespace rgw::fs9;
using coretest::CoreSim;
using coretest::DialogWatcher;
using coretest::SeenDialog;

namespace {

struct CallbackCall {
  HWND window;
  uint32_t index;
  uint32_t flags;
};
std::vector<CallbackCall> callbackCalls;

uint32_t __stdcall ItemCallback(HWND window, uint32_t index, uint32_t* flags, void* slot) {
  // The flags word is the slot's word at byte 16.
  const bool flagsInSlot = reinterpret_cast<uint8_t*>(flags) == static_cast<uint8_t*>(slot) + 16;
  callbackCalls.push_back({window, index, flagsInSlot ? *flags : 0xDEADu});
  return 0;
}

// What a script item's script called: op 47 calls this with the value 5.
std::vector<int32_t> scriptMarks;
int32_t __stdcall ScriptMark(void*, const void*, int32_t value) {
  scriptMarks.push_back(value);
  return value;
}

std::string ItemText(HMENU menu, int position) {
  char text[128] = {};
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// A menu as "text|text|-|>sub(text|text)" (separators "-", sub-pop-ups with their items).
std::string Describe(HMENU menu) {
  std::string out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (!out.empty()) out += "|";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
    GetMenuItemInfoA(menu, i, TRUE, &info);
    if (info.fType & MFT_SEPARATOR)
      out += "-";
    else if (info.hSubMenu)
      out += ">" + ItemText(menu, i) + "(" + Describe(info.hSubMenu) + ")";
    else
      out += ItemText(menu, i);
  }
  return out;
}

std::vector<std::string> BarTitles(HMENU bar) {
  std::vector<std::string> titles;
  for (int i = 0; i < GetMenuItemCount(bar); ++i) titles.push_back(ItemText(bar, i));
  return titles;
}

// The simulator's own bar: six pop-ups, highest command id 40010.
constexpr UINT kBase = 40011;

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    callbackCalls.clear();
    ASSERT_TRUE(core.Start());
    core.sim().RunTicks(1);  // the deferred set-up subclasses the window
  }
  HWND window() { return core.sim().main_window(); }
  HMENU bar() { return GetMenu(window()); }
  void Repaint() { SendMessageA(window(), WM_NCPAINT, 1, 0); }
  size_t SimCommands(UINT id) {
    return core.sim().trace().Count("command", ("id=" + std::to_string(id)).c_str());
  }
  void Command(UINT id) {
    core.sim().PostMenuCommand(static_cast<WORD>(id));
    core.sim().RunTicks(1);
  }
  CoreSim core;
};

}  // namespace

TEST_F(MenusTest, WithoutItemsOnlyTheMakersMenuAtPositionSix) {
  Repaint();
  EXPECT_EQ(BarTitles(bar()), (std::vector<std::string>{"&Flights", "&World", "&Aircraft",
                                                        "&Views", "&Options", "&Help",
                                                        "Nesk&ora"}));
  HMENU popup = GetSubMenu(bar(), 6);
  EXPECT_EQ(Describe(popup),
            "Neskora &Web site...|-|Change &Key Assignments...|-|A&bout NeskCore...");
  EXPECT_EQ(GetMenuItemID(popup, 0), kBase + 165);
  EXPECT_EQ(GetMenuItemID(popup, 2), kBase + 166);
  EXPECT_EQ(GetMenuItemID(popup, 4), kBase + 167);
  Repaint();  // in place: nothing is added twice
  EXPECT_EQ(GetMenuItemCount(bar()), 7);
}

TEST_F(MenusTest, ItemsUnderTheirMenusWithSubPopupsAndIds) {
  const auto& s = core.services();
  EXPECT_EQ(s.AddMenuItem(1, "Ground services", reinterpret_cast<const void*>(&ItemCallback),
                          0x10000),
            3u);
  EXPECT_EQ(s.AddMenuItem(1, "Doors", nullptr, MF_POPUP), 4u);
  EXPECT_EQ(s.AddMenuItem(4, "Front", reinterpret_cast<const void*>(&ItemCallback), 0x10000), 5u);
  EXPECT_EQ(s.AddMenuItem(4, nullptr, nullptr, MF_SEPARATOR), 6u);
  EXPECT_EQ(s.AddMenuItem(4, "Rear", reinterpret_cast<const void*>(&ItemCallback), 0x10000), 7u);
  EXPECT_EQ(s.AddMenuItem(2, "Extra", reinterpret_cast<const void*>(&ItemCallback), 0x10000), 8u);
  // The same text under the same parent gives the first item; another parent adds one.
  EXPECT_EQ(s.AddMenuItem(1, "Ground services", nullptr, 0), 3u);
  EXPECT_EQ(s.AddMenuItem(4, "Ground services", reinterpret_cast<const void*>(&ItemCallback),
                          0x10000),
            9u);
  // Parents that cannot hold items.
  EXPECT_EQ(s.AddMenuItem(3, "Under a plain item", nullptr, 0), 0u);
  EXPECT_EQ(s.AddMenuItem(77, "Under a free slot", nullptr, 0), 0u);

  Repaint();
  // Menu 2 went in first, then menu 1 before it (menu 0 has no items).
  EXPECT_EQ(BarTitles(bar()), (std::vector<std::string>{"&Flights", "&World", "&Aircraft",
                                                        "&Views", "&Options", "&Help",
                                                        "Nesk&ora", "&Add-ons"}));
  EXPECT_EQ(Describe(GetSubMenu(bar(), 6)),
            "Ground services|>Doors(Front|-|Rear|Ground services)|-|Neskora &Web site...|-|"
            "Change &Key Assignments...|-|A&bout NeskCore...");
  EXPECT_EQ(Describe(GetSubMenu(bar(), 7)),
            "Extra|-|Add-ons &Web site...|-|Change &Key Assignments...|-|A&bout NeskCore...");
  HMENU doors = GetSubMenu(GetSubMenu(bar(), 6), 1);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(bar(), 6), 0), kBase + 3);
  EXPECT_EQ(GetMenuItemID(doors, 2), kBase + 7);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(bar(), 7), 2), kBase + 169);

  // Commands: an item's callback gets (window, index, its flags) and the command is consumed.
  Command(kBase + 7);
  ASSERT_EQ(callbackCalls.size(), 1u);
  EXPECT_EQ(callbackCalls[0].window, window());
  EXPECT_EQ(callbackCalls[0].index, 7u);
  EXPECT_EQ(callbackCalls[0].flags, 0x10000u);
  EXPECT_EQ(SimCommands(kBase + 7), 0u);
  // 10 registry items: base + 9 is the last, base + 10 goes on to the simulator.
  Command(kBase + 9);
  EXPECT_EQ(callbackCalls.size(), 2u);
  Command(kBase + 10);
  EXPECT_EQ(callbackCalls.size(), 2u);
  EXPECT_EQ(SimCommands(kBase + 10), 1u);
  Command(kMenuCommandPause);  // the simulator's own
  EXPECT_EQ(SimCommands(kMenuCommandPause), 1u);
}

// The same command id reaches the item's callback whether it came from the menu or from an
// accelerator key; a control's notification with that id is the simulator's.
TEST_F(MenusTest, AcceleratorCommandsReachTheItemsLikeMenuCommands) {
  ASSERT_EQ(core.services().AddMenuItem(1, "Ground services",
                                        reinterpret_cast<const void*>(&ItemCallback), 0x10000),
            3u);
  Repaint();
  const struct {
    WORD source;  // the high word of WM_COMMAND's wParam
    size_t calls;
    size_t simCommands;
  } cases[] = {{0, 1, 0}, {1, 2, 0}, {BN_CLICKED + 5, 2, 1}};
  for (const auto& c : cases) {
    PostMessageA(window(), WM_COMMAND, MAKEWPARAM(kBase + 3, c.source), 0);
    core.sim().RunTicks(1);
    EXPECT_EQ(callbackCalls.size(), c.calls) << "source " << c.source;
    EXPECT_EQ(SimCommands(kBase + 3), c.simCommands) << "source " << c.source;
  }
  ASSERT_EQ(callbackCalls.size(), 2u);
  EXPECT_EQ(callbackCalls[1].index, 3u);
}

TEST_F(MenusTest, AScriptItemRunsItsScript) {
  using namespace scripttest;
  scriptMarks.clear();
  ScriptAssembler a;
  a.Op(kOpCallFunction,
       {Imm(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&ScriptMark))), Imm(5), Imm(0)})
      .Op(kOpEnd);
  PlacedScript script(a);
  ASSERT_EQ(core.services().AddMenuItem(1, "Run script", script.start(), 0), 3u);
  Repaint();
  Command(kBase + 3);
  EXPECT_EQ(scriptMarks, std::vector<int32_t>{5});
  EXPECT_TRUE(callbackCalls.empty());
  EXPECT_EQ(SimCommands(kBase + 3), 0u);
}

TEST_F(MenusTest, SetMenuItemShowsAfterTheSimulatorRebuiltItsBar) {
  const auto& s = core.services();
  ASSERT_EQ(s.AddMenuItem(1, "Chocks", reinterpret_cast<const void*>(&ItemCallback), 0x10000),
            3u);
  Repaint();
  EXPECT_EQ(GetMenuState(GetSubMenu(bar(), 6), 0, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED), 0u);

  uint32_t record[5] = {0, 0, 0, 0, 3};  // the item index at byte 16
  EXPECT_EQ(s.SetMenuItem(record, "Chocks on", reinterpret_cast<const void*>(&ItemCallback),
                          0x10000 | MF_CHECKED | MF_GRAYED),
            3u);
  uint32_t outside[5] = {0, 0, 0, 0, 160};
  EXPECT_EQ(s.SetMenuItem(outside, "x", nullptr, 0), 0u);
  uint32_t zero[5] = {};
  EXPECT_EQ(s.SetMenuItem(zero, "x", nullptr, 0), 0u);
  // The bar is not rebuilt by it.
  EXPECT_EQ(ItemText(GetSubMenu(bar(), 6), 0), "Chocks");

  // The simulator replaces its bar (as after a change of its own menus): ours come back under
  // the new text and state at the next frame paint.
  HMENU old = bar();
  HMENU fresh = CreateMenu();
  for (const char* title : {"&Flights", "&World", "&Aircraft", "&Views", "&Options", "&Help"})
    AppendMenuA(fresh, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), title);
  AppendMenuA(GetSubMenu(fresh, 0), MF_STRING, 41000, "New");
  SetMenu(window(), fresh);
  DestroyMenu(old);
  Repaint();
  ASSERT_EQ(GetMenuItemCount(bar()), 7);
  HMENU popup = GetSubMenu(bar(), 6);
  EXPECT_EQ(ItemText(popup, 0), "Chocks on");
  EXPECT_EQ(GetMenuState(popup, 0, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED),
            static_cast<UINT>(MF_CHECKED | MF_GRAYED));
  // A fresh base: one above the new bar's highest id.
  EXPECT_EQ(GetMenuItemID(popup, 0), 41004u);
  Command(41004);
  EXPECT_EQ(callbackCalls.size(), 1u);
  Command(kBase + 3);  // the old id is no longer the core's
  EXPECT_EQ(callbackCalls.size(), 1u);
}

// An item's text and function lie in the memory of the module that added it. Once that has
// gone, the item is left out when the bar is rebuilt and its command calls nothing.
TEST_F(MenusTest, AnItemWhoseMemoryHasGoneIsLeftOut) {
  const auto& s = core.services();
  auto* page = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE));
  ASSERT_NE(page, nullptr);
  const uint8_t returns16[] = {0xC2, 0x10, 0x00};  // ret 16
  std::memcpy(page, returns16, sizeof returns16);
  char* text = reinterpret_cast<char*>(page + 16);
  std::strcpy(text, "Gone soon");
  ASSERT_EQ(s.AddMenuItem(1, text, page, 0x10000), 3u);
  ASSERT_EQ(s.AddMenuItem(1, "Stays", reinterpret_cast<const void*>(&ItemCallback), 0x10000), 4u);
  Repaint();
  EXPECT_EQ(Describe(GetSubMenu(bar(), 6)).substr(0, 15), "Gone soon|Stays");
  ASSERT_TRUE(rgw::test::MakeGone(page));
  Command(kBase + 3);  // nothing to call any more
  EXPECT_TRUE(callbackCalls.empty());
  EXPECT_EQ(s.AddMenuItem(1, "Gone soon", nullptr, 0), 5u);  // a new item of that name

  HMENU old = bar();
  HMENU fresh = CreateMenu();
  for (const char* title : {"&Flights", "&World", "&Aircraft", "&Views", "&Options", "&Help"})
    AppendMenuA(fresh, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), title);
  SetMenu(window(), fresh);
  DestroyMenu(old);
  Repaint();
  ASSERT_EQ(GetMenuItemCount(bar()), 7);
  EXPECT_EQ(Describe(GetSubMenu(bar(), 6)).substr(0, 15), "Stays|Gone soon");
  rgw::test::ReleaseGone(page);
}

TEST_F(MenusTest, DeinitTakesTheMenusOutOfTheBar) {
  core.services().AddMenuItem(0, "Parent company item", nullptr, 0);
  Repaint();
  // Only the parent company's menu: it has items, the maker's has none.
  EXPECT_EQ(GetMenuItemCount(bar()), 7);
  EXPECT_EQ(ItemText(bar(), 6), "&Quintel");
  ASSERT_TRUE(core.sim().loader().Unload(core.sim().loader().FindById(kNeskCoreModuleId)));
  EXPECT_EQ(GetMenuItemCount(bar()), 6);
  EXPECT_EQ(ItemText(bar(), 5), "&Help");
}

TEST(MenusPlayer, PlayerItemFollowsTheModuleAndStoresTheChoice) {
  SetEnvironmentVariableA("RGW_PROBE_VERSION", "2010304");
  SetEnvironmentVariableA("RGW_PROBE_STAY", "1");  // started, the module stays loaded
  CoreSim core;
  ASSERT_TRUE(core.folder().CopyFileTo(PROBE_MODULE_DLL, "Quintel\\Common\\NeskPlay.DLL"));
  ASSERT_TRUE(core.folder().WriteFile("Neskora\\NeskCore.CFG", "[Autorun]\r\nPlayer=1\r\n"));
  ASSERT_TRUE(core.Start());
  core.sim().RunTicks(1);
  // The Player item is in the parent company's menu, which is shown when it has items.
  ASSERT_EQ(core.services().AddMenuItem(0, "Scenery", nullptr, 0), 3u);
  HWND window = core.sim().main_window();
  SendMessageA(window, WM_NCPAINT, 1, 0);
  HMENU bar = GetMenu(window);
  ASSERT_EQ(GetMenuItemCount(bar), 7);
  HMENU popup = GetSubMenu(bar, 6);
  EXPECT_EQ(Describe(popup), "Scenery|-|Quintel &Web site...|Active Scenery &Player|-|"
                             "Change &Key Assignments...|-|A&bout NeskCore...");
  EXPECT_EQ(GetMenuState(popup, 3, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));

  // The About box lists the Player's four version bytes.
  {
    DialogWatcher watcher([](const SeenDialog&) { return IDOK; });
    core.sim().PostMenuCommand(kBase + 167);
    core.sim().RunTicks(1);
    ASSERT_EQ(watcher.seen.size(), 1u);
    std::string player;
    for (const auto& [id, text] : watcher.seen[0].controls)
      if (id == 1014) player = text;
    EXPECT_EQ(player, "2.1.3.4");
  }

  core.sim().PostMenuCommand(kBase + 168);
  core.sim().RunTicks(1);
  EXPECT_EQ(GetMenuState(popup, 3, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_EQ(core.ReadSetting("Autorun", "Player"), "0");
  core.sim().PostMenuCommand(kBase + 168);
  core.sim().RunTicks(1);
  EXPECT_EQ(GetMenuState(popup, 3, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(core.ReadSetting("Autorun", "Player"), "1");
  core.Shutdown();
  SetEnvironmentVariableA("RGW_PROBE_VERSION", nullptr);
  SetEnvironmentVariableA("RGW_PROBE_STAY", nullptr);
}

// The About box's version texts, with the real NeskChor in Modules and with and without the
// real NeskNET in Neskora\bin.
TEST(MenusAbout, VersionsOfTheModulesPresent) {
  struct Case {
    bool withChor, withNet;
    const char *chor, *net;
  };
  const Case cases[] = {
      {false, false, "(not present)", "(not present)"},
      {true, false, "2004.0.20", "(not present)"},
      {true, true, "2004.0.20", "0.0.3.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("chor ") + (c.withChor ? "1" : "0") + " net " +
                 (c.withNet ? "1" : "0"));
    CoreSim core;
    if (c.withChor) {
      ASSERT_TRUE(core.folder().AddModule(NESKCHOR_DLL));
    }
    if (c.withNet) {
      ASSERT_TRUE(core.folder().CopyFileTo(NESKNET_DLL, "Neskora\\bin\\NeskNET.DLL"));
    }
    ASSERT_TRUE(core.Start());
    core.sim().RunTicks(1);
    SendMessageA(core.sim().main_window(), WM_NCPAINT, 1, 0);
    DialogWatcher watcher([](const SeenDialog&) { return IDOK; });
    core.sim().PostMenuCommand(kBase + 167);
    core.sim().RunTicks(1);
    ASSERT_EQ(watcher.seen.size(), 1u);
    const SeenDialog& about = watcher.seen[0];
    EXPECT_EQ(about.caption, "About Neskora FS Core Interface");
    std::string texts[4];
    for (const auto& [id, text] : about.controls)
      if (id >= 1012 && id <= 1015) texts[id - 1012] = text;
    EXPECT_EQ(texts[0], c.chor);
    EXPECT_EQ(texts[1], "2.0.26");
    EXPECT_EQ(texts[2], "(not present)");
    EXPECT_EQ(texts[3], c.net);
    EXPECT_EQ(core.sim().trace().Count("command", "id=40178"), 0u);  // consumed
  }
}
