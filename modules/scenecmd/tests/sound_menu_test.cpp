// The sound and menu-window sub-commands over a recording NeskCore: which services are called
// with which arguments, what is kept in the scenery's records, and how the state record
// mirrors the window and the user's choice.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatcher.h"
#include "scene_sim.h"
#include "subcommand_entries.h"
#include "sound_menu_commands.h"

namespace chor::test {
namespace {

using Calls = std::vector<std::string>;

class SoundCommands : public ::testing::Test {
 protected:
  SceneFixture f;
  FakeCore core;
  void SetUp() override { f.scene.core = &core.table; }
  void TearDown() override { FreeMenuWindows(f.state); }
};

Bytes CachedRecord(int16_t range, int16_t repeat, uint32_t handle, const char* name) {
  Bytes b;
  b.i16(range).i16(repeat).i32(int32_t(handle)).text(name);
  return b;
}

TEST_F(SoundCommands, OnceCreatesAtTheViewerAndPlaysWithoutKeeping) {
  Bytes r;
  r.i16(40).text("boarding");
  PlaySoundOnce(f.state, r.data());
  EXPECT_EQ(core.Take(), (Calls{"CreateSound boarding 40 -7 1", "PlaySound 5000 0"}));
  Bytes empty;
  empty.i16(40).text("");
  PlaySoundOnce(f.state, empty.data());
  EXPECT_TRUE(core.Take().empty());
  core.nextSound = 0;   // not created: not played
  PlaySoundOnce(f.state, r.data());
  EXPECT_EQ(core.Take(), (Calls{"CreateSound boarding 40 -7 1"}));
}

TEST_F(SoundCommands, KeptSoundMovesWhilePlayingAndStartsAgainWhenGone) {
  Bytes r = CachedRecord(40, 3, 0, "jetway");
  PlayCachedSound(f.state, r.data());
  EXPECT_EQ(core.Take(), (Calls{"CreateSound jetway 40 -7 1", "PlaySound 5000 3"}));
  EXPECT_EQ(Load<uint32_t>(r.data() + 4), 0x5000u);
  // Every frame while it plays: only moved to the viewer.
  PlayCachedSound(f.state, r.data());
  PlayCachedSound(f.state, r.data());
  EXPECT_EQ(core.Take(), (Calls{"MoveSoundToEye 5000", "MoveSoundToEye 5000"}));
  // Ended: created and started again.
  core.moveAnswer = -3;
  PlayCachedSound(f.state, r.data());
  EXPECT_EQ(core.Take(),
            (Calls{"MoveSoundToEye 5000", "CreateSound jetway 40 -7 1", "PlaySound 5010 3"}));
  EXPECT_EQ(Load<uint32_t>(r.data() + 4), 0x5010u);
  // Out of range (the simulation-state word at 3405 at least the range): not created.
  f.scene.Set<int32_t>(SoundDistanceWord, 40);
  PlayCachedSound(f.state, r.data());
  EXPECT_EQ(core.Take(), (Calls{"MoveSoundToEye 5010"}));
  // Range 0 has no limit; a failed creation keeps 0 and is not played.
  Bytes unlimited = CachedRecord(0, -1, 0, "loop");
  core.nextSound = 0;
  PlayCachedSound(f.state, unlimited.data());
  EXPECT_EQ(core.Take(), (Calls{"CreateSound loop 0 -7 1"}));
  EXPECT_EQ(Load<uint32_t>(unlimited.data() + 4), 0u);
  // No name: nothing at all.
  Bytes unnamed = CachedRecord(0, 0, 0x5000, "");
  PlayCachedSound(f.state, unnamed.data());
  EXPECT_TRUE(core.Take().empty());
}

TEST_F(SoundCommands, StopDeletesTheKeptSound) {
  Bytes r = CachedRecord(40, 3, 0x5020, "jetway");
  StopCachedSound(f.state, r.data());
  EXPECT_EQ(core.Take(), (Calls{"DeleteSound 5020"}));
  EXPECT_EQ(Load<uint32_t>(r.data() + 4), 0u);
  StopCachedSound(f.state, r.data());
  EXPECT_TRUE(core.Take().empty());
}

TEST_F(SoundCommands, IndexedSoundUsesTheSlotOfTheCurrentObjectsIndex) {
  // The current object: a 4-byte element whose word 2 is the index.
  Bytes key;
  key.i32(0x300).i32(1).u16(4).u16(0).i16(0);
  int32_t remaining = 0;
  uint8_t* object =
      f.state.FindOrCreateBlock(reinterpret_cast<const BlockKey*>(key.data()), false, &remaining);
  ASSERT_NE(object, nullptr);
  Bytes r;
  r.i16(25).i16(0).i16(2).i16(3).i32(0).i32(0).i32(0).text("tug");
  auto slot = [&](int i) { return Load<uint32_t>(r.data() + 8 + 4 * i); };
  // No current object: nothing.
  PlayIndexedSound(f.state, r.data());
  EXPECT_TRUE(core.Take().empty());
  f.state.SetCurrentObject(object);
  Store<uint16_t>(object + 2, 1);
  PlayIndexedSound(f.state, r.data());
  EXPECT_EQ(core.Take(), (Calls{"CreateSound tug 25 -7 1", "PlaySound 5000 0"}));
  EXPECT_EQ(slot(0), 0u);
  EXPECT_EQ(slot(1), 0x5000u);
  EXPECT_EQ(slot(2), 0u);
  Store<uint16_t>(object + 2, 3);   // at N: nothing
  PlayIndexedSound(f.state, r.data());
  StopIndexedSound(f.state, r.data());
  EXPECT_TRUE(core.Take().empty());
  Store<uint16_t>(object + 2, 1);
  StopIndexedSound(f.state, r.data());
  EXPECT_EQ(core.Take(), (Calls{"DeleteSound 5000"}));
  EXPECT_EQ(slot(1), 0u);
  // An index word outside the object's element is not read.
  Store<int16_t>(r.data() + 4, 4);
  PlayIndexedSound(f.state, r.data());
  EXPECT_TRUE(core.Take().empty());
}

TEST_F(SoundCommands, DispatchedOnlyWhileTheUserAircraftFlagIsSet) {
  Bytes c;
  c.u16(0x40).u16(0x1954).u16(10).i16(8).i16(40).text("chime");
  uint8_t* p = c.data();
  ASSERT_TRUE(DispatchSceneCommand(f.state, &p));
  EXPECT_TRUE(core.Take().empty());
  f.state.vars.userAircraftFlag = 1;
  p = c.data();
  ASSERT_TRUE(DispatchSceneCommand(f.state, &p));
  EXPECT_EQ(p, c.data() + 8);
  EXPECT_EQ(core.Take(), (Calls{"CreateSound chime 40 -7 1", "PlaySound 5000 0"}));
  // Without NeskCore nothing is called and nothing fails.
  f.scene.core = nullptr;
  p = c.data();
  ASSERT_TRUE(DispatchSceneCommand(f.state, &p));
  EXPECT_TRUE(core.Take().empty());
}

// Menu windows, with the state record at simulation-state offset StateAt.
class MenuCommands : public SoundCommands {
 protected:
  static constexpr int16_t StateAt = 4000;
  uint8_t* State() { return f.scene.state.data() + StateAt; }
  MenuState Read() { return Load<MenuState>(State()); }
  void Write(int16_t choice, int16_t requested, int16_t current, uint32_t window) {
    Store<MenuState>(State(), MenuState{choice, requested, current, window});
  }
  static Bytes Command(uint32_t colour, uint16_t seconds, uint16_t flags, uint16_t choices,
                       const char* name, std::vector<const char*> texts, uint16_t space = 6,
                       int16_t offset = StateAt) {
    Bytes b;
    b.i32(int32_t(colour)).u16(seconds).u16(flags).u16(choices).u16(space).i16(offset).i16(0);
    b.text(name);
    for (const char* t : texts) b.text(t);
    return b.u8(0);
  }
  static Bytes Options(uint16_t seconds, uint16_t flags, uint16_t choices,
                       std::vector<const char*> texts, int16_t offset = StateAt) {
    Bytes b;
    b.u16(seconds).u16(flags).u16(choices).u16(6).i16(offset).i16(0);
    for (const char* t : texts) b.text(t);
    return b.u8(0);
  }
  void Open() {
    Write(-1, 1, 0, 0);
    Bytes c = Command(0, 30, 4, 2, "Menu", {"Head", "Item A", "Item B"});
    MenuCommand(f.state, c.data());
    core.Take();
  }
};

TEST_F(MenuCommands, RequestOneCreatesTheWindowAndMirrorsIt) {
  Write(5, 1, 0, 0);
  Bytes c = Command(0, 30, 4, 2, "Menu", {"Head", "Item A", "Item B"});
  MenuCommand(f.state, c.data());
  // Flags 4 become 8, and 1 is added.
  EXPECT_EQ(core.Take(), (Calls{"CreateInterfaceWindow Menu - 30 9"}));
  EXPECT_EQ(core.blockTexts, (std::vector<std::string>{"Head", "Item A", "Item B"}));
  EXPECT_EQ(core.callback, &MenuNotify);
  const uint32_t words[18] = {1536, 1216, 5120, 1024, 0, 0, 0, 0, 0, 0, DefaultMenuColour,
                              0, 1, 1, 1, 0, 1, 0};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(core.parameters[i], words[i]) << "word " << i;
  const MenuState s = Read();
  EXPECT_EQ(s.window, 0x7000u);
  EXPECT_EQ(s.current, 2);
  EXPECT_EQ(s.requested, 2);
  EXPECT_EQ(s.choice, -1);
  ASSERT_EQ(MenuWindows().size(), 1u);
  EXPECT_EQ(MenuWindows()[0].choices, 2);
  EXPECT_EQ(MenuWindows()[0].stateRecord, State());
  // Run again: nothing more.
  MenuCommand(f.state, c.data());
  EXPECT_TRUE(core.Take().empty());
}

TEST_F(MenuCommands, ColourNameAndNoItems) {
  Write(-1, 1, 0, 0);
  Bytes c = Command(0x11223344, 0, 0, 0, "", {});
  MenuCommand(f.state, c.data());
  EXPECT_EQ(core.Take(), (Calls{"CreateInterfaceWindow  - 0 1"}));
  EXPECT_EQ(core.parameters[10], 0x11223344u);
  EXPECT_EQ(core.parameters[12], 0u);   // no name text
  EXPECT_TRUE(core.blockTexts.empty());
  EXPECT_EQ(Read().current, 2);
}

TEST_F(MenuCommands, FailuresAreWrittenIntoTheRequestedWord) {
  // Without a window only request 1 does anything.
  Write(-1, 2, 0, 0);
  Bytes c = Command(0, 30, 0, 2, "Menu", {"Head", "A"});
  MenuCommand(f.state, c.data());
  EXPECT_TRUE(core.Take().empty());
  EXPECT_EQ(Read().requested, 2);
  // Not created: -1, and the -1 stays on the next run.
  core.nextWindow = 0;
  Write(-1, 1, 0, 0);
  MenuCommand(f.state, c.data());
  EXPECT_EQ(Read().requested, -1);
  EXPECT_TRUE(MenuWindows().empty());
  core.Take();
  MenuCommand(f.state, c.data());
  EXPECT_EQ(Read().requested, -1);
  EXPECT_TRUE(core.Take().empty());
  // A handle that is not one of ours, or that belongs to another state record: -3, and the
  // foreign handle is never handed to NeskCore.
  Write(-1, 3, 2, 0x1234);
  MenuCommand(f.state, c.data());
  EXPECT_EQ(Read().requested, -3);
  core.nextWindow = 0x7000;
  Open();
  const MenuState mine = Read();
  Bytes other = Command(0, 30, 0, 2, "Menu", {"Head"}, 6, StateAt + 20);
  Store<MenuState>(State() + 20, MenuState{-1, 3, 2, mine.window});
  MenuCommand(f.state, other.data());
  EXPECT_EQ(Load<MenuState>(State() + 20).requested, -3);
  EXPECT_TRUE(core.Take().empty());
  // A state record that cannot be resolved: nothing.
  Bytes lost = Command(0, 30, 0, 2, "Menu", {"Head"}, 9, 0);
  MenuCommand(f.state, lost.data());
  EXPECT_TRUE(core.Take().empty());
}

TEST_F(MenuCommands, ShowHideAndClose) {
  Open();
  Bytes c = Command(0, 30, 0, 2, "Menu", {"Head"});
  Write(-1, 3, 2, 0x7000);
  MenuCommand(f.state, c.data());
  EXPECT_EQ(core.Take(), (Calls{"ShowInterfaceWindow 7000 1"}));
  EXPECT_EQ(Read().current, 3);
  Write(-1, 2, 3, 0x7000);
  MenuCommand(f.state, c.data());
  EXPECT_EQ(core.Take(), (Calls{"ShowInterfaceWindow 7000 0"}));
  EXPECT_EQ(Read().current, 2);
  Write(4, 4, 2, 0x7000);
  MenuCommand(f.state, c.data());
  EXPECT_EQ(core.Take(), (Calls{"DestroyInterfaceWindow 7000"}));
  const MenuState s = Read();
  EXPECT_EQ(s.window, 0u);
  EXPECT_EQ(s.current, 0);
  EXPECT_EQ(s.requested, 0);
  EXPECT_EQ(s.choice, -1);
  EXPECT_TRUE(MenuWindows().empty());
  // Request 1 again opens a new window.
  Write(-1, 1, 0, 0);
  MenuCommand(f.state, c.data());
  EXPECT_EQ(Read().window, 0x7010u);
}

TEST_F(MenuCommands, NotificationsMirrorTheWindowAndTheChoice) {
  Open();
  void* w = reinterpret_cast<void*>(uintptr_t(0x7000));
  EXPECT_EQ(MenuNotify(w, 2, 0), 1);   // two choices: line 2 is not one
  EXPECT_EQ(Read().choice, -1);
  EXPECT_EQ(MenuNotify(w, 1, 0), 0);
  EXPECT_EQ(Read().choice, 2);
  EXPECT_EQ(MenuNotify(w, -1, 0), 0);
  EXPECT_EQ(Read().requested, 3);
  EXPECT_EQ(Read().current, 3);
  EXPECT_EQ(MenuNotify(w, -2, 0), 0);
  EXPECT_EQ(Read().requested, 2);
  EXPECT_EQ(Read().current, 2);
  EXPECT_EQ(MenuNotify(w, -4, 0), 1);
  EXPECT_EQ(MenuNotify(reinterpret_cast<void*>(uintptr_t(0x9999)), 0, 0), 1);
  EXPECT_EQ(MenuNotify(w, -3, 0), 0);   // destroyed after a choice
  EXPECT_EQ(Read().window, 0u);
  EXPECT_EQ(Read().current, 0);
  EXPECT_EQ(Read().requested, 0);
  EXPECT_EQ(Read().choice, 2);          // the choice stays for the scenery to read
  EXPECT_TRUE(MenuWindows().empty());
  EXPECT_TRUE(core.Take().empty());
}

TEST_F(MenuCommands, AStateRecordThatIsGoneDestroysItsWindow) {
  // The command at the start of a region, its state record (space 5) on a later page of it,
  // which then goes away as the scenery that held it would.
  auto* region = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(region, nullptr);
  constexpr int16_t Page = 8192;
  Bytes c = Command(0, 30, 0, 2, "Menu", {"Head"}, 5, Page);
  std::memcpy(region, c.data(), c.size());
  Store<MenuState>(region + Page, MenuState{-1, 1, 0, 0});
  MenuCommand(f.state, region);
  ASSERT_EQ(MenuWindows().size(), 1u);
  EXPECT_EQ(Load<MenuState>(region + Page).window, 0x7000u);
  core.Take();
  ASSERT_TRUE(VirtualFree(region + Page, 4096, MEM_DECOMMIT));
  EXPECT_EQ(MenuNotify(reinterpret_cast<void*>(uintptr_t(0x7000)), 0, 0), 0);
  EXPECT_EQ(core.Take(), (Calls{"DestroyInterfaceWindow 7000"}));
  EXPECT_TRUE(MenuWindows().empty());
  VirtualFree(region, 0, MEM_RELEASE);
}

TEST_F(MenuCommands, OptionsRefillTheWindowOfThisRecord) {
  Open();
  Write(3, 2, 2, 0x7000);
  Bytes o = Options(12, 0, 3, {"New head", "X", "Y", "Z"});
  MenuOptions(f.state, o.data());
  EXPECT_EQ(core.Take(), (Calls{"SetInterfaceTextsEx 7000 - New head|X|Y|Z| 12 1"}));
  EXPECT_EQ(Read().choice, -1);
  ASSERT_EQ(MenuWindows().size(), 1u);
  EXPECT_EQ(MenuWindows()[0].choices, 3);
  EXPECT_EQ(MenuWindows()[0].flags, 9);   // 0 keeps the flags
  EXPECT_EQ(MenuNotify(MenuWindows()[0].window, 2, 0), 0);   // the third choice is one now
  EXPECT_EQ(Read().choice, 3);
  Write(-1, 3, 3, 0x7000);
  Bytes hidden = Options(0, 2, 1, {"H"});
  MenuOptions(f.state, hidden.data());
  EXPECT_EQ(core.Take(), (Calls{"SetInterfaceTextsEx 7000 - H| 0 2"}));
  EXPECT_EQ(MenuWindows()[0].flags, 2);
  Write(-1, 4, 3, 0x7000);
  MenuOptions(f.state, hidden.data());
  EXPECT_EQ(core.Take(), (Calls{"SetInterfaceTextsEx 7000 - H| 0 0"}));
  // Another record, or no window: nothing.
  Store<MenuState>(State() + 20, MenuState{-1, 2, 2, 0x7000});
  Bytes other = Options(0, 0, 1, {"H"}, StateAt + 20);
  MenuOptions(f.state, other.data());
  Write(-1, 2, 0, 0);
  MenuOptions(f.state, hidden.data());
  EXPECT_TRUE(core.Take().empty());
  EXPECT_EQ(Load<MenuState>(State() + 20).choice, -1);
}

TEST_F(MenuCommands, DeinitClosesTheWindows) {
  Open();
  ASSERT_EQ(MenuWindows().size(), 1u);
  FreeMenuWindows(f.state);
  EXPECT_TRUE(MenuWindows().empty());
  // NeskCore is told, so that it calls no choice callback into an unloaded module.
  EXPECT_EQ(core.Take(), (Calls{"DestroyInterfaceWindow 7000"}));
}

}  // namespace
}  // namespace chor::test
