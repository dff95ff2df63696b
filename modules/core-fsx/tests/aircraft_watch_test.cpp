// The FSX core's user aircraft watch in the stand-in FSX: the hook chain in the aircraft's
// per-frame routine (newest handler first, the aircraft's own routine last), the listeners'
// events (state flag, another aircraft, a replaced routine), another add-on's routine put on
// top of the core's, hooks added while no flight is loaded, and what Deinit leaves behind.
#include <string>
#include <vector>

#include "sound_fixture.h"

namespace nscxtest {
namespace {

using rgw::fsx::AircraftFrameFn;
using rgw::fsx::kAircraftFrameEntry;

// What the test's handlers, listeners and add-on routines saw, in order.
std::vector<std::string> calls;
decltype(&nscx::CallNextAircraftHook) callNext = nullptr;
bool h2PassesOn = true;
AircraftFrameFn addonKept = nullptr;  // what the add-on's routine found in the entry

uint32_t __stdcall H1(void* object, double seconds) {
  calls.push_back("H1");
  return callNext(object, seconds) + 10;
}
uint32_t __stdcall H2(void* object, double seconds) {
  calls.push_back("H2");
  return h2PassesOn ? callNext(object, seconds) + 100 : 7;
}
void __stdcall Listener(uint32_t event, uint32_t user) {
  calls.push_back("L" + std::to_string(user) + ":" + std::to_string(event));
}
uint32_t __stdcall ChainingAddon(void* object, double seconds) {
  calls.push_back("addon");
  return addonKept(object, seconds);
}
uint32_t __stdcall SelfishAddon(void*, double) {
  calls.push_back("selfish");
  return 0;
}

class AircraftWatch : public SoundCoreTest {
 protected:
  void SetUp() override {
    calls.clear();
    h2PassesOn = true;
    StartCore();
    callNext = s.CallNextAircraftHook;
    host().set_aircraft_frame_result(1000);
    frameCallbacks = host().callback_count(rgw::fsx::kEveryFrame);  // other parts' own
  }
  size_t frameCallbacks = 0;
  void*& Entry() { return host().aircraft_routines()[kAircraftFrameEntry]; }
  void* Own() { return reinterpret_cast<void*>(rgw::fsx::FsxHost::own_aircraft_frame()); }
  std::string LastFrameResult() { return host().trace().Texts("aircraft").back(); }
};

TEST_F(AircraftWatch, HandlersRunNewestFirstAndTheAircraftsOwnRoutineLast) {
  ASSERT_EQ(s.AddAircraftHook(&H1), 0);
  ASSERT_EQ(s.AddAircraftHook(&H2), 0);
  ASSERT_EQ(s.AddAircraftHook(&H1), 0);  // once only
  EXPECT_NE(Entry(), Own());
  const uint32_t frames = host().aircraft_frames();
  host().RunTicks(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"H2", "H1"}));
  EXPECT_EQ(host().aircraft_frames(), frames + 1);
  EXPECT_EQ(LastFrameResult(), "frame result 1110");

  // A handler that does not pass the call on keeps the aircraft's routine from running.
  calls.clear();
  h2PassesOn = false;
  host().RunTicks(1);
  EXPECT_EQ(calls, std::vector<std::string>{"H2"});
  EXPECT_EQ(host().aircraft_frames(), frames + 1);
  EXPECT_EQ(LastFrameResult(), "frame result 7");

  EXPECT_EQ(s.RemoveAircraftHook(&H2), 0);
  EXPECT_NE(Entry(), Own());
  EXPECT_EQ(s.RemoveAircraftHook(&H1), 0);
  EXPECT_EQ(Entry(), Own());  // the last handler gone: the own routine is back
  EXPECT_EQ(host().callback_count(rgw::fsx::kEveryFrame), frameCallbacks);
}

TEST_F(AircraftWatch, ListenersHearEachChangeOnceNewestFirst) {
  ASSERT_EQ(s.AddAircraftListener(&Listener, 1), 0);
  ASSERT_EQ(s.AddAircraftListener(&Listener, 2), 0);
  ASSERT_EQ(s.AddAircraftListener(&Listener, 1), 0);  // the pair is there already
  host().RunTicks(2);
  EXPECT_TRUE(calls.empty());

  host().aircraft_status().state_flag = 5;
  host().RunTicks(2);
  host().set_aircraft_title("Another Airliner");
  host().RunTicks(2);
  host().aircraft_status().state_flag = 0;
  host().RunTicks(1);
  host().aircraft_status().state_flag = 1;
  host().RunTicks(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"L2:1", "L1:1", "L2:2", "L1:2", "L2:1", "L1:1"}));

  calls.clear();
  EXPECT_EQ(s.RemoveAircraftListener(&Listener, 2), 0);
  host().set_aircraft_title("A Third Airliner");
  host().RunTicks(1);
  EXPECT_EQ(calls, std::vector<std::string>{"L1:2"});
  EXPECT_EQ(host().callback_count(rgw::fsx::kEveryFrame), frameCallbacks + 1);
  EXPECT_EQ(s.RemoveAircraftListener(&Listener, 1), 0);
  EXPECT_EQ(host().callback_count(rgw::fsx::kEveryFrame), frameCallbacks);
}

TEST_F(AircraftWatch, AnotherAddonsRoutineGetsTheHookOnTopUnlessItPassesTheCallOn) {
  ASSERT_EQ(s.AddAircraftHook(&H1), 0);
  ASSERT_EQ(s.AddAircraftListener(&Listener, 1), 0);
  void* hook = Entry();
  struct Case {
    AircraftFrameFn addon;
    bool hookOnTop;
    std::vector<std::string> frame;  // one per-frame call after the watch has looked
  } cases[] = {
      {&ChainingAddon, false, {"addon", "H1"}},
      {&SelfishAddon, true, {"H1", "selfish"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hookOnTop);
    Entry() = hook;
    host().RunTicks(1);
    addonKept = reinterpret_cast<AircraftFrameFn>(Entry());
    Entry() = reinterpret_cast<void*>(c.addon);
    calls.clear();
    // The tick's per-frame call runs before the watch notices the new routine, which then
    // calls it once and tells the listeners.
    host().RunTicks(1);
    EXPECT_EQ(calls.back(), "L1:3");
    EXPECT_EQ(Entry(), c.hookOnTop ? hook : reinterpret_cast<void*>(c.addon));
    calls.clear();
    host().RunTicks(1);
    EXPECT_EQ(calls, c.frame);
  }
}

TEST_F(AircraftWatch, HookAddedWithoutAFlightIsInstalledWhenOneIsLoaded) {
  host().set_aircraft_loaded(false);
  ASSERT_EQ(s.AddAircraftHook(&H1), 0);
  ASSERT_EQ(s.AddAircraftListener(&Listener, 1), 0);
  host().RunTicks(2);
  EXPECT_EQ(Entry(), Own());
  EXPECT_TRUE(calls.empty());
  host().set_aircraft_loaded(true);
  host().RunTicks(1);  // the watch sees the aircraft: the hook goes in, listeners hear it
  EXPECT_NE(Entry(), Own());
  EXPECT_EQ(calls, std::vector<std::string>{"L1:2"});
  calls.clear();
  host().RunTicks(1);
  EXPECT_EQ(calls, std::vector<std::string>{"H1"});
}

TEST_F(AircraftWatch, DeinitPutsTheOwnRoutineBackOnlyWhenTheHookIsOnTop) {
  ASSERT_EQ(s.AddAircraftHook(&H1), 0);
  sim().Stop();
  EXPECT_EQ(Entry(), Own());
  EXPECT_LE(host().callback_count(rgw::fsx::kEveryFrame), frameCallbacks);
}

TEST_F(AircraftWatch, DeinitLeavesAnotherAddonsRoutineInPlace) {
  ASSERT_EQ(s.AddAircraftHook(&H1), 0);
  addonKept = reinterpret_cast<AircraftFrameFn>(Entry());
  Entry() = reinterpret_cast<void*>(&ChainingAddon);
  sim().Stop();
  EXPECT_EQ(Entry(), reinterpret_cast<void*>(&ChainingAddon));
  Entry() = Own();
}

}  // namespace
}  // namespace nscxtest
