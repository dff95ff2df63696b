// The stand-in FSX with a core module of our own that imports SimConnect.dll and FSX's
// libraries by ordinal: the loader's start record and log routines, SimConnect's open,
// dispatch, dialog mode and close, the frame callbacks, menus, settings files, HostList and
// the smaller services, and fsxsim.exe as a program.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "fsx/fsx_host.h"
#include "simcommon/folder_files.h"

namespace rgw::fsx {
namespace {

// An empty path means the test module was not found; SetUp stops the test in that case.
std::string TestCore() { return simcommon::FindSupportFile("test_core_fsx.dll"); }

// Looks an export up by name in the loaded core module, so Start must have succeeded first. The
// cast is unchecked: Fn has to repeat the export's signature and __stdcall, and an unknown name
// gives null.
template <typename Fn>
Fn Export(FsxHost& sim, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(sim.module(), name)));
}

// Gives each test its own host, prepared but not started, so a test can choose the build or the
// module path it passes to Start. Most checks then read the trace, where calls are filed under a
// category such as "log" or "simconnect".
class FsxHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(TestCore().empty());
    ASSERT_TRUE(sim.Prepare()) << sim.trace().Dump();
  }
  FsxHost sim;
};

TEST_F(FsxHostTest, InitGetsTheStartRecordAndDefersItsSetUp) {
  ASSERT_TRUE(sim.Start(TestCore())) << sim.trace().Dump();
  EXPECT_EQ(sim.init_result(), 0);
  // Log lines arrive with their level and without the line end.
  auto logs = sim.trace().Texts("log");
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs[0], "4 NSCX Init entered");
  EXPECT_TRUE(sim.trace().Has("simconnect", "open 'NeskCore' window 00000000 message 0"));
  EXPECT_TRUE(sim.simconnect_open());
  // Init dispatches once right after opening, when nothing has been queued yet.
  EXPECT_TRUE(sim.trace().Has("dispatch", "0 event(s)"));
  EXPECT_EQ(sim.callback_count(kEveryFrame), 1u);
  EXPECT_FALSE(sim.trace().Has("log", "DeferredInit entered"));

  sim.RunTicks(3);  // the deferred set-up runs once and unregisters itself
  EXPECT_EQ(sim.trace().Count("log", "4 DeferredInit entered"), 1u);
  EXPECT_EQ(sim.callback_count(kEveryFrame), 0u);
  EXPECT_TRUE(sim.trace().Has("callback-", "kind 1"));

  sim.Stop();
  EXPECT_FALSE(sim.simconnect_open());
  auto events = sim.trace().Texts("log");
  // Texts returns one category only, so the SimConnect close that Deinit makes after this line
  // does not displace it as the last entry.
  EXPECT_EQ(events.back(), "4 NSCX Deinit entered");
  EXPECT_TRUE(sim.trace().Has("deinit"));
  EXPECT_FALSE(sim.menu_exists(0x1010));
}

TEST_F(FsxHostTest, WrongBuildAndFailedOpenAreRefused) {
  // Start still returns true when Init refuses; the module's own answer is read from init_result.
  ASSERT_TRUE(sim.Start(TestCore(), 0xF0200000));
  EXPECT_EQ(sim.init_result(), -1);
  EXPECT_TRUE(sim.trace().Has("log", "1 NON-COMPATIBLE FS X VERSION: NeskCore stopped."));
  // Init compares the build before it opens SimConnect, so the category must be absent altogether.
  EXPECT_FALSE(sim.trace().Has("simconnect"));
  sim.Stop();

  FsxHost second;
  ASSERT_TRUE(second.Prepare());
  // Has to come before Start because the open happens inside Init. The flag covers one open and is
  // cleared by it.
  second.FailNextOpen();
  ASSERT_TRUE(second.Start(TestCore()));
  EXPECT_EQ(second.init_result(), -1);
  EXPECT_TRUE(second.trace().Has("log", "1 FAILED SimConnect Open()"));
  // The open is traced before it is refused, so the handle is checked here rather than a missing
  // trace line.
  EXPECT_FALSE(second.simconnect_open());
}

// Both tries use one host, so a Start that fails on a missing file must leave it able to take
// another path.
TEST_F(FsxHostTest, MissingModuleOrExportsAreReported) {
  EXPECT_FALSE(sim.Start(sim.sim_path() + "nothing.dll"));
  // A library without Init and Deinit at ordinals 2 and 1: one of the stand-in's own.
  EXPECT_FALSE(sim.Start(sim.sim_path() + "util.dll"));
  EXPECT_TRUE(sim.trace().Has("error", "lacks Init"));
}

TEST_F(FsxHostTest, MenusAreBuiltChosenAndRemoved) {
  ASSERT_TRUE(sim.Start(TestCore()));
  // The menu is built by the deferred set-up, not by Init, so it needs a tick to appear.
  sim.RunTicks(1);
  ASSERT_TRUE(sim.menu_exists(0x1010));
  EXPECT_EQ(sim.FindMenuItem(0x1010)->parent, kTopMenuId);
  auto items = sim.MenuItemsOf(0x1010);
  ASSERT_EQ(items.size(), 3u);
  // Inserted before "First", then "First", then the separator (kind 1).
  EXPECT_EQ(items[0].text, "Zeroth");
  EXPECT_EQ(items[1].text, "First");
  EXPECT_EQ(items[2].kind, kMenuKindSeparator);
  // Ids follow creation order, not position: "First" was appended before "Zeroth" was inserted
  // above it.
  EXPECT_EQ(items[1].id, kFirstMenuItemId);
  char line[80];
  snprintf(line, sizeof line, "3 MenuInsert 'Zeroth' before %04X returned %04X", items[1].id,
           items[0].id);
  EXPECT_TRUE(sim.trace().Has("log", line)) << sim.trace().Dump();

  ASSERT_TRUE(sim.ChooseMenuItem(items[0].id));
  snprintf(line, sizeof line, "4 chosen %04X", items[0].id);
  EXPECT_TRUE(sim.trace().Has("log", line));
  EXPECT_FALSE(sim.ChooseMenuItem(items[2].id));  // a separator does nothing
  EXPECT_FALSE(sim.ChooseMenuItem(0x9999));
  sim.Stop();
  EXPECT_FALSE(sim.menu_exists(0x1010));
  EXPECT_TRUE(sim.MenuItemsOf(0x1010).empty());
}

// TestDispatch zeroes its counter, dispatches once and returns how many times its routine was
// called.
TEST_F(FsxHostTest, DispatchDeliversQueuedEventsOnce) {
  ASSERT_TRUE(sim.Start(TestCore()));
  auto dispatch = Export<int(__stdcall*)()>(sim, "TestDispatch");
  ASSERT_NE(dispatch, nullptr);
  sim.QueueEvent(7, 1);
  sim.QueueEvent(9, 2);
  EXPECT_EQ(dispatch(), 2);
  auto logs = sim.trace().Texts("log");
  ASSERT_GE(logs.size(), 2u);
  // Indexed from the end because Init has already logged a line; the order shows first queued,
  // first delivered.
  EXPECT_EQ(logs[logs.size() - 2], "4 Event 7 data 1");
  EXPECT_EQ(logs.back(), "4 Event 9 data 2");
  EXPECT_EQ(dispatch(), 0);  // delivered events are gone
}

TEST_F(FsxHostTest, DialogModeFollowsTheSystemState) {
  ASSERT_TRUE(sim.Start(TestCore()));
  auto dialog = Export<int(__stdcall*)(int)>(sim, "TestDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog(1), 0);
  EXPECT_EQ(sim.dialog_mode(), 1);
  EXPECT_EQ(dialog(0), 0);
  EXPECT_EQ(sim.dialog_mode(), 0);
  // Compares the whole list, so a dialog mode change during Start would fail the test too.
  EXPECT_EQ(sim.trace().Texts("dialogmode"), (std::vector<std::string>{"1", "0"}));
  sim.Stop();
  EXPECT_NE(dialog, nullptr);
}

// The scenario exports return 0 when every step passed, otherwise a number that points to the
// failed step in test_core.cpp.
TEST_F(FsxHostTest, ListSettingsAndServicesBehaveAsTheCoreExpects) {
  ASSERT_TRUE(sim.Start(TestCore()));
  EXPECT_EQ(Export<int(__stdcall*)()>(sim, "TestListScenario")(), 0) << sim.trace().Dump();
  EXPECT_EQ(Export<int(__stdcall*)()>(sim, "TestSettings")(), 0) << sim.trace().Dump();
  EXPECT_TRUE(sim.trace().Has("setting", "NeskCore.CFG [Main] Count=-42"));
  // One step of TestSettings passes 35 where the others pass 36 and expects to be refused.
  EXPECT_TRUE(sim.trace().Has("error", "selector 35"));
  // Set before the call, since TestServices logs the ground elevation it reads, cut to a whole
  // number.
  sim.set_ground_elevation(1234.0);
  EXPECT_EQ(Export<int(__stdcall*)()>(sim, "TestServices")(), 0) << sim.trace().Dump();
  EXPECT_TRUE(sim.trace().Has("log", "4 ground 1234"));
  EXPECT_TRUE(sim.trace().Has("error", "not the frame's target"));
  sim.state().paused = 1;
  sim.aircraft().on_ground = 1;
  // With paused set the result is 100 + on_ground, here 101. The earlier steps run again and must
  // pass again to reach it.
  EXPECT_EQ(Export<int(__stdcall*)()>(sim, "TestServices")(), 101);  // reads the live records
}

TEST_F(FsxHostTest, DataExportsAreTheHostsRecords) {
  ASSERT_TRUE(sim.Start(TestCore()));
  auto eye = Export<int(__stdcall*)()>(sim, "TestEye");
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(eye(), 0);
  // The upper half is 47 and the lower half is half a unit, which must not round the value up.
  sim.eye().latitude = (int64_t{47} << 32) | 0x80000000u;
  sim.viewer_distance() = 12.7f;
  sim.state().second_models = 1;
  // 47 * 1000 + 12 (12.7 truncated) + 1 * 100000 = 147012.
  EXPECT_EQ(eye(), 147012);
}

TEST_F(FsxHostTest, DrawnFramesHandTheDrawTargetToTheModelDraw) {
  ASSERT_TRUE(sim.Start(TestCore()));
  ASSERT_EQ(Export<int(__stdcall*)()>(sim, "TestDraw")(), 0);
  sim.RunTicks(2);
  // Two ticks give two draws only if the kind 17 callback fetches the target before kind 13 draws
  // in each frame; the other order would find no target in the first. The position shows the upper
  // halves of the fixed-point values.
  EXPECT_EQ(sim.trace().Count("g3d", "draw model 00000051 at 5253000 104420000 457"), 2u)
      << sim.trace().Dump();
  EXPECT_FALSE(sim.trace().Has("error"));
}

TEST_F(FsxHostTest, SettingsFileIsThePlainProfileFile) {
  ASSERT_TRUE(sim.Start(TestCore()));
  ASSERT_EQ(Export<int(__stdcall*)()>(sim, "TestSettings")(), 0);
  // The section was deleted at the end; what stays is a file the system's reader agrees with.
  std::string file = sim.root_path() + "NeskCore.CFG";
  EXPECT_NE(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
  // 77 is the fallback, so getting it back proves the key is gone while the file remains.
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Count", 77, file.c_str()), 77u);
  // Checks the other direction: what the host's writer stores, the Windows profile reader must
  // find.
  EXPECT_TRUE(sim.profiles().Write(file, "Main", "Count", "12"));
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Count", 77, file.c_str()), 12u);
}

// Needs no fixture, as the program runs as a separate process with its own host. Five ticks are
// ample for the deferred set-up, which runs on the first.
TEST(FsxSimProgram, RunsACoreModuleAndPrintsTheTrace) {
  std::string exe = simcommon::FindSupportFile("fsxsim.exe");
  ASSERT_FALSE(exe.empty());
  // cmd drops the outermost quotes, so the whole line is quoted once more.
  std::string command = "\"\"" + exe + "\" --core \"" + TestCore() + "\" --ticks 5\"";
  FILE* pipe = _popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  // The output is read to its end before the pipe is closed, and the exit code must be 0 as well.
  EXPECT_EQ(_pclose(pipe), 0) << out;
  EXPECT_NE(out.find("log 4 NSCX Init entered"), std::string::npos) << out;
  EXPECT_NE(out.find("log 4 DeferredInit entered"), std::string::npos) << out;
  EXPECT_NE(out.find("log 4 NSCX Deinit entered"), std::string::npos) << out;
}

}  // namespace
}  // namespace rgw::fsx
