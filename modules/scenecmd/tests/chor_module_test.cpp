// NeskChor.DLL as a module of the stand-in simulator: its records, the first-tick set-up, its
// services and its deinit.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chor_sim_fixture.h"

namespace chor::test {
namespace {

using namespace rgw::fs9;

// An unset variable, an empty one and one too long for the buffer all come back as an empty
// string. When the value doesn't fit, the call returns the size it needs, which fails the upper
// bound.
std::string Env(const char* name) {
  char value[1024];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

TEST_F(ChorSimTest, LinkageAndImportTable) {
  Start();
  const LoadedModule* chor = Chor();
  ASSERT_NE(chor, nullptr) << sim().trace().Dump();
  const Linkage* l = chor->linkage;
  EXPECT_EQ(l->ModuleId, 0x1955u);
  EXPECT_EQ(l->Version, 0x900u);
  EXPECT_EQ(l->Reserved1, 0u);
  EXPECT_EQ(l->Reserved2, 0u);
  EXPECT_EQ(Service<uint32_t(RGW_FS9_ENTRY*)()>(0)(), 0x07D40014u);
  EXPECT_NE(LinkageWord(l, ServiceOffset(1)), 0u);
  EXPECT_NE(LinkageWord(l, ServiceOffset(2)), 0u);
  EXPECT_EQ(LinkageWord(l, ServiceOffset(3)), 0u);

  std::vector<uint32_t> ids;
  // The table has no count: an entry with ModuleId 0 ends the walk. The comparison below also
  // fixes the order of the imports.
  for (const ImportEntry* e = chor->imports; e->ModuleId != 0; ++e) ids.push_back(e->ModuleId);
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3, 6, 0x0E, 0x0F, 0x14, 0x17, 0x19, 0x1C, 0x1954}));
  EXPECT_EQ(chor->imports[0].Target, sim().SimModuleLinkage(kHostServicesModule));
  EXPECT_EQ(chor->imports[1].Target, sim().SimModuleLinkage(kSimStateModule));
}

TEST_F(ChorSimTest, FirstTickSetsUpTheEnvironmentAndTheDoorProfile) {
  // A null value deletes the variable from the process, so a path left by an earlier test can't
  // satisfy or upset the checks below.
  SetEnvironmentVariableA("FSPATH", nullptr);
  SetEnvironmentVariableA("CHOREOPATH", nullptr);
  Start();
  // Counted after the start but before any tick, so that the set-up callback is still included.
  const size_t tickCallbacks = sim().callbacks().Count(kCallbackTick);
  EXPECT_GE(tickCallbacks, 1u);
  EXPECT_EQ(Env("FSPATH"), "");
  sim().RunTicks(1);
  EXPECT_EQ(sim().callbacks().Count(kCallbackTick), tickCallbacks - 1);   // one-shot
  EXPECT_EQ(Env("FSPATH"), sim().sim_folder());
  const std::string chorPath = Env("CHOREOPATH");
  // "Modules\" alone is 8 characters, so 9 requires a folder in front of it.
  ASSERT_GE(chorPath.size(), 9u);
  EXPECT_EQ(lstrcmpiA(chorPath.c_str(), (sim().sim_folder() + "Modules\\").c_str()), 0) << chorPath;

  // The DoorProfile block exists, zeroed, with its 728 bytes whatever a later key says.
  uint8_t* door = NamedBlock(BlockKey{-1, 0, 8, 0, 0});
  // Must stop here on null, because the block's bytes are read through this pointer below.
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(NamedBlock(BlockKey{-1, 0, 728, 0, 0}), door);
  EXPECT_EQ(std::vector<uint8_t>(door, door + 728), std::vector<uint8_t>(728, 0));
  // Instance mode needs a current object, which no scenery has set here.
  EXPECT_EQ(NamedBlock(BlockKey{0x4FFF2, 1, 16, 4, 0}, 1), nullptr);
  // The same key succeeds with mode 0, so the null above comes from the mode and not from the key.
  EXPECT_NE(NamedBlock(BlockKey{0x4FFF2, 1, 16, 4, 0}, 0), nullptr);
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

TEST_F(ChorSimTest, QueryObjectPositionFindsNoUnregisteredEntry) {
  Start();
  // Lets the first-tick set-up finish, so -3 is the answer of a module already set up.
  sim().RunTicks(2);
  const int32_t key[2] = {1, 2};
  uint8_t out[48] = {};
  using Fn = int32_t(RGW_FS9_ENTRY*)(const int32_t*, uint8_t*, uint32_t);
  EXPECT_EQ(Service<Fn>(2)(key, out, 0), -3);
}

TEST_F(ChorSimTest, DeinitBeforeTheFirstTickLeavesNoCallback) {
  Start();
  // No tick has run, so the one-shot set-up callback is still pending and deinit has to remove it.
  const size_t before = sim().callbacks().Count(kCallbackTick);
  sim().Shutdown();
  EXPECT_TRUE(sim().trace().Has("deinit", "NeskChor.DLL")) << sim().trace().Dump();
  EXPECT_LT(sim().callbacks().Count(kCallbackTick), before);
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

}  // namespace
}  // namespace chor::test
