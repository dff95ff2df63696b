// The loader with our two test modules: binding, init and deinit order, the load service from
// inside a callback, callbacks changed from inside callbacks, settings shared between modules,
// and bad input that must not stop the other modules.
#include <cstring>

#include "sim_test_support.h"

namespace rgw::fs9::testing {
namespace {

class LoaderTest : public SimTest {};

// Index of the first trace event "kind text..." (text as prefix), or -1.
int IndexOf(SimHost& sim, const std::string& kind, const std::string& text) {
  auto events = sim.trace().Events();
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].kind == kind && events[i].text.rfind(text, 0) == 0) return static_cast<int>(i);
  return -1;
}

TEST_F(LoaderTest, BindsImportsToSimulatorModulesAndEachOther) {
  AddModule("test_module_a.dll", "TestA.DLL");
  AddModule("test_module_b.dll", "TestB.DLL");
  SimHost& s = Start();
  const LoadedModule* a = Loaded("TestA.DLL");
  const LoadedModule* b = Loaded("TestB.DLL");
  ASSERT_TRUE(a && b) << s.trace().Dump();
  EXPECT_EQ(a->linkage->ModuleId, kNeskCoreModuleId);
  EXPECT_EQ(b->linkage->ModuleId, kNeskChorModuleId);

  TestModuleState* sa = State("TestA.DLL");
  TestModuleState* sb = State("TestB.DLL");
  ASSERT_TRUE(sa && sb);
  EXPECT_EQ(sa->imports[0], s.SimModuleLinkage(kHostServicesModule));
  EXPECT_EQ(sa->imports[1], s.SimModuleLinkage(kSimStateModule));
  EXPECT_EQ(sa->imports[2], b->linkage);  // bound although B loads after A
  EXPECT_EQ(sa->imports[3], nullptr);     // 0x7777: nothing provides it
  EXPECT_EQ(sb->imports[0], s.SimModuleLinkage(kHostServicesModule));
  EXPECT_EQ(sb->imports[1], a->linkage);
  EXPECT_TRUE(s.trace().Has("bind", "TestA.DLL 0x7777 -> none"));

  // Init once each, in load order, before the first tick.
  EXPECT_EQ(sa->init_calls, 1u);
  EXPECT_EQ(sb->init_calls, 1u);
  EXPECT_EQ(sa->tick_counter_at_init, 0u);
  EXPECT_EQ(sa->ticks, 0u);
  EXPECT_LT(IndexOf(s, "bind", "TestB.DLL"), IndexOf(s, "init", "TestA.DLL"));
  EXPECT_LT(IndexOf(s, "init", "TestA.DLL"), IndexOf(s, "init", "TestB.DLL"));
  EXPECT_TRUE(s.trace().Has("callback+", "kind=1 fn=TestA.DLL+"));

  s.RunTicks(2);
  EXPECT_EQ(sa->ticks, 2u);
  EXPECT_EQ(sb->ticks, 2u);

  // Shutdown: deinit in reverse load order, every deinit before any unload.
  s.Shutdown();
  int deinit_b = IndexOf(s, "deinit", "TestB.DLL"), deinit_a = IndexOf(s, "deinit", "TestA.DLL");
  ASSERT_GE(deinit_b, 0);
  EXPECT_LT(deinit_b, deinit_a);
  EXPECT_LT(deinit_a, IndexOf(s, "unload", "TestB.DLL"));
  EXPECT_EQ(s.trace().Count("deinit"), 2u);
  EXPECT_EQ(s.trace().Count("unload"), 2u);
}

TEST_F(LoaderTest, CallbacksChangeFromInsideCallbacks) {
  AddModule("test_module_a.dll", "TestA.DLL");
  SimHost& s = Start();
  TestModuleState* a = State("TestA.DLL");
  ASSERT_TRUE(a);
  const uint32_t ticks = s.periodic_ticks() + 2;
  s.RunTicks(static_cast<int>(ticks));
  EXPECT_EQ(a->ticks, ticks);
  // Added on tick 1 from inside the kind-1 callback: first called at the next kind-1 dispatch,
  // then it removed itself.
  EXPECT_EQ(a->once_calls, 1u);
  // The kind-5 callback (added on tick 1, same tick's kind-5 dispatch comes later) removed
  // itself on its third call and added another, first called at the next frame.
  EXPECT_EQ(a->frames, 3u);
  EXPECT_EQ(a->late_calls, ticks - 3);
  // Kind 3 runs once a simulated second.
  EXPECT_EQ(a->periodic_calls, 1u);
  EXPECT_EQ(a->periodic_first_tick, s.periodic_ticks());
  EXPECT_EQ(s.callbacks().Count(kCallbackTick), 1u);
}

TEST_F(LoaderTest, SettingsWrittenByOneModuleAreReadByAnother) {
  AddModule("test_module_a.dll", "TestA.DLL");
  AddModule("test_module_b.dll", "TestB.DLL");
  SimHost& s = Start();
  s.RunTicks(1);  // A reads at its first tick what B wrote at init
  TestModuleState* a = State("TestA.DLL");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->answer, 42);
  EXPECT_EQ(a->missing, 77);  // missing key: the preset stays
  EXPECT_STREQ(a->name, "Gate 12");
  ASSERT_EQ(a->codes_read, 3);
  EXPECT_EQ(a->codes[0], 1);
  EXPECT_EQ(a->codes[1], -2);
  EXPECT_EQ(a->codes[2], 0x357);
  ASSERT_EQ(a->offsets_read, 2);
  EXPECT_EQ(a->offsets[0], 1.5);
  EXPECT_EQ(a->offsets[1], -0.25);
  EXPECT_EQ(s.trace().Count("settings", "write"), 4u);
  EXPECT_NE(folder().ReadFile("Shared.CFG").find("Offsets=1.5,-0.25"), std::string::npos);
}

TEST_F(LoaderTest, LoadServiceFromInsideACallbackAndUnload) {
  AddModule("test_module_a.dll", "TestA.DLL");
  ASSERT_TRUE(folder().CopyFileTo(Support("test_module_b.dll"), "Addons\\TestB.DLL"));
  ASSERT_TRUE(folder().WriteFile("TestPlan.CFG",
                                 "[A]\r\nLoadTick=3\r\nUnloadTick=6\r\nLoadPath=Addons\\TestB\r\n"));
  SimHost& s = Start();
  TestModuleState* a = State("TestA.DLL");
  ASSERT_TRUE(a);
  s.RunTicks(2);
  EXPECT_EQ(Loaded("TestB.DLL"), nullptr);

  s.RunTicks(1);  // tick 3: A loads B through +620 from its tick callback
  const LoadedModule* b = Loaded("TestB.DLL");
  ASSERT_NE(b, nullptr) << s.trace().Dump();
  EXPECT_FALSE(b->from_folder);
  EXPECT_EQ(a->loaded, b->linkage);
  EXPECT_EQ(a->service0_result, 0x1955u);
  EXPECT_EQ(a->slot_flags_after_call, 5u);
  TestModuleState* sb = State("TestB.DLL");
  ASSERT_TRUE(sb);
  EXPECT_EQ(sb->init_calls, 1u);
  EXPECT_EQ(sb->imports[0], s.SimModuleLinkage(kHostServicesModule));
  EXPECT_EQ(sb->imports[1], Loaded("TestA.DLL")->linkage);
  // A callback registered during a tick-1 dispatch is called from the next dispatch on.
  s.RunTicks(2);
  EXPECT_EQ(sb->ticks, 2u);

  s.RunTicks(1);  // tick 6: A unloads B through +624
  EXPECT_EQ(a->unloaded, 1u);
  EXPECT_EQ(Loaded("TestB.DLL"), nullptr);
  EXPECT_TRUE(s.trace().Has("deinit", "TestB.DLL"));
  EXPECT_TRUE(s.trace().Has("unload", "TestB.DLL"));
  EXPECT_TRUE(s.trace().Has("callback-", "kind=1 fn=TestB.DLL+"));
  EXPECT_FALSE(s.trace().Has("error"));
  s.RunTicks(3);  // B's callback is gone with it
  EXPECT_EQ(s.callbacks().Count(kCallbackTick), 1u);
}

TEST_F(LoaderTest, UnloadDropsCallbacksTheModuleLeftRegistered) {
  AddModule("test_module_a.dll", "TestA.DLL");
  SimHost& s = Start();
  const LoadedModule* a = Loaded("TestA.DLL");
  ASSERT_NE(a, nullptr);
  // A function of the module that its deinit does not unregister.
  auto stray = reinterpret_cast<SimCallbackFn>(
      reinterpret_cast<void*>(GetProcAddress(a->handle, "TestState")));
  ASSERT_TRUE(s.callbacks().Add(kCallbackSceneryProcess, stray));
  ASSERT_TRUE(s.loader().Unload(a->linkage));
  EXPECT_EQ(s.callbacks().Count(kCallbackSceneryProcess), 0u);
  EXPECT_EQ(s.callbacks().Count(kCallbackTick), 0u);
  EXPECT_TRUE(s.trace().Has("error", "1 callback(s) of an unloaded module"));
  s.RunTicks(2);  // nothing calls into the freed library
}

TEST_F(LoaderTest, LoadServiceReportsAMissingModule) {
  AddModule("test_module_a.dll", "TestA.DLL");
  ASSERT_TRUE(folder().WriteFile("TestPlan.CFG", "[A]\r\nLoadTick=1\r\nLoadPath=Addons\\Gone\r\n"));
  SimHost& s = Start();
  s.RunTicks(2);
  TestModuleState* a = State("TestA.DLL");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->loaded, nullptr);
  EXPECT_TRUE(s.trace().Has("error", "load Gone.DLL failed"));
  EXPECT_EQ(a->ticks, 2u);
}

TEST_F(LoaderTest, BadModulesAndGarbageSettingsDoNotStopTheOthers) {
  AddModule("test_module_badversion.dll", "BadVersion.DLL");
  AddModule("fs2004_main.dll", "NoLinkage.DLL");
  ASSERT_TRUE(folder().WriteFile("Modules\\Junk.DLL", "this is not a library"));
  AddModule("test_module_a.dll", "TestA.DLL");
  ASSERT_TRUE(folder().CopyFileTo(Support("test_module_b.dll"), "Addons\\TestB.DLL"));
  ASSERT_TRUE(folder().WriteFile("TestPlan.CFG",
                                 "\x01\x02 binary junk\r\n[A]\r\nno equals sign here\r\n"
                                 "[unclosed\r\nLoadTick=2\r\n=value without key\r\n"
                                 "LoadPath=Addons\\TestB\r\n"));
  SimHost& s = Start();
  EXPECT_TRUE(s.trace().Has("error", "load BadVersion.DLL refused: wrong Linkage version (0x800"));
  EXPECT_TRUE(s.trace().Has("error", "load NoLinkage.DLL refused: no Linkage export"));
  EXPECT_TRUE(s.trace().Has("error", "load Junk.DLL failed"));
  EXPECT_EQ(Loaded("BadVersion.DLL"), nullptr);
  EXPECT_EQ(Loaded("NoLinkage.DLL"), nullptr);
  ASSERT_NE(Loaded("TestA.DLL"), nullptr);
  EXPECT_EQ(State("TestA.DLL")->init_calls, 1u);
  // The garbage lines are reported (once each) and skipped; "[unclosed" is no section, so
  // LoadTick and LoadPath belong to [A] and are read: B is loaded at tick 2.
  EXPECT_EQ(s.trace().Count("error", "TestPlan.CFG line"), 4u);
  s.RunTicks(3);
  EXPECT_EQ(State("TestA.DLL")->ticks, 3u);
  ASSERT_NE(Loaded("TestB.DLL"), nullptr) << s.trace().Dump();
  EXPECT_EQ(State("TestB.DLL")->init_calls, 1u);
  EXPECT_EQ(s.trace().Count("error", "TestPlan.CFG line"), 4u);
  s.Shutdown();
  EXPECT_EQ(s.trace().Count("deinit"), 2u);
}

}  // namespace
}  // namespace rgw::fs9::testing
