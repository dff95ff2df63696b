// `CallModule` on a module loaded through a slot, the error box of a module that cannot be
// loaded, and the probes of the deferred set-up (NeskNET, the Player module).
#include <gtest/gtest.h>

#include <cstdlib>

#include "core_fixture.h"

using namespace rgw::fs9;
using coretest::CoreSim;
using coretest::DialogWatcher;

namespace {

int Counter(const char* name) {
  char text[16] = "0";
  GetEnvironmentVariableA(name, text, sizeof text);
  return std::atoi(text);
}

void ResetProbe(const char* version) {
  for (const char* name : {"PROBE_V", "PROBE_START", "PROBE_INIT", "PROBE_DEINIT"})
    SetEnvironmentVariableA(name, nullptr);
  SetEnvironmentVariableA("RGW_PROBE_VERSION", version);
}

}  // namespace

TEST(CallModule, LoadsCallsAndUnloadsOnRequest) {
  ResetProbe(nullptr);
  CoreSim core;
  ASSERT_TRUE(core.folder().CopyFileTo(PROBE_MODULE_DLL, "Tools\\Probe.DLL"));
  ASSERT_TRUE(core.Start());
  const auto& s = core.services();
  ModuleSlot slot = {nullptr, "Tools\\Probe", kSlotAccepted};

  EXPECT_EQ(s.CallModule(&slot, 2, 41), 42u);
  ASSERT_NE(slot.Linkage, nullptr);
  EXPECT_EQ(slot.Flags, kSlotAccepted | 0x10);
  EXPECT_EQ(Counter("PROBE_INIT"), 1);

  // The module clears its flags word: it is unloaded at once, bit 31 stays.
  EXPECT_EQ(s.CallModule(&slot, 3, 0), 7u);
  EXPECT_EQ(slot.Linkage, nullptr);
  EXPECT_EQ(slot.Flags, kSlotAccepted);
  EXPECT_EQ(Counter("PROBE_DEINIT"), 1);

  // The next call loads it again.
  EXPECT_EQ(s.CallModule(&slot, 0, 0), 0x2000000u);
  EXPECT_NE(slot.Linkage, nullptr);
  EXPECT_EQ(Counter("PROBE_INIT"), 2);
}

TEST(CallModule, AMissingModuleShowsTheErrorOncePerCall) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  ModuleSlot slot = {nullptr, "Nowhere\\Gone", kSlotAccepted};
  DialogWatcher boxes([](const coretest::SeenDialog&) { return IDOK; });
  EXPECT_EQ(core.services().CallModule(&slot, 0, 0), 0u);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].caption, "Neskora Core FS Interface - Error");
  EXPECT_EQ(boxes.seen[0].text, "\n\n\nCould not load:\nNowhere\\Gone.DLL");
  EXPECT_TRUE(boxes.seen[0].centred);
  EXPECT_EQ(slot.Flags, kSlotAccepted);
  EXPECT_EQ(slot.Linkage, nullptr);
  // A later call tries again, and shows the box again.
  EXPECT_EQ(core.services().CallModule(&slot, 0, 0), 0u);
  EXPECT_EQ(boxes.seen.size(), 2u);
}

// The probes compare versions unsigned: a version word with bit 31 set is a high version.
TEST(CallModule, DeferredSetUpProbesThePlayerAndStartsItWhenAsked) {
  struct Case {
    const char* version;
    int autorun;
    bool accepted;
    int starts;
  } cases[] = {
      {"2000000", 1, true, 1},  {"2000000", 0, true, 0}, {"1FFFFFF", 1, false, 0},
      {"F0000000", 1, true, 1},
  };
  for (const auto& c : cases) {
    ResetProbe(c.version);
    CoreSim core;
    ASSERT_TRUE(core.folder().CopyFileTo(PROBE_MODULE_DLL, "Quintel\\Common\\NeskPlay.DLL"));
    ASSERT_TRUE(core.folder().WriteFile(
        "Neskora\\NeskCore.CFG", "[Autorun]\r\nPlayer=" + std::to_string(c.autorun) + "\r\n"));
    ASSERT_TRUE(core.Start());
    core.sim().RunTicks(1);
    EXPECT_EQ(Counter("PROBE_V"), 1) << c.version;
    EXPECT_EQ(Counter("PROBE_START"), c.starts) << c.version;
    const void* player = core.services().GetPlayerModule();
    if (c.accepted) {
      EXPECT_NE(player, nullptr) << c.version;
      EXPECT_EQ(Counter("PROBE_START"), c.starts + 1);  // GetPlayerModule asks entry 1
    } else {
      EXPECT_EQ(player, nullptr) << c.version;
    }
  }
}

TEST(CallModule, NoPlayerFileMeansNoPlayerAndNoBox) {
  ResetProbe(nullptr);
  CoreSim core;
  ASSERT_TRUE(core.Start());
  DialogWatcher boxes(nullptr);
  core.sim().RunTicks(2);
  EXPECT_TRUE(boxes.seen.empty());
  EXPECT_EQ(core.services().GetPlayerModule(), nullptr);
  EXPECT_EQ(Counter("PROBE_V"), 0);
}
