// NSCX_AP.dll's binding to its loader and its life cycle in the stand-in FSX: Init with the
// start record (accepted and refused builds, SimConnect failure), the deferred set-up on the
// first every-frame callback, the version services, and Deinit.
#include <gtest/gtest.h>

#include <cstdio>

#include "nscx_fixture.h"

namespace nscxtest {
namespace {

using nscx::ServiceAt;

// Init runs inside Start and only registers the set-up as an every-frame callback. The set-up
// itself runs in the first tick, so each check before RunTicks sees the state that Init alone
// left.
TEST(CoreLife, InitOpensSimConnectDispatchesOnceAndDefersTheSetUp) {
  NscxSim sim;
  ASSERT_TRUE(sim.Start());
  auto& host = sim.host();
  EXPECT_EQ(host.init_result(), 0);
  const auto logs = sim.Logs();
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.front(), "4 NSCX Init entered");
  EXPECT_TRUE(host.simconnect_open());
  EXPECT_EQ(host.trace().Count("dispatch"), 1u);
  EXPECT_EQ(host.callback_count(rgw::fsx::kEveryFrame), 1u);
  EXPECT_EQ(sim.LogCount("DeferredInit entered"), 0u);

  // Three ticks, not one: a set-up that stayed registered would log its line three times and leave
  // the count at 1.
  host.RunTicks(3);
  EXPECT_EQ(sim.LogCount("4 DeferredInit entered"), 1u);
  EXPECT_EQ(host.callback_count(rgw::fsx::kEveryFrame), 0u);  // unregistered itself

  sim.Stop();
  EXPECT_EQ(sim.LogCount("4 NSCX Deinit entered"), 1u);
  EXPECT_FALSE(host.simconnect_open());
}

TEST(CoreLife, RefusesEveryOtherBuildBeforeTouchingAnything) {
  // 0xF0C50001 has in its upper half the 0xF0C5 that the version service reports in the last test,
  // so a check of that half alone would not tell it apart.
  for (uint32_t build : {0xF0200000u, 0xF0C50001u, 0u}) {
    SCOPED_TRACE(build);
    NscxSim sim;
    // Start returns true even when Init refuses; the refusal shows only in init_result.
    ASSERT_TRUE(sim.Start(build));
    EXPECT_EQ(sim.host().init_result(), -1);
    EXPECT_EQ(sim.LogCount("1 NON-COMPATIBLE FS X VERSION: NeskCore stopped."), 1u);
    EXPECT_EQ(sim.LogCount("1 "), 1u);  // one error line, nothing else failed
    EXPECT_FALSE(sim.host().simconnect_open());
    EXPECT_EQ(GetModuleHandleA("NeskNET_AP.dll"), nullptr);
    EXPECT_EQ(NscxSim::CoreWindow(), nullptr);
    EXPECT_EQ(sim.host().callback_count(rgw::fsx::kEveryFrame), 0u);
    // Deinit is called after a refused Init too, so it has to cope with a core that set nothing
    // up.
    sim.Stop();
    EXPECT_EQ(sim.LogCount("4 NSCX Deinit entered"), 1u);
  }
}

// Init asks for the simulator's main window before it tests the build, so a refused build
// has asked for it too.
TEST(CoreLife, TheMainWindowIsAskedForBeforeTheBuildIsTested) {
  NscxSim sim;
  ASSERT_TRUE(sim.Start(0xF0200000u));
  std::vector<std::string> order;
  for (const auto& e : sim.host().trace().Events()) {
    if (e.kind == "host" && e.text == "main window asked") order.push_back("window");
    if (e.kind == "log" && e.text.find("NON-COMPATIBLE") != std::string::npos)
      order.push_back("refused");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"window", "refused"}));
  sim.Stop();
}

// Every name the core builds takes the whole root. A root that the settings path would not hold
// whole (256 characters or more, or no NUL within the record's 260 bytes) refuses the start
// with one error line, before anything else is done; 255 characters are taken whole.
TEST(CoreLife, ARootTooLongForItsNamesRefusesTheStart) {
  const auto root = [](size_t length) { return "C:\\" + std::string(length - 4, 'r') + "\\"; };
  for (size_t length : {256u, 259u, 260u, 300u}) {
    SCOPED_TRACE(length);
    NscxSim sim;
    sim.host().set_start_root(root(length));
    ASSERT_TRUE(sim.Start());
    EXPECT_EQ(sim.host().init_result(), -1);
    EXPECT_EQ(sim.LogCount("1 ROOT PATH TOO LONG: NeskCore stopped."), 1u);
    EXPECT_EQ(sim.LogCount("1 "), 1u);
    EXPECT_FALSE(sim.host().simconnect_open());
    EXPECT_EQ(sim.host().callback_count(rgw::fsx::kEveryFrame), 0u);
    EXPECT_EQ(sim.host().trace().Count("settings"), 0u);
    sim.Stop();
    EXPECT_EQ(sim.LogCount("4 NSCX Deinit entered"), 1u);
  }
  NscxSim sim;
  const std::string longest = root(255);
  sim.host().set_start_root(longest);
  ASSERT_TRUE(sim.Start());
  EXPECT_EQ(sim.host().init_result(), 0);
  sim.host().RunTicks(1);  // the deferred set-up writes the core's hot key into the settings
  const auto writes = sim.host().trace().Texts("settings");
  ASSERT_FALSE(writes.empty());
  for (const std::string& write : writes)
    EXPECT_EQ(write.rfind("write " + longest + "NeskCore.CFG [", 0), 0u) << write;
  EXPECT_EQ(sim.host().trace().Count("settings", "=" + longest + "NeskCoreX.dll"), 1u);
  sim.Stop();
}

TEST(CoreLife, SimConnectFailureRefusesAfterTheNetworkSideIsUp) {
  NscxSim sim;
  // Init opens SimConnect within Start, so the failure has to be armed before it.
  sim.host().FailNextOpen();
  ASSERT_TRUE(sim.Start());
  EXPECT_EQ(sim.host().init_result(), -1);
  EXPECT_EQ(sim.LogCount("1 FAILED SimConnect Open()"), 1u);
  // The -1 undoes nothing by itself: the network module stays loaded until Deinit.
  EXPECT_NE(GetModuleHandleA("NeskNET_AP.dll"), nullptr);
  EXPECT_EQ(sim.host().callback_count(rgw::fsx::kEveryFrame), 0u);
  sim.Stop();  // undoes the network side
  EXPECT_EQ(GetModuleHandleA("NeskNET_AP.dll"), nullptr);
  EXPECT_EQ(NscxSim::CoreWindow(), nullptr);
}

TEST(CoreLife, DeferredSetUpLoadsTheSceneModuleFromTheRootAndDeinitUnloadsItLast) {
  NscxSim sim;
  ASSERT_TRUE(sim.Start());
  EXPECT_EQ(GetModuleHandleA("NeskChorX_AP.dll"), nullptr);
  sim.host().RunTicks(1);
  const nscx::ModuleHeader* scene = NscxSim::HeaderOf("NeskChorX_AP.dll");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(sim.RecordCount("scene init handle set services set"), 1u);
  char loaded[64];
  snprintf(loaded, sizeof loaded, "4 Module loaded at %08X: ", static_cast<unsigned>(scene->ModuleHandle));
  EXPECT_EQ(sim.LogCount(loaded + sim.host().root_path() + "bin\\NeskChorX_AP.dll"), 1u);
  // The table was in the header before the scene module's init ran.
  auto version = reinterpret_cast<int32_t(__stdcall*)(uint32_t, uint32_t*)>(
      *nscx::HeaderWord(const_cast<nscx::ModuleHeader*>(scene), 9));
  EXPECT_EQ(version(0, nullptr), static_cast<int32_t>(nscx::kCoreVersion));

  sim.Stop();
  EXPECT_EQ(GetModuleHandleA("NeskChorX_AP.dll"), nullptr);
  const auto record = sim.Record();
  // Keeps size() - 2 from wrapping round to a huge index when the record is too short.
  ASSERT_GE(record.size(), 2u);
  // The network module goes before the scene module.
  EXPECT_EQ(record[record.size() - 2], "net deinit");
  EXPECT_EQ(record.back(), "scene deinit");
  EXPECT_EQ(sim.LogCount("4 Module unloaded from "), 2u);
}

TEST(CoreLife, ASceneModuleThatFailsItsInitIsNotKept) {
  NscxSim sim;
  // The scene module's init runs in the first tick, not in Start, so the variable has to stay set
  // through RunTicks.
  ScopedEnv fail("RGW_OUTSIDE_SCENE_INIT", "3");
  ASSERT_TRUE(sim.Start());
  // The second tick shows that the failed load is not tried again: the error line still counts
  // once.
  sim.host().RunTicks(2);
  EXPECT_EQ(sim.LogCount("1 Module FAILED to initialize itself: "), 1u);
  EXPECT_EQ(GetModuleHandleA("NeskChorX_AP.dll"), nullptr);
  sim.Stop();
  EXPECT_EQ(sim.RecordCount("scene deinit"), 0u);
  EXPECT_EQ(sim.LogCount("1 "), 1u);
}

// The set-up takes its callback away on the first frame. With no frame run, Deinit has to do it.
TEST(CoreLife, DeinitBeforeTheFirstFrameLeavesNoCallbackBehind) {
  NscxSim sim;
  ASSERT_TRUE(sim.Start());
  ASSERT_EQ(sim.host().callback_count(rgw::fsx::kEveryFrame), 1u);
  sim.Stop();
  EXPECT_EQ(sim.host().callback_count(rgw::fsx::kEveryFrame), 0u);
  sim.host().RunTicks(1);  // nothing of the freed core is called
  EXPECT_EQ(sim.LogCount("DeferredInit entered"), 0u);
}

TEST(CoreLife, VersionServices) {
  NscxSim sim;
  ASSERT_TRUE(sim.Start());
  const nscx::CoreServiceTable* table = sim.Services();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->End, nullptr);
  for (uint32_t slot = 0; slot < nscx::kServiceCount; ++slot) EXPECT_NE(table->Entries[slot], nullptr) << slot;
  EXPECT_EQ(ServiceAt<nscx::GetCoreVersionFn>(table, nscx::kGetCoreVersion)(), 0x000A000Eu);
  auto get_sim_version = ServiceAt<nscx::GetSimVersionFn>(table, nscx::kGetSimVersion);
  // With null the result is the packed version, 0x000A above 0xF0C5. With a pointer the build goes
  // through it and the result is the loader word instead, so the two results cannot stand in for
  // each other.
  EXPECT_EQ(get_sim_version(nullptr), 0x000AF0C5u);  // major version with the build number
  uint32_t build = 0;
  EXPECT_EQ(get_sim_version(&build), rgw::fsx::kLoaderWord);
  EXPECT_EQ(build, rgw::fsx::kSimBuild);
}

}  // namespace
}  // namespace nscxtest
