// The user aircraft watch in the stand-in simulator: the hook chain on the user aircraft's
// per-frame entry word, listeners told of the state word, another aircraft and a replaced
// entry, and the entry put back when the last handler goes and at shutdown.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "private_desktop.h"
#include "fs2004/user_aircraft_module.h"

using coretest::CoreSim;
using namespace rgw::fs9;
using rgw::fs9::aircraft::AircraftObject;
using rgw::fs9::aircraft::FrameEntryFn;

namespace {

std::vector<std::string> calls;
const neskcore::CoreServiceTable* services = nullptr;

uint32_t __stdcall H1(uint32_t a, uint32_t b, uint32_t c) {
  calls.push_back("H1 " + std::to_string(b) + " " + std::to_string(c));
  return services->CallNextAircraftHook(a, b, c) + 10;
}
uint32_t __stdcall H2(uint32_t a, uint32_t b, uint32_t c) {
  calls.push_back("H2 " + std::to_string(b) + " " + std::to_string(c));
  return services->CallNextAircraftHook(a, b, c) + 100;
}
// A handler that keeps the frame to itself.
uint32_t __stdcall Swallow(uint32_t, uint32_t, uint32_t) {
  calls.push_back("swallow");
  return 7;
}

int32_t __stdcall ListenerA(int32_t event, uint32_t user) {
  calls.push_back("A" + std::to_string(event) + "/" + std::to_string(user));
  return 0;
}
int32_t __stdcall ListenerB(int32_t event, uint32_t user) {
  calls.push_back("B" + std::to_string(event) + "/" + std::to_string(user));
  return 0;
}

// Another program's per-frame entry, put on top of whatever was there; it passes the frame
// on to the entry it replaced only when `chains` is set.
FrameEntryFn replaced = nullptr;
bool chains = false;
uint32_t __stdcall OtherEntry(AircraftObject* object, uint32_t a, uint32_t b) {
  calls.push_back("other");
  return chains && replaced ? replaced(object, a, b) : 0;
}

class AircraftWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    calls.clear();
    ASSERT_TRUE(core.Start());
    services = &core.services();
    core.sim().RunTicks(1);  // the deferred set-up
    calls.clear();
  }
  UserAircraftModule& user() {
    return *core.sim().Module<UserAircraftModule>(kUserAircraftModule);
  }
  AircraftObject* object() { return user().user_aircraft(); }
  uint32_t OwnCallsAfterTick() {
    const uint32_t before = user().own_frame_calls();
    core.sim().Tick();
    return user().own_frame_calls() - before;
  }
  CoreSim core;
};

TEST_F(AircraftWatch, NewestHandlerFirstAndTheSimulatorsEntryLast) {
  const auto& s = core.services();
  EXPECT_EQ(s.AddAircraftHook(&H1), 0);
  EXPECT_EQ(s.AddAircraftHook(&H2), 0);
  EXPECT_EQ(s.AddAircraftHook(&H1), 0);  // once only
  EXPECT_NE(object()->FrameEntry, user().own_frame_entry());

  EXPECT_EQ(OwnCallsAfterTick(), 1u);
  EXPECT_EQ(calls, (std::vector<std::string>{"H2 1 0", "H1 1 0"}));

  // Called directly, the chain passes every handler's result back.
  calls.clear();
  const uint32_t own = user().own_frame_entry()(object(), 5, 6);
  EXPECT_EQ(object()->FrameEntry(object(), 5, 6), own + 110);
  EXPECT_EQ(calls, (std::vector<std::string>{"H2 5 6", "H1 5 6"}));

  // A handler that does not pass the call on ends the chain there.
  EXPECT_EQ(s.AddAircraftHook(&Swallow), 0);
  calls.clear();
  EXPECT_EQ(OwnCallsAfterTick(), 0u);
  EXPECT_EQ(calls, (std::vector<std::string>{"swallow"}));

  EXPECT_EQ(s.RemoveAircraftHook(&Swallow), 0);
  EXPECT_EQ(s.RemoveAircraftHook(&H2), 0);
  EXPECT_EQ(s.RemoveAircraftHook(&H2), 0);  // not there any more
  calls.clear();
  EXPECT_EQ(OwnCallsAfterTick(), 1u);
  EXPECT_EQ(calls, (std::vector<std::string>{"H1 1 0"}));

  EXPECT_EQ(s.RemoveAircraftHook(&H1), 0);
  EXPECT_EQ(object()->FrameEntry, user().own_frame_entry());
  calls.clear();
  EXPECT_EQ(OwnCallsAfterTick(), 1u);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(core.sim().trace().Has("error"));
}

TEST_F(AircraftWatch, AnotherAircraftTellsEachListenerOnceAndMovesTheHook) {
  const auto& s = core.services();
  EXPECT_EQ(s.AddAircraftListener(&ListenerA, 1), 0);
  EXPECT_EQ(s.AddAircraftListener(&ListenerB, 2), 0);
  EXPECT_EQ(s.AddAircraftListener(&ListenerA, 1), 0);  // the same pair once
  EXPECT_EQ(s.AddAircraftListener(&ListenerA, 3), 0);  // another user word is another listener
  EXPECT_EQ(s.AddAircraftHook(&H1), 0);
  core.sim().RunTicks(3);
  calls.clear();

  AircraftObject* first = object();
  AircraftObject* second = user().SwitchUserAircraft("C:\\FS9\\Aircraft\\b", "B", "Second");
  ASSERT_NE(first, second);
  core.sim().Tick();  // the new object's own entry runs this tick; the watch sees it after
  EXPECT_EQ(calls, (std::vector<std::string>{"A2/3", "B2/2", "A2/1"}));
  EXPECT_NE(second->FrameEntry, user().own_frame_entry());
  calls.clear();
  EXPECT_EQ(OwnCallsAfterTick(), 1u);
  EXPECT_EQ(calls, (std::vector<std::string>{"H1 1 0"}));

  // A listener removed is told nothing more; with nothing left the watch stops.
  EXPECT_EQ(s.RemoveAircraftListener(&ListenerA, 3), 0);
  user().SwitchUserAircraft("C:\\FS9\\Aircraft\\c", "C", "Third");
  calls.clear();
  core.sim().RunTicks(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"B2/2", "A2/1", "H1 1 0"}));
  EXPECT_EQ(s.RemoveAircraftListener(&ListenerA, 1), 0);
  EXPECT_EQ(s.RemoveAircraftListener(&ListenerB, 2), 0);
  EXPECT_EQ(s.RemoveAircraftHook(&H1), 0);
  EXPECT_FALSE(core.sim().trace().Has("error"));
}

TEST_F(AircraftWatch, StateWordReportsOnlyItsChangeToNonzero) {
  const auto& s = core.services();
  ASSERT_EQ(s.AddAircraftListener(&ListenerA, 9), 0);
  uint16_t* word = reinterpret_cast<uint16_t*>(core.state() + simstate::kSimStateWord);
  core.sim().RunTicks(2);
  EXPECT_TRUE(calls.empty());
  *word = 4;
  core.sim().RunTicks(3);
  *word = 5;
  core.sim().RunTicks(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A1/9"}));
  *word = 0;
  core.sim().RunTicks(1);
  *word = 1;
  core.sim().RunTicks(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A1/9", "A1/9"}));
  s.RemoveAircraftListener(&ListenerA, 9);
}

TEST_F(AircraftWatch, AReplacedEntryGetsTheHookOnTopAtTheNextTick) {
  const auto& s = core.services();
  ASSERT_EQ(s.AddAircraftListener(&ListenerA, 0), 0);
  ASSERT_EQ(s.AddAircraftHook(&H1), 0);
  core.sim().Tick();

  struct Case {
    bool chains;
    std::vector<std::string> frame;  // one simulator frame after the watch tick
  } cases[] = {
      // Chaining to the core's entry: the core stays below it.
      {true, {"other", "H1 1 0"}},
      // Not chaining: the core's hook goes on top and ends its chain in the other entry.
      {false, {"H1 1 0", "other"}},
  };
  for (const auto& c : cases) {
    chains = c.chains;
    replaced = object()->FrameEntry;
    object()->FrameEntry = &OtherEntry;
    calls.clear();
    core.sim().Tick();  // frame through the other entry, then the watch
    ASSERT_FALSE(calls.empty()) << c.chains;
    EXPECT_EQ(calls.back(), "A3/0") << c.chains;
    calls.clear();
    core.sim().Tick();
    EXPECT_EQ(calls, c.frame) << c.chains;
    // Put the simulator's own entry back for the next case.
    s.RemoveAircraftHook(&H1);
    object()->FrameEntry = user().own_frame_entry();
    core.sim().Tick();
    ASSERT_EQ(s.AddAircraftHook(&H1), 0);
  }
  s.RemoveAircraftListener(&ListenerA, 0);
  s.RemoveAircraftHook(&H1);
}

TEST_F(AircraftWatch, AHandlerAddedWithoutAFlightIsHookedWhenAnAircraftIsLoaded) {
  const auto& s = core.services();
  user().RemoveUserAircraft();
  core.sim().Tick();
  EXPECT_EQ(s.AddAircraftHook(&H1), 0);
  core.sim().RunTicks(2);
  EXPECT_TRUE(calls.empty());
  AircraftObject* loaded = user().SwitchUserAircraft("C:\\FS9\\Aircraft\\d", "D", "Loaded");
  core.sim().Tick();
  EXPECT_NE(loaded->FrameEntry, user().own_frame_entry());
  calls.clear();
  EXPECT_EQ(OwnCallsAfterTick(), 1u);
  EXPECT_EQ(calls, (std::vector<std::string>{"H1 1 0"}));
}

TEST_F(AircraftWatch, ShutdownPutsTheSimulatorsEntryBack) {
  const auto& s = core.services();
  ASSERT_EQ(s.AddAircraftHook(&H1), 0);
  ASSERT_EQ(s.AddAircraftHook(&H2), 0);
  ASSERT_EQ(s.AddAircraftListener(&ListenerB, 1), 0);
  core.sim().RunTicks(2);
  core.sim().Shutdown();
  // The stand-in reports an entry word left pointing into the unloaded core.
  EXPECT_FALSE(core.sim().trace().Has("error")) << core.sim().trace().Dump();
}

}  // namespace
