// NeskChor's expression, sound and menu-window sub-commands on scenery and byte-code streams
// that the stand-in's driver runs: expressions with the simulator's own geodesy and the running
// object's position, sounds through a probe in NeskCore's place, and menu windows through the
// real NeskCore's interface windows with F keys on the simulator's main window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chor_sim_fixture.h"
#include "fake_sim.h"
#include "fs2004/geo_math_interface.h"
#include "fs2004/scenery_driver.h"
#include "fs2004/text_window_module.h"
#include "fs2004/user_aircraft_module.h"
#include "sound_menu_commands.h"

namespace chor::test {
namespace {

using namespace rgw::fs9;

// A stream of one custom command whose record follows the stream's end record.
Bytes CommandStream(uint16_t sub) {
  Bytes b;
  b.u16(scenery::kOpCustom).u16(0x1954).u16(sub).i16(10).u16(scenery::kOpEnd);
  return b;
}
constexpr size_t RecordAt = 10;

class ChorCommandsSim : public ChorSimTest {
 protected:
  void StartUp() {
    Start();
    sim().RunTicks(1);   // the deferred set-ups: hooks, NeskCore's main-window subclass
  }
  StreamRun Run(Bytes& b, scenery::SceneryObject* object = nullptr) {
    return SceneryDriver(sim()).RunScenery(b.data(), b.size(), object);
  }
  // The user aircraft reported to the per-object callbacks, and the refresh enabled: the
  // sound sub-commands run from then on.
  void UserAircraftFlag() {
    auto* aircraft = sim().Module<UserAircraftModule>(kUserAircraftModule);
    sim().scenery_objects().assign(1, reinterpret_cast<uint32_t>(aircraft->user_aircraft()));
    Bytes marker = CommandStream(1);
    ASSERT_TRUE(Run(marker).ok);
    sim().RunTicks(1);
  }
  const Linkage* Geo() {
    for (const ImportEntry* e = Chor()->imports; e->ModuleId != 0; ++e)
      if (e->ModuleId == kGeoMathModule) return e->Target;
    return nullptr;
  }
};

// Variable operand of an expression.
Bytes& Var(Bytes& b, uint16_t op, uint16_t space, int16_t offset, int16_t key) {
  return b.u16(op).u16(space).i16(offset).i16(key);
}

TEST_F(ChorCommandsSim, ExpressionMovesAPositionWithTheSimulatorsGeodesy) {
  AddCore();
  StartUp();
  scenery::SceneryObject object{};
  object.pose.position = {FixedFromUnits(5000000), FixedFromUnits(123456789),
                          FixedFromUnits(120)};
  // D (block bytes 0..23) := the running position moved 3.5 m up, 20.25 m south and 12.5 m
  // east; then the vector from the running position to D into bytes 24..35.
  Bytes b = CommandStream(17);
  const size_t keyAt = 66;   // from the record
  const int16_t key = int16_t(keyAt);
  b.u16(3).f32(12.5f).u16(3).f32(-20.25f).u16(3).f32(3.5f).u16(50);
  Var(b, 62, 1, 0, key);
  Var(b, 49, 1, 0, key).u16(50).u16(72);
  Var(b, 15, 1, 24, key);
  Var(b, 15, 1, 28, key);
  Var(b, 15, 1, 32, key);
  b.u16(0);
  ASSERT_EQ(b.size(), RecordAt + keyAt);
  b.i32(0x600).i32(1).u16(36).u16(0).i16(0);
  ASSERT_TRUE(Run(b, &object).ok) << sim().trace().Dump();
  uint8_t* block = NamedBlock(BlockKey{0x600, 1, 36, 0, 0});
  ASSERT_NE(block, nullptr);

  const WorldPosition& p = object.pose.position;
  WorldPosition d = Load<WorldPosition>(block);
  EXPECT_EQ(d.altitude, p.altitude + 65536LL * 229376);
  EXPECT_EQ(d.latitude, p.latitude + 65536LL * -1327104);
  // The east step at D's new latitude (its longitude was still the new block's 0).
  const WorldPosition at{d.latitude, 0, d.altitude};
  int64_t step = 0;
  LinkageEntry<geo::EastToLongitudeFn>(Geo(), geo::kEastToLongitude32)(819200LL * 65536, &at,
                                                                        &step);
  EXPECT_NE(step, 0);
  EXPECT_EQ(d.longitude, p.longitude + step);
  // 72: S = D, T = the running position: c = +180 (D, P); stored c[2], c[0], c[1].
  geo::Vector3 c{};
  LinkageEntry<geo::VectorBetweenFn>(Geo(), geo::kVectorBetween)(&d, &p, &c);
  EXPECT_FLOAT_EQ(Load<float>(block + 24), float(c.z));
  EXPECT_FLOAT_EQ(Load<float>(block + 28), float(c.x));
  EXPECT_FLOAT_EQ(Load<float>(block + 32), float(c.y));
  EXPECT_NEAR(c.x, 12.5, 0.01);   // east
  EXPECT_NEAR(c.y, 3.5, 0.01);    // up
  EXPECT_NEAR(c.z, -20.25, 0.01); // north
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

TEST_F(ChorCommandsSim, ByteFormExpressionWritesSystemVarsAndMovesPastItself) {
  StartUp();
  Bytes code;
  code.u8(scenery::kByteExtension).u16(0x1954).u16(17);
  // 6 x 7 into SystemVars word 60; then 60's value + 1 into a block through the command's key.
  code.u16(1).i16(6).u16(1).i16(7).u16(18);
  Var(code, 13, 0, 60, 0);
  Var(code, 4, 0, 60, 0).u16(1).i16(1).u16(16);
  Var(code, 13, 1, 0, 51);                  // the key at the command + 51
  code.u16(0);                              // program: 4 + 4 + 2 + 8 + 8 + 4 + 2 + 8 + 2 = 42
  code.u8(scenery::kByteMark).i16(77).u8(scenery::kByteEnd);
  ASSERT_EQ(code.size(), 51u);
  code.i32(0x601).i32(1).u16(2).u16(0).i16(0);
  const StreamRun run = SceneryDriver(sim()).RunByteCode(code.data(), code.size());
  ASSERT_TRUE(run.ok) << run.error << sim().trace().Dump();
  EXPECT_EQ(run.end_offset, 5u + 42 + 3);
  EXPECT_TRUE(sim().trace().Has("bytecode", "mark at=47 value=77")) << sim().trace().Dump();
  uint8_t* block = NamedBlock(BlockKey{0x601, 1, 2, 0, 0});
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Load<int16_t>(block), 43);
}

TEST_F(ChorCommandsSim, SoundsGoToNeskCoresServices) {
  char exe[MAX_PATH];
  std::string dir(exe, GetModuleFileNameA(nullptr, exe, MAX_PATH));
  dir.resize(dir.find_last_of('\\'));
  ASSERT_TRUE(folder().AddModule(dir + "\\..\\bin\\chor_core_probe.dll", "CoreProbe.DLL"));
  StartUp();
  HMODULE probe = GetModuleHandleA("CoreProbe.DLL");
  ASSERT_NE(probe, nullptr);
  auto calls = reinterpret_cast<const char* (*)()>(GetProcAddress(probe, "ProbeCalls"));
  auto clear = reinterpret_cast<void (*)()>(GetProcAddress(probe, "ProbeClear"));
  auto moveAnswer = reinterpret_cast<void (*)(int32_t)>(GetProcAddress(probe, "ProbeSetMoveAnswer"));
  ASSERT_TRUE(calls && clear && moveAnswer);
  auto take = [&] {
    std::string log = calls();
    clear();
    return log;
  };

  // Sub-command 11: a kept sound.
  Bytes kept = CommandStream(11);
  kept.i16(40).i16(2).i32(0).text("jetway");
  uint8_t* handle = kept.data() + RecordAt + 4;
  ASSERT_TRUE(Run(kept).ok);
  EXPECT_EQ(take(), "");   // the user-aircraft flag is not set yet
  UserAircraftFlag();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Run(kept).ok);
  EXPECT_EQ(take(),
            "CreateSound jetway 40 -7 1\nPlaySound 5000 2\nMoveSoundToEye 5000\n"
            "MoveSoundToEye 5000\n");
  EXPECT_EQ(Load<uint32_t>(handle), 0x5000u);
  moveAnswer(-3);   // the sound ended
  ASSERT_TRUE(Run(kept).ok);
  EXPECT_EQ(take(), "MoveSoundToEye 5000\nCreateSound jetway 40 -7 1\nPlaySound 5010 2\n");
  // Sub-command 12 on the same record.
  Bytes stop = CommandStream(12);
  stop.i16(40).i16(2).i32(int32_t(Load<uint32_t>(handle))).text("jetway");
  ASSERT_TRUE(Run(stop).ok);
  EXPECT_EQ(take(), "DeleteSound 5010\n");
  EXPECT_EQ(Load<uint32_t>(stop.data() + RecordAt + 4), 0u);

  // Sub-command 10, and 13 with the index in the running object's data.
  Bytes once = CommandStream(10);
  once.i16(0).text("chime");
  ASSERT_TRUE(Run(once).ok);
  EXPECT_EQ(take(), "CreateSound chime 0 -7 1\nPlaySound 5020 0\n");
  uint8_t data[4] = {0, 0, 2, 0};   // index 2 at offset 2
  scenery::SceneryObject object{};
  object.data = data;
  Bytes indexed = CommandStream(13);
  indexed.i16(25).i16(-1).i16(2).i16(3).i32(0).i32(0).i32(0).text("tug");
  ASSERT_TRUE(Run(indexed, &object).ok);
  EXPECT_EQ(take(), "CreateSound tug 25 -7 1\nPlaySound 5030 -1\n");
  EXPECT_EQ(Load<uint32_t>(indexed.data() + RecordAt + 8 + 8), 0x5030u);
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

TEST_F(ChorCommandsSim, AMissingSoundFileBesideTheRealNeskCoreKeepsNoHandle) {
  AddCore();
  StartUp();
  UserAircraftFlag();
  Bytes kept = CommandStream(11);
  kept.i16(0).i16(0).i32(0).text("jetway");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Run(kept).ok) << sim().trace().Dump();
  EXPECT_EQ(Load<uint32_t>(kept.data() + RecordAt + 4), 0u);
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

// Menu windows through the real NeskCore; the state record lies in a data block.
class ChorMenus : public ChorCommandsSim {
 protected:
  static constexpr BlockKey StateKey{0x4F00A, 1, 10, 0, 0};
  void SetUp() override {
    ChorCommandsSim::SetUp();
    AddCore();
    StartUp();
    texts_ = sim().Module<TextWindowModule>(kTextWindowModule);
    ASSERT_NE(texts_, nullptr);
    state_ = NamedBlock(StateKey);
    ASSERT_NE(state_, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(sim().trace().Count("error", "textwin"), 0u) << sim().trace().Dump();
    ChorCommandsSim::TearDown();
  }
  // A record with the state record's reference and the key after its texts.
  static Bytes WithKey(Bytes b, size_t referenceAt) {
    const size_t keyAt = b.size() - RecordAt;
    Store<int16_t>(b.data() + RecordAt + referenceAt + 4, int16_t(keyAt));
    return b.i32(StateKey.key0).i32(StateKey.key1).u16(10).u16(0).i16(0);
  }
  static Bytes Menu(uint16_t flags, std::vector<const char*> texts) {
    Bytes b = CommandStream(23);
    b.i32(0).u16(0).u16(flags).u16(uint16_t(texts.size() - 1)).u16(1).i16(0).i16(0);
    b.text("Gate menu");
    for (const char* t : texts) b.text(t);
    b.u8(0);
    return WithKey(b, 10);
  }
  static Bytes Options(std::vector<const char*> texts) {
    Bytes b = CommandStream(24);
    b.u16(0).u16(0).u16(uint16_t(texts.size() - 1)).u16(1).i16(0).i16(0);
    for (const char* t : texts) b.text(t);
    b.u8(0);
    return WithKey(b, 6);
  }
  MenuState Read() { return Load<MenuState>(state_); }
  void Request(int16_t requested) { Store<int16_t>(state_ + 2, requested); }
  const TextWindowState* Window() {
    return texts_->Find(reinterpret_cast<const textwin::TextWindowObject*>(uintptr_t(Read().window)));
  }
  std::vector<std::string> Lines(uint32_t kind) {
    return texts_->Lines(reinterpret_cast<const textwin::TextWindowObject*>(uintptr_t(Read().window)),
                         kind);
  }
  bool Shown() {
    const TextWindowState* w = Window();
    EXPECT_NE(w, nullptr) << "no live text window for the state record's handle";
    return w && w->shown;
  }
  bool Live(uint32_t window) {
    return texts_->Find(reinterpret_cast<const textwin::TextWindowObject*>(uintptr_t(window))) !=
           nullptr;
  }
  void Key(UINT vk) {
    sim().PostKey(vk);
    sim().RunTicks(1);
  }
  TextWindowModule* texts_ = nullptr;
  uint8_t* state_ = nullptr;
};

TEST_F(ChorMenus, OpenChooseHideShowRefillAndClose) {
  Bytes menu = Menu(4, {"Pushback?", "Yes", "No"});
  ASSERT_TRUE(Run(menu).ok);
  EXPECT_EQ(Read().window, 0u);   // nothing requested yet
  Request(1);
  ASSERT_TRUE(Run(menu).ok);
  MenuState s = Read();
  ASSERT_NE(s.window, 0u);
  EXPECT_EQ(s.current, 2);
  EXPECT_EQ(s.requested, 2);
  EXPECT_EQ(s.choice, -1);
  const TextWindowState* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->name, "Gate menu");
  EXPECT_TRUE(w->shown);
  EXPECT_EQ(w->parameters.words[0], 1536u);
  EXPECT_EQ(w->parameters.words[10], DefaultMenuColour);
  EXPECT_EQ(w->parameters.words[12], 1u);
  EXPECT_EQ(Lines(7), (std::vector<std::string>{"Pushback?"}));
  EXPECT_EQ(Lines(8), (std::vector<std::string>{"F1 - Yes", "F2 - No"}));

  // F2 picks line 2; flags 4 became 8, so NeskCore hides the window after the choice.
  Key(VK_F2);
  s = Read();
  EXPECT_EQ(s.choice, 2);
  EXPECT_EQ(s.current, 3);
  EXPECT_EQ(s.requested, 3);
  EXPECT_FALSE(Shown());
  // The scenery asks to show it again.
  Request(2);
  ASSERT_TRUE(Run(menu).ok);
  EXPECT_EQ(Read().current, 2);
  EXPECT_TRUE(Shown());

  // New texts with three choices; F5 is no choice and goes on; F3 is the third.
  Bytes options = Options({"Which way?", "Left", "Right", "Straight"});
  ASSERT_TRUE(Run(options).ok);
  EXPECT_EQ(Lines(7), (std::vector<std::string>{"Which way?"}));
  EXPECT_EQ(Lines(8), (std::vector<std::string>{"F1 - Left", "F2 - Right", "F3 - Straight"}));
  EXPECT_EQ(Read().choice, -1);
  Key(VK_F5);
  EXPECT_EQ(Read().choice, -1);
  EXPECT_TRUE(Shown());
  Key(VK_F3);
  EXPECT_EQ(Read().choice, 3);

  // Close, then open again.
  const uint32_t first = Read().window;
  Request(4);
  ASSERT_TRUE(Run(menu).ok);
  s = Read();
  EXPECT_EQ(s.window, 0u);
  EXPECT_EQ(s.current, 0);
  EXPECT_EQ(s.requested, 0);
  EXPECT_EQ(s.choice, -1);
  EXPECT_FALSE(Live(first));
  Request(1);
  ASSERT_TRUE(Run(menu).ok);
  EXPECT_NE(Read().window, 0u);
  EXPECT_NE(Read().window, first);
  EXPECT_EQ(Read().current, 2);
}

// F2 on a menu that stays open, one that hides after a choice and one that NeskCore destroys
// after a choice (window flag bit 1): the scenery reads the same choice word from all three,
// and the closing one is gone, with handle and states 0.
TEST_F(ChorMenus, AChoiceReadsTheSameWhetherTheMenuStaysHidesOrCloses) {
  for (uint16_t flags : {0, 4, 2}) {
    SCOPED_TRACE(flags);
    Bytes menu = Menu(flags, {"Ready?", "Go", "Wait"});
    Request(1);
    ASSERT_TRUE(Run(menu).ok);
    const uint32_t window = Read().window;
    ASSERT_NE(window, 0u);
    Key(VK_F2);
    const MenuState s = Read();
    EXPECT_EQ(s.choice, 2);
    if (flags == 2) {
      EXPECT_EQ(s.window, 0u);
      EXPECT_EQ(s.current, 0);
      EXPECT_EQ(s.requested, 0);
      EXPECT_FALSE(Live(window));
      // Requested 1 makes a new window, with no choice yet.
      Request(1);
      ASSERT_TRUE(Run(menu).ok);
      EXPECT_NE(Read().window, 0u);
      EXPECT_EQ(Read().choice, -1);
    } else {
      EXPECT_EQ(s.window, window);
      EXPECT_TRUE(Live(window));
    }
    Request(4);
    ASSERT_TRUE(Run(menu).ok);
    EXPECT_EQ(Read().window, 0u);
    EXPECT_EQ(Read().choice, -1);   // a close the scenery asks for clears the choice
  }
}

TEST_F(ChorMenus, AMenuWithoutItemsAndAForeignHandle) {
  Bytes menu = Menu(0, {"Only a header"});
  Request(1);
  ASSERT_TRUE(Run(menu).ok);
  EXPECT_EQ(Lines(7), (std::vector<std::string>{"Only a header"}));
  EXPECT_TRUE(Lines(8).empty());
  // A handle that is not one of NeskChor's windows is never handed to NeskCore.
  Store<uint32_t>(state_ + 6, 0x12345678);
  Request(3);
  ASSERT_TRUE(Run(menu).ok);
  EXPECT_EQ(Read().requested, -3);
}

TEST_F(ChorMenus, UnloadedAloneNeskChorLeavesNoWindowThatCallsIt) {
  Bytes menu = Menu(0, {"Pushback?", "Yes"});
  Request(1);
  ASSERT_TRUE(Run(menu).ok);
  const uint32_t window = Read().window;
  ASSERT_TRUE(Live(window));
  ASSERT_TRUE(sim().loader().Unload(Chor()->linkage));
  EXPECT_FALSE(Live(window));
  Key(VK_F1);   // no window of the unloaded module is there to call it
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

TEST_F(ChorMenus, ShutdownWithAnOpenMenu) {
  Bytes menu = Menu(0, {"Pushback?", "Yes"});
  Request(1);
  ASSERT_TRUE(Run(menu).ok);
  ASSERT_TRUE(Live(Read().window));
  sim().Shutdown();
  EXPECT_FALSE(sim().trace().Has("error")) << sim().trace().Dump();
}

}  // namespace
}  // namespace chor::test
