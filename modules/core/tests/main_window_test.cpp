// The subclass of the simulator's main window: the order in which keys reach the interface
// windows, the core hot key and the key listeners; menu commands; and its removal at deinit.
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"

using namespace rgw::fs9;
using coretest::CoreSim;

namespace {

std::string calls;  // "d1:41/0 " = listener d1 got key 0x41 with modifiers 0
int32_t answerD2 = 0;

void Note(const char* who, uint32_t key, uint32_t modifiers) {
  char text[32];
  wsprintfA(text, "%s:%X/%u ", who, key, modifiers);
  calls += text;
}
int32_t __stdcall D1(uint32_t key, uint32_t modifiers) {
  Note("d1", key, modifiers);
  return 1;
}
int32_t __stdcall D2(uint32_t key, uint32_t modifiers) {
  Note("d2", key, modifiers);
  return answerD2;
}
int32_t __stdcall D3(uint32_t key, uint32_t modifiers) {
  Note("d3", key, modifiers);
  return 1;
}
int32_t __stdcall U1(uint32_t key, uint32_t modifiers) {
  Note("u1", key, modifiers);
  return 0;
}

// Keys that reached the simulator's own window procedure.
size_t SimKeys(CoreSim& core, const char* part) { return core.sim().trace().Count("key", part); }

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    answerD2 = 0;
    ASSERT_TRUE(core.Start());
    core.sim().RunTicks(1);  // the deferred set-up subclasses the window
  }
  void Key(UINT vk, uint32_t modifiers = 0) {
    core.sim().PostKey(vk, modifiers);
    core.sim().RunTicks(1);
  }
  CoreSim core;
};

}  // namespace

TEST_F(MainWindowTest, ListenersInOrderTheFirstZeroConsumes) {
  const auto& s = core.services();
  ASSERT_EQ(s.AddKeyListener(&D1, &U1), 1);
  ASSERT_EQ(s.AddKeyListener(&D2, nullptr), 1);
  ASSERT_EQ(s.AddKeyListener(&D3, nullptr), 1);
  ASSERT_EQ(s.AddKeyListener(&D1, &U1), 1);  // already there: nothing added

  Key('A');
  EXPECT_EQ(calls, "d1:41/0 d2:41/0 ");
  EXPECT_EQ(SimKeys(core, "down vk=0x41"), 0u);

  calls.clear();
  answerD2 = 1;  // nobody consumes: all three, then the simulator
  Key('B', 1);
  EXPECT_EQ(calls, "d1:42/1 d2:42/1 d3:42/1 ");
  EXPECT_EQ(SimKeys(core, "down vk=0x42"), 1u);

  calls.clear();
  core.sim().PostKeyUp('B');
  core.sim().RunTicks(1);
  EXPECT_EQ(calls, "u1:42/0 ");  // registered once, consumed
  EXPECT_EQ(SimKeys(core, "up vk=0x42"), 0u);

  // Shift and Ctrl alone go straight to the simulator.
  calls.clear();
  Key(VK_SHIFT, 1);
  EXPECT_EQ(calls, "");
  EXPECT_EQ(SimKeys(core, "down vk=0x10"), 1u);

  ASSERT_EQ(s.RemoveKeyListener(&D1, &U1), 1);
  calls.clear();
  answerD2 = 0;
  Key('C');
  EXPECT_EQ(calls, "d2:43/0 ");
}

TEST_F(MainWindowTest, FunctionKeysAndTheHotKeyComeBeforeTheListeners) {
  ASSERT_EQ(core.services().AddKeyListener(&D3, nullptr), 1);
  // F5 with no interface window shown goes on to the listeners.
  Key(VK_F5);
  EXPECT_EQ(calls, "d3:74/0 ");
  // The core hot key (Shift+Ctrl+W) cycles the interface windows and is consumed.
  calls.clear();
  Key('W', 3);
  EXPECT_EQ(calls, "");
  EXPECT_EQ(SimKeys(core, "down vk=0x57"), 0u);
  // W alone is no hot key.
  Key('W');
  EXPECT_EQ(calls, "d3:57/0 ");
}

TEST_F(MainWindowTest, KeyZeroReloadsTheHotKey) {
  ASSERT_EQ(core.services().AddKeyListener(&D3, nullptr), 1);
  // The key dialog rewrote the code to Shift+Ctrl+A and sends key 0.
  ASSERT_TRUE(WritePrivateProfileStringA("NeskCore", "Code0", "833", core.CoreSettings().c_str()));
  Key(0);
  calls.clear();
  Key('A', 3);
  EXPECT_EQ(calls, "");
  Key('W', 3);
  EXPECT_EQ(calls, "d3:57/3 ");
}

TEST_F(MainWindowTest, MenuCommandsThatAreNotTheCoresReachTheSimulator) {
  core.sim().PostMenuCommand(40001);
  core.sim().RunTicks(1);
  EXPECT_EQ(core.sim().trace().Count("command", "id=40001"), 1u);
}

LRESULT CALLBACK OtherProgramsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC beneathOther = nullptr;
LRESULT CALLBACK OtherProgramsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(beneathOther, window, message, wParam, lParam);
}

TEST(MainWindowDeinit, PutsTheSavedProcedureBackUnlessAnotherReplacedIt) {
  for (bool other : {false, true}) {
    CoreSim core;
    ASSERT_TRUE(core.Start());
    HWND window = core.sim().main_window();
    const LONG_PTR original = GetWindowLongPtrA(window, GWLP_WNDPROC);
    core.sim().RunTicks(1);
    const LONG_PTR ours = GetWindowLongPtrA(window, GWLP_WNDPROC);
    ASSERT_NE(ours, original);
    if (other) {
      beneathOther = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherProgramsProc)));
    }
    core.linkage()->Head.DeinitEntry();
    const LONG_PTR after = GetWindowLongPtrA(window, GWLP_WNDPROC);
    if (other)
      EXPECT_EQ(after, reinterpret_cast<LONG_PTR>(&OtherProgramsProc));
    else
      EXPECT_EQ(after, original);
    SetWindowLongPtrA(window, GWLP_WNDPROC, original);
  }
}
