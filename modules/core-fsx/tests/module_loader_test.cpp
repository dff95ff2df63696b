// The FSX core's module loader through its service slots 2 to 4, on modules whose headers
// differ in one word each (tests/probe_module.cpp): which headers it accepts, what it writes
// into them and logs, the "$" root of the paths, unloading, and `CallModule`'s load on first
// use, unload on request and flag handling.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "nscx_fixture.h"

namespace nscxtest {
namespace {

using namespace nscx;

std::string Hex8(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

class ModuleLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.prepared());
    for (const char* probe : {"nscx_probe_ok.dll", "nscx_probe_high.dll", "nscx_probe_below.dll",
                              "nscx_probe_above.dll", "nscx_probe_otherbuild.dll",
                              "nscx_probe_initfails.dll", "nscx_probe_noinit.dll",
                              "nscx_noheader.dll"})
      ASSERT_TRUE(sim_.Install(probe, "bin")) << probe;
    ASSERT_TRUE(sim_.Start());
    ASSERT_EQ(sim_.host().init_result(), 0);
    table_ = sim_.Services();
    ASSERT_NE(table_, nullptr);
    load_ = ServiceAt<LoadModuleFn>(table_, kLoadModule);
    unload_ = ServiceAt<UnloadModuleFn>(table_, kUnloadModule);
    call_ = ServiceAt<CallModuleFn>(table_, kCallModule);
    sim_.ClearRecord();
  }
  std::string Root() { return sim_.host().root_path(); }

  NscxSim sim_;
  const CoreServiceTable* table_ = nullptr;
  LoadModuleFn load_ = nullptr;
  UnloadModuleFn unload_ = nullptr;
  CallModuleFn call_ = nullptr;
};

TEST_F(ModuleLoader, AcceptsOrRefusesByTheHeaderWords) {
  struct Case {
    const char* file;
    int32_t result;
    const char* log;  // the line before the path
  };
  const Case cases[] = {
      {"nscx_probe_ok.dll", 0, "4 Module loaded at "},
      {"nscx_probe_high.dll", 0, "4 Module loaded at "},
      {"nscx_probe_noinit.dll", 0, "4 Module loaded at "},
      {"nscx_probe_below.dll", -1, "1 Module NOT COMPATIBLE with NeskCoreX: "},
      {"nscx_probe_above.dll", -1, "1 Module NOT COMPATIBLE with NeskCoreX: "},
      {"nscx_noheader.dll", -1, "1 Module NOT COMPATIBLE with NeskCoreX: "},
      {"nscx_probe_otherbuild.dll", -1, "1 Module NON-COMPATIBLE with FS X VERSION: "},
      {"nscx_probe_initfails.dll", -1, "1 Module FAILED to initialize itself: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string("$bin\\") + c.file;
    const std::string full = Root() + "bin\\" + c.file;
    ModuleHeader* header = reinterpret_cast<ModuleHeader*>(0x5A5A);
    EXPECT_EQ(load_(path.c_str(), &header, Root().c_str()), c.result);
    const HMODULE module = GetModuleHandleA(c.file);
    if (c.result == 0) {
      ASSERT_NE(module, nullptr);
      ASSERT_EQ(header, NscxSim::HeaderOf(c.file));
      EXPECT_EQ(header->ModuleHandle, reinterpret_cast<uint32_t>(module));
      EXPECT_EQ(header->Services, table_);
      EXPECT_EQ(sim_.LogCount(c.log + Hex8(header->ModuleHandle) + ": " + full), 1u);
      EXPECT_EQ(unload_(&header), 0);
      EXPECT_EQ(header, nullptr);
    } else {
      EXPECT_EQ(module, nullptr);  // freed again
      EXPECT_EQ(header, reinterpret_cast<ModuleHeader*>(0x5A5A));  // nothing stored
      EXPECT_EQ(sim_.LogCount(c.log + full), 1u);
    }
  }
  // Init ran with the handle and the table already written, also for the one that failed.
  EXPECT_EQ(sim_.RecordCount("probe init 000A000A handle set services set"), 2u);  // ok, fails
  EXPECT_EQ(sim_.RecordCount("probe init 000A000B handle set services set"), 1u);
  EXPECT_EQ(sim_.RecordCount("probe init"), 3u);  // none for refused headers or no init
}

TEST_F(ModuleLoader, DollarStandsForTheRootOnlyAtTheStart) {
  struct Case {
    const char* path;
    const char* root;
    std::string named;
  };
  const Case cases[] = {
      {"$bin\\x.dll", "C:\\R\\", "C:\\R\\bin\\x.dll"},
      {"$bin\\x.dll", nullptr, "bin\\x.dll"},
      {"bin\\$x.dll", "C:\\R\\", "bin\\$x.dll"},
      {"C:\\Q\\y.dll", "C:\\R\\", "C:\\Q\\y.dll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ModuleHeader* header = nullptr;
    EXPECT_EQ(load_(c.path, &header, c.root), -1);
    EXPECT_EQ(sim_.LogCount(": " + c.named), 1u);
    EXPECT_EQ(sim_.LogCount("1 Module FAILED to load with error "), static_cast<size_t>(&c - cases + 1));
  }
  // A null root drops the "$": the rest names the file from the simulator's folder.
  ModuleHeader* header = nullptr;
  EXPECT_EQ(load_("$Neskora\\bin\\nscx_probe_ok.dll", &header, nullptr), 0);
  EXPECT_EQ(unload_(&header), 0);
  // A composed name of more than 519 characters is refused like a missing file.
  const std::string longer = "$" + std::string(600, 'a') + ".dll";
  EXPECT_EQ(load_(longer.c_str(), &header, Root().c_str()), -1);
  EXPECT_EQ(header, nullptr);
}

TEST_F(ModuleLoader, UnloadRunsDeinitOnceAndRefusesWhatIsNotLoaded) {
  ModuleHeader* header = nullptr;
  ASSERT_EQ(load_("$bin\\nscx_probe_ok.dll", &header, Root().c_str()), 0);
  const uint32_t handle = header->ModuleHandle;
  EXPECT_EQ(unload_(&header), 0);
  EXPECT_EQ(header, nullptr);
  EXPECT_EQ(GetModuleHandleA("nscx_probe_ok.dll"), nullptr);
  EXPECT_EQ(sim_.RecordCount("probe deinit"), 1u);
  EXPECT_EQ(sim_.LogCount("4 Module unloaded from " + Hex8(handle)), 1u);
  EXPECT_EQ(unload_(&header), -1);   // the variable holds no header
  EXPECT_EQ(unload_(nullptr), -1);
  ModuleHeader not_loaded = {};
  ModuleHeader* stale = &not_loaded;  // a header whose module handle is 0
  EXPECT_EQ(unload_(&stale), -1);
  EXPECT_EQ(stale, &not_loaded);
  EXPECT_EQ(sim_.RecordCount("probe deinit"), 1u);
}

TEST_F(ModuleLoader, AModuleLoadedTwiceIsUnloadedTwice) {
  ModuleHeader* first = nullptr;
  ModuleHeader* second = nullptr;
  ASSERT_EQ(load_("$bin\\nscx_probe_ok.dll", &first, Root().c_str()), 0);
  ASSERT_EQ(load_("$bin\\nscx_probe_ok.dll", &second, Root().c_str()), 0);
  EXPECT_EQ(first, second);  // one library, one header
  EXPECT_EQ(sim_.RecordCount("probe init"), 2u);
  EXPECT_EQ(unload_(&first), 0);
  EXPECT_NE(GetModuleHandleA("nscx_probe_ok.dll"), nullptr);  // still held by the second
  EXPECT_EQ(unload_(&second), 0);
  EXPECT_EQ(GetModuleHandleA("nscx_probe_ok.dll"), nullptr);
  EXPECT_EQ(sim_.RecordCount("probe deinit"), 2u);
}

TEST_F(ModuleLoader, CallModuleLoadsOnFirstUseAndUnloadsWhenTheFlagsAreCleared) {
  ModuleSlot slot = {nullptr, "$bin\\nscx_probe_ok.dll", 0x80000000u};
  // Function 0 sets the flags to its argument and answers 100 + argument.
  EXPECT_EQ(call_(&slot, 0, 5, Root().c_str()), 105);
  ASSERT_NE(slot.Header, nullptr);
  EXPECT_EQ(slot.Flags, 0x80000005u);
  EXPECT_EQ(sim_.RecordCount("probe function 0 argument 5 flags 80000000"), 1u);
  // Function 1 adds flag bits and answers the core version through the table.
  EXPECT_EQ(call_(&slot, 1, 0x10, Root().c_str()), static_cast<int32_t>(kCoreVersion));
  EXPECT_EQ(slot.Flags, 0x80000015u);
  // Cleared flags: the module goes, the remembered flags come back.
  EXPECT_EQ(call_(&slot, 0, 0, Root().c_str()), 100);
  EXPECT_EQ(slot.Header, nullptr);
  EXPECT_EQ(slot.Flags, 0x80000015u);
  EXPECT_EQ(GetModuleHandleA("nscx_probe_ok.dll"), nullptr);
  EXPECT_EQ(sim_.RecordCount("probe deinit"), 1u);
  // The next call loads it again.
  EXPECT_EQ(call_(&slot, 0, 2, Root().c_str()), 102);
  EXPECT_EQ(sim_.RecordCount("probe init"), 2u);
  EXPECT_EQ(unload_(&slot.Header), 0);
}

TEST_F(ModuleLoader, CallModuleThatCannotLoadCallsNothingAndTriesAgainNextTime) {
  ModuleSlot slot = {nullptr, "$bin\\missing.dll", 0x80000000u};
  for (size_t attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_EQ(call_(&slot, 0, 5, Root().c_str()), 0);
    EXPECT_EQ(slot.Header, nullptr);
    EXPECT_EQ(slot.Flags, 0x80000000u);
    EXPECT_EQ(sim_.LogCount("1 Module FAILED to load with error "), attempt);
  }
  ModuleSlot refused = {nullptr, "$bin\\nscx_probe_initfails.dll", 0};
  EXPECT_EQ(call_(&refused, 0, 5, Root().c_str()), 0);
  EXPECT_EQ(refused.Header, nullptr);
  EXPECT_EQ(sim_.RecordCount("probe function"), 0u);
}

}  // namespace
}  // namespace nscxtest
