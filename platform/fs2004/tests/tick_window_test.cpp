// The tick pump (order of the callback kinds, the periodic rate, frame time and tick counter),
// the main window with its menu bar and message loop (keys with modifiers, menu commands),
// and the fs2004sim program.
#include <string>
#include <vector>

#include "fs2004/sim_state_module.h"
#include "sim_test_support.h"

namespace rgw::fs9::testing {
namespace {

std::vector<std::string> g_log;

template <int Kind>
uint32_t RGW_FS9_ENTRY Record(uint32_t a, uint32_t) {
  g_log.push_back(std::to_string(Kind) + (Kind == 15 ? ":" + std::to_string(a) : ""));
  return 0;
}

class TickTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    g_log.clear();
  }
};

TEST_F(TickTest, OneTickCallsTheKindsInOrderAndPeriodicOnceASecond) {
  SimHost& s = Start();
  ASSERT_EQ(s.periodic_ticks(), 18u);  // 55 ms ticks
  CallbackRegistry& c = s.callbacks();
  // Registered in another order than they are called.
  c.Add(kCallbackSceneryObject, &Record<15>);
  c.Add(kCallbackFrame, &Record<5>);
  c.Add(kCallbackPeriodic, &Record<3>);
  c.Add(kCallbackSceneryProcess, &Record<13>);
  c.Add(kCallbackTick, &Record<1>);
  c.Add(kCallbackTick, &Record<1>);  // a duplicate is ignored
  s.scenery_objects() = {7, 9};
  s.RunTicks(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"1", "5", "13", "15:7", "15:9"}));
  g_log.clear();
  s.RunTicks(17);
  ASSERT_EQ(g_log.size(), 17u * 5 + 1);
  EXPECT_EQ(std::vector<std::string>(g_log.end() - 6, g_log.end()),
            (std::vector<std::string>{"1", "3", "5", "13", "15:7", "15:9"}));
  g_log.clear();
  s.RunTicks(18);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "3"), 1);
  EXPECT_TRUE(c.Remove(kCallbackTick, &Record<1>));
  EXPECT_FALSE(c.Remove(kCallbackTick, &Record<1>));
  EXPECT_TRUE(s.trace().Has("callback+", "kind=15"));
}

TEST_F(TickTest, PeriodicRateFollowsTheTickLength) {
  struct Case {
    uint32_t tick_ms, periodic;
  } cases[] = {{55, 18}, {100, 10}, {1000, 1}, {3000, 1}, {16, 63}};
  for (const auto& c : cases) {
    SimHost host(SimHostOptions{"C:\\unused", c.tick_ms});
    EXPECT_EQ(host.periodic_ticks(), c.periodic) << c.tick_ms;
  }
}

TEST_F(TickTest, FrameTimeAndTickCounter) {
  SimHost& s = Start();
  SimStateModule& st = s.state();
  uint64_t total = 0;
  for (int i = 0; i < 1000; ++i) {
    s.Tick();
    uint16_t ft = st.Field<uint16_t>(simstate::kFrameTime);
    EXPECT_TRUE(ft == 84 || ft == 85) << ft;  // 55 ms = 84.48 units of 1/1536 s
    total += ft;
  }
  EXPECT_EQ(total, 55u * 1536u);  // 1000 ticks of 55 ms are exactly 55 s
  EXPECT_EQ(st.Field<uint32_t>(simstate::kTickCounter), 1000u);
  EXPECT_EQ(s.tick_count(), 1000u);
  s.SetFixedFrameTime(1536);
  s.Tick();
  EXPECT_EQ(st.Field<uint16_t>(simstate::kFrameTime), 1536);
  // At rate 1 the stated clocks agree with real time: one second of frame time advances the
  // interpolation step by (frame time x rate) x 2^-23 s and the tow clock by
  // frame time x rate / 256 units of 1/32768 s, each within 0.01 % of one second.
  uint32_t rate = st.Field<uint16_t>(simstate::kRate);
  EXPECT_NEAR(1536.0 * rate / 8388608.0, 1.0, 1e-4);
  EXPECT_NEAR((1536u * rate / 256u) / 32768.0, 1.0, 1e-4);
}

WNDPROC g_previous = nullptr;
struct SeenKey {
  UINT message;
  WPARAM key;
  bool shift, ctrl;
};
std::vector<SeenKey> g_keys;

LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN || msg == WM_KEYUP) {
    g_keys.push_back({msg, wp, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0});
    if (wp == VK_F1) return 0;  // consumed
  }
  if (msg == WM_COMMAND && LOWORD(wp) == 41000) return 0;  // a module's own command
  return CallWindowProcA(g_previous, hwnd, msg, wp, lp);
}

TEST_F(TickTest, MainWindowMenuBarKeysAndCommands) {
  SimHost& s = Start();
  HWND w = s.main_window();
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(GetWindowThreadProcessId(w, nullptr), GetCurrentThreadId());
  char class_name[64] = {};
  GetClassNameA(w, class_name, sizeof class_name);
  EXPECT_STREQ(class_name, kMainWindowClass);
  HMENU bar = GetMenu(w);
  ASSERT_NE(bar, nullptr);
  EXPECT_GE(GetMenuItemCount(bar), 6);  // modules insert their menus at position 6

  g_keys.clear();
  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  ASSERT_NE(g_previous, nullptr);
  s.PostKey('W', 3);  // Shift+Ctrl+W
  s.PostKey(VK_F1);
  s.PostKeyUp('A', 1);
  s.PostMenuCommand(41000);
  s.PostMenuCommand(41001);
  EXPECT_TRUE(g_keys.empty());  // nothing arrives before the pump
  s.RunTicks(1);
  ASSERT_EQ(g_keys.size(), 3u);
  EXPECT_EQ(g_keys[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(g_keys[0].key, static_cast<WPARAM>('W'));
  EXPECT_TRUE(g_keys[0].shift && g_keys[0].ctrl);
  EXPECT_FALSE(g_keys[1].shift || g_keys[1].ctrl);
  EXPECT_EQ(g_keys[2].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_TRUE(g_keys[2].shift && !g_keys[2].ctrl);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) < 0);  // released after the message
  // What the subclass passed on reached the simulator's own procedure; the rest did not.
  EXPECT_TRUE(s.trace().Has("key", "down vk=0x57"));
  EXPECT_FALSE(s.trace().Has("key", "down vk=0x70"));
  EXPECT_TRUE(s.trace().Has("key", "up vk=0x41"));
  EXPECT_FALSE(s.trace().Has("command", "id=41000"));
  EXPECT_TRUE(s.trace().Has("command", "id=41001"));

  s.PostMenuCommand(kMenuCommandPause);
  s.RunTicks(1);
  EXPECT_TRUE(s.state().paused());
  EXPECT_FALSE(s.quit_requested());
  s.PostMenuCommand(kMenuCommandExit);
  s.RunTicks(1);
  EXPECT_TRUE(s.quit_requested());
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
}

// Runs fs2004sim with the arguments; returns its exit code (or -1).
int RunProgram(const std::string& arguments) {
  std::string exe = Support("fs2004sim.exe");
  std::string line = "\"" + exe + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi))
    return -1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

TEST_F(TickTest, ProgramLoadsRunsAndShutsDown) {
  AddModule("test_module_a.dll", "TestA.DLL");
  AddModule("test_module_b.dll", "TestB.DLL");
  std::string trace = folder().path() + "\\trace.txt";
  EXPECT_EQ(RunProgram("--sim \"" + folder().path() + "\" --ticks 30 --tick-ms 100 --trace \"" +
                       trace + "\""),
            0);
  std::string text = folder().ReadFile("trace.txt");
  for (const char* line : {"sim start folder=", "tick_ms=100", "init TestA.DLL",
                           "init TestB.DLL", "sim shutdown ticks=30", "deinit TestB.DLL",
                           "deinit TestA.DLL", "unload TestA.DLL"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_LT(text.find("deinit TestB.DLL"), text.find("deinit TestA.DLL"));
  EXPECT_EQ(text.find("error"), std::string::npos) << text;

  EXPECT_EQ(RunProgram("--ticks 3"), 2);
  EXPECT_EQ(RunProgram("--sim x --ticks 3 --seconds 1"), 2);
  EXPECT_EQ(RunProgram("--sim x --tick-ms 0"), 2);
}

}  // namespace
}  // namespace rgw::fs9::testing
