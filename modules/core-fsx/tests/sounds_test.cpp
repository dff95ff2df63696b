// The FSX core's sounds in the stand-in FSX on DirectSound 8 (the null sound device): files
// found by name and refused when damaged, with the log lines that say so; the volume rule;
// the runner's passes (re-arming, restarts, unloading finished and far sounds, following the
// viewer and the user aircraft); sounds at the eye; the pause while the simulator is not in
// front; and the release at Deinit. A sound's handle is its DirectSound buffer, so the tests
// read its volume and state through DirectSound.
#include <fstream>

#include "sound_probe.h"  // before the services: their PlaySound is no Windows macro
#include "sound_fixture.h"
#include "wave_bytes.h"

namespace nscxtest {
namespace {

using wavetest::Chunk;
using wavetest::Wave;
using wavetest::WaveBytes;

using wavetest::Volume;

class FsxSounds : public SoundCoreTest {
 protected:
  void SetUp() override {
    StartCore();
    ASSERT_TRUE(Write("SOUND\\bell.WAV", WaveBytes({})));
    // The viewer and the user aircraft at one place; the eye record 20 units above the
    // aircraft.
    SetViewer(1000, 2000, 10);
    SetAircraft(1000, 2000, 10);
    host().eye() = {Units(1000), Units(2000), Units(30)};
  }
  bool Write(const std::string& relative, const std::string& bytes) {
    CreateDirectoryA((host().sim_path() + "SOUND").c_str(), nullptr);
    std::ofstream out(host().sim_path() + relative, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
  }
  void SetViewer(int32_t latitude, int32_t longitude, int32_t altitude) {
    state().viewer_latitude = Units(latitude);
    state().viewer_longitude = Units(longitude);
    state().viewer_altitude = Units(altitude);
  }
  void SetAircraft(int32_t latitude, int32_t longitude, int32_t altitude) {
    state().aircraft_latitude = Units(latitude);
    state().aircraft_longitude = Units(longitude);
    state().aircraft_altitude = Units(altitude);
  }
  // A sound whose runner has re-armed: from here on every third tick is a working pass.
  void* Armed(void* sound) {
    EXPECT_NE(sound, nullptr);
    host().RunTicks(1);  // the re-arming pass
    return sound;
  }
  void Work() { host().RunTicks(3); }  // up to and including the next working pass
  bool Loaded(void* sound) { return s.PlaySound(sound, -1) != -3; }
};

TEST_F(FsxSounds, FilesAreFoundByNameAndRefusalsAreLogged) {
  const std::string sounds = host().sim_path() + "SOUND\\";
  ASSERT_TRUE(Write("Other.wav", WaveBytes({})));
  ASSERT_TRUE(Write("SOUND\\two.parts", WaveBytes({})));
  Wave list, adpcm, cut;
  list.before = Chunk("LIST", "INFOISFT");
  adpcm.tag = 2;
  cut.cut = 100;
  ASSERT_TRUE(Write("SOUND\\list.WAV", WaveBytes(list)));
  ASSERT_TRUE(Write("SOUND\\adpcm.WAV", WaveBytes(adpcm)));
  ASSERT_TRUE(Write("SOUND\\cut.WAV", WaveBytes(cut)));
  struct Case {
    std::string name;
    std::string failure;  // empty: loaded
  } cases[] = {
      {"bell", ""},
      {"BELL.wav", ""},
      {".\\Other", ""},  // a path is used as it stands (FSX runs in its folder), ".WAV" added
      {"two.parts", ""},
      {"horn", "1 Sound ERROR: Could not find " + sounds + "horn.WAV"},
      {"list", "1 Sound ERROR: Invalid format for " + sounds + "list.WAV"},
      {"adpcm", "1 Sound ERROR: Invalid format for " + sounds + "adpcm.WAV"},
      {"cut", "1 Sound ERROR: Invalid format for " + sounds + "cut.WAV"},
      {std::string(300, 'a'), "1 Sound ERROR: Could not find " + std::string(300, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host().trace().Clear();
    void* sound = s.CreateSound(c.name.c_str(), 100, 0, 0);
    const auto logs = sim().Logs();
    if (c.failure.empty()) {
      ASSERT_NE(sound, nullptr);
      EXPECT_EQ(logs, std::vector<std::string>{"4 Sound: completed loading (hnd " + Hex(sound) +
                                               ") of " + c.name});
      EXPECT_EQ(s.DeleteSound(sound), 1);
    } else {
      EXPECT_EQ(sound, nullptr);
      EXPECT_EQ(logs, (std::vector<std::string>{
                          c.failure, "1 Sound ERROR: Could not initialize " + c.name}));
    }
  }
}

TEST_F(FsxSounds, VolumeFollowsTheSquaredDistanceOnly) {
  void* sound = s.CreateSoundAt("bell", 1000, 2000, 10, 100, 0, 0);
  ASSERT_NE(sound, nullptr);
  struct Case {
    uint32_t range, distance;
    int32_t volume;
    LONG expected;
  } cases[] = {
      {100, 0, 0, 0},          {100, 100, 0, -10000},     {100, 101, 0, -10000},
      {100, 50, 0, -5000},     {100, 50, 100, -5000},     {100, 50, -7, -5000},
      {0, 625, 0, -100},       {3, 2, 0, -6667},          {20000, 1, 0, -1},  // halves away from 0
      {40000, 1, 0, 0},        {100, 0x80000000u, 0, -10000},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0, -10000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.SetSoundRange(sound, c.range, c.distance, c.volume), 0);
    EXPECT_EQ(Volume(sound), c.expected) << c.range << " " << c.distance << " " << c.volume;
  }
}

TEST_F(FsxSounds, ServicesOnSoundsNotInTheList) {
  void* sound = s.CreateSound("bell", 0, 0, 0);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(s.DeleteSound(sound), 1);
  EXPECT_TRUE(sim().LogCount("4 Sound: hnd " + Hex(sound) + " unloaded on request") == 1);
  for (void* gone : {sound, static_cast<void*>(nullptr)}) {
    EXPECT_EQ(s.PlaySound(gone, 0), -3);
    EXPECT_EQ(s.MoveSoundToEye(gone), -3);
    EXPECT_EQ(s.SetSoundRange(gone, 1, 1, 0), -3);
    EXPECT_EQ(s.DeleteSound(gone), 0);
    EXPECT_EQ(s.StopSound(gone), 0);
  }
}

TEST_F(FsxSounds, RunnerReArmsThenLevelsThenWorksEveryThirdCall) {
  // A sound 50 units north of the viewer within range 100: 2500 of 10000 squared.
  void* sound = s.CreateSoundAt("bell", 1050, 2000, 10, 100, 0, 0);
  void* here = s.CreateSoundAt("bell", 1000, 2000, 10, 100, 0, 0);  // at the viewer's place
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(Volume(sound), -10000);  // silent until the first working pass
  ASSERT_EQ(s.PlaySound(sound, -1), 0);
  ASSERT_EQ(s.PlaySound(here, -1), 0);
  EXPECT_EQ(sim().LogCount("4 Sound: hnd " + Hex(sound) + " started playing"), 1u);
  host().RunTicks(1);
  EXPECT_EQ(Volume(sound), -9998);  // re-armed
  host().RunTicks(1);
  EXPECT_EQ(Volume(sound), -2500);
  EXPECT_EQ(Volume(here), 0);  // a first distance of 0 is a change too
  SetViewer(1000, 2000, 10 + 50);  // now 50 north and 50 below: 5000
  host().RunTicks(2);
  EXPECT_EQ(Volume(sound), -2500);  // no working pass yet
  host().RunTicks(1);
  EXPECT_EQ(Volume(sound), -5000);
}

TEST_F(FsxSounds, VolumeValueDoesNotChangeLoudness) {
  void* quiet = s.CreateSoundAt("bell", 1030, 2000, 10, 100, 0, 0);
  void* loud = s.CreateSoundAt("bell", 1030, 2000, 10, 100, 100, 0);
  ASSERT_EQ(s.PlaySound(quiet, -1), 0);
  ASSERT_EQ(s.PlaySound(loud, -1), 0);
  Armed(loud);
  Work();
  EXPECT_EQ(Volume(quiet), -900);
  EXPECT_EQ(Volume(loud), -900);
}

TEST_F(FsxSounds, LoopsDecideRestartsAndUnloading) {
  void* twice = Armed(s.CreateSoundAt("bell", 1000, 2000, 10, 100, 0, 0));
  void* looping = s.CreateSoundAt("bell", 1000, 2000, 10, 100, 0, 0);
  void* once = s.CreateSoundAt("bell", 1000, 2000, 10, 100, 0, 0);
  void* never = s.CreateSoundAt("bell", 1000, 2000, 10, 100, 0, 0);
  ASSERT_EQ(s.PlaySound(twice, 2), 0);
  ASSERT_EQ(s.PlaySound(looping, -1), 0);
  ASSERT_EQ(s.PlaySound(once, 0), 0);
  const std::string repeated = "4 Sound: hnd " + Hex(twice) + " repeated";
  host().RunTicks(1);  // a working pass: `never` was not played, so it is unloaded
  EXPECT_FALSE(Loaded(never));
  EXPECT_EQ(sim().LogCount("4 Sound: hnd " + Hex(never) + " unloaded"), 1u);
  // Loops 2: every 4 working passes, that is every 12 calls.
  for (int pass = 2; pass <= 9; ++pass) {
    host().RunTicks(3);
    EXPECT_EQ(sim().LogCount(repeated), static_cast<size_t>(pass / 4)) << pass;
  }
  ASSERT_EQ(s.StopSound(once), 0);
  Work();
  EXPECT_FALSE(Loaded(once));
  EXPECT_EQ(sim().LogCount("4 Sound: hnd " + Hex(once) + " unloaded"), 1u);
  EXPECT_TRUE(Loaded(looping));
}

TEST_F(FsxSounds, RangeDecidesUnloadingAndRangeZeroCountsHeightOnly) {
  const int32_t metresEast = 300;
  // Longitude upper-half units to 300 m east at the equator (2^32 units a turn).
  const int32_t east = static_cast<int32_t>(metresEast * 4294967296.0 / 40007000.0);
  SetViewer(0, 0, 10);
  void* flat = Armed(s.CreateSoundAt("bell", 0, east, 10, 200, 0, 0));
  void* kept = s.CreateSoundAt("bell", 0, east, 10, 200, 0, 4);
  void* squared = s.CreateSoundAt("bell", 0, east, 10, 300 * 300 + 1000, 0, 8);
  void* height = s.CreateSoundAt("bell", 0, east, 10 + 100, 0, 0, 0);  // range 0
  for (void* sound : {flat, kept, squared, height}) ASSERT_EQ(s.PlaySound(sound, -1), 0);
  host().RunTicks(1);
  EXPECT_FALSE(Loaded(flat));
  EXPECT_EQ(sim().LogCount("4 Sound: hnd " + Hex(flat) + " unloaded because out of scope"), 1u);
  EXPECT_TRUE(Loaded(kept));
  EXPECT_EQ(Volume(kept), -10000);
  EXPECT_TRUE(Loaded(squared));
  EXPECT_LT(Volume(squared), -9000);
  EXPECT_GT(Volume(squared), -10000);
  EXPECT_TRUE(Loaded(height));
  EXPECT_EQ(Volume(height), -1600);  // 100 x 100 of 62500
}

TEST_F(FsxSounds, UserAircraftSoundsFollowTheAircraftAndStartLoud) {
  void* sound = s.CreateSound("bell", 100, 0, 2);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(Volume(sound), 0);
  // Flag 0x10 asks to follow an object, which no service of this core sets: it stays put.
  void* follower = s.CreateSoundAt("bell", 1010, 2000, 10, 100, 0, 0x10);
  Armed(sound);
  ASSERT_EQ(s.PlaySound(sound, -1), 0);
  ASSERT_EQ(s.PlaySound(follower, -1), 0);
  SetAircraft(1060, 2000, 10);
  host().RunTicks(1);
  EXPECT_EQ(Volume(sound), -3600);
  EXPECT_EQ(Volume(follower), -100);
  SetAircraft(1080, 2000, 10);
  Work();
  EXPECT_EQ(Volume(sound), -6400);
  EXPECT_EQ(Volume(follower), -100);
}

TEST_F(FsxSounds, SoundsAtTheEye) {
  host().viewer_distance() = 40.9f;  // truncated to 40: 1600 of range 100 x 100
  void* ranged = s.CreateSound("bell", 100, 0, 1);
  void* unranged = s.CreateSound("bell", 0, 0, 1);  // eye 20 above the aircraft: 400 of 62500
  ASSERT_NE(ranged, nullptr);
  ASSERT_NE(unranged, nullptr);
  ASSERT_EQ(s.PlaySound(ranged, -1), 0);
  ASSERT_EQ(s.PlaySound(unranged, -1), 0);
  Armed(unranged);
  host().RunTicks(1);
  EXPECT_EQ(Volume(ranged), -1600);
  EXPECT_EQ(Volume(unranged), -64);
  // Moved to the eye again after the viewer distance changed: the new volume is applied at the
  // next working pass and kept (the position was set by the service).
  host().viewer_distance() = 50.0f;
  EXPECT_EQ(s.MoveSoundToEye(ranged), 0);
  EXPECT_EQ(Volume(ranged), -1600);
  Work();
  EXPECT_EQ(Volume(ranged), -2500);
  // From then on the volume follows the viewer: the eye's place is 20 above it.
  Work();
  EXPECT_EQ(Volume(ranged), -400);
}

TEST_F(FsxSounds, ShutdownUnloadsEverySoundAndUnregistersTheRunner) {
  const size_t others = host().callback_count(rgw::fsx::kFrequent);
  void* a = s.CreateSound("bell", 0, 0, 0);
  void* b = s.CreateSound("bell", 0, 0, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(host().callback_count(rgw::fsx::kFrequent), others + 1);
  sim().Stop();
  EXPECT_EQ(sim().LogCount("4 Sound: hnd " + Hex(a) + " unloaded on request"), 1u);
  EXPECT_EQ(sim().LogCount("4 Sound: hnd " + Hex(b) + " unloaded on request"), 1u);
  EXPECT_LE(host().callback_count(rgw::fsx::kFrequent), others);
  EXPECT_FALSE(host().trace().Has("error")) << host().trace().Dump();
}

// Without the 3D library (".\G3D.DLL" is looked up in the current folder, which is the
// simulator's) the sound set-up fails: no sound loads, and every later load tries the set-up
// again, so sounds load once the library is found.
class FsxSoundsWithout3dLibrary : public FsxSounds {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    sim_ = std::make_unique<NscxSim>();
    ASSERT_TRUE(sim_->Start());
    ASSERT_TRUE(Write("SOUND\\bell.WAV", WaveBytes({})));
    GetTempPathA(sizeof away, away);
    SetCurrentDirectoryA(away);
    SetForegroundWindow(host().main_window());
    host().RunTicks(1);  // the deferred set-up
    s = ServicesOf(sim_->Services());
  }
  void TearDown() override {
    SetCurrentDirectoryA(host().sim_path().c_str());
    FsxSounds::TearDown();
  }
  char away[MAX_PATH] = {};
};

TEST_F(FsxSoundsWithout3dLibrary, EveryLoadTriesTheSetUpAgain) {
  EXPECT_EQ(s.CreateSound("bell", 0, 0, 0), nullptr);
  EXPECT_EQ(s.CreateSound("bell", 0, 0, 0), nullptr);
  EXPECT_EQ(sim().LogCount("Sound"), 0u);  // refused before the file is looked at
  SetCurrentDirectoryA(host().sim_path().c_str());
  void* sound = s.CreateSound("bell", 0, 0, 0);
  EXPECT_NE(sound, nullptr);
  EXPECT_EQ(s.DeleteSound(sound), 1);
}

class FsxSoundsOutOfFocus : public FsxSounds {
 protected:
  // Another window of the simulator's process is in front when the deferred set-up runs.
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    other = CreateWindowA("STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    StartCore(other);
    ASSERT_TRUE(Write("SOUND\\bell.WAV", WaveBytes({})));
    SetViewer(1000, 2000, 10);
  }
  void TearDown() override {
    FsxSounds::TearDown();
    if (other) DestroyWindow(other);
  }
  HWND other = nullptr;
};

TEST_F(FsxSoundsOutOfFocus, ReArmingWaitsForTheMainWindowInFront) {
  ASSERT_EQ(GetForegroundWindow(), other);
  void* sound = s.CreateSoundAt("bell", 1050, 2000, 10, 100, 0, 0);
  ASSERT_EQ(s.PlaySound(sound, -1), 0);
  host().RunTicks(10);
  EXPECT_EQ(Volume(sound), -10000);
  SetForegroundWindow(host().main_window());
  // The next pass of the divider re-arms (toggles) every buffer, the call after it levels.
  int ticks = 0;
  while (Volume(sound) == -10000 && ticks < 3) {
    host().RunTicks(1);
    ++ticks;
  }
  EXPECT_EQ(Volume(sound), -9998);
  host().RunTicks(1);
  EXPECT_EQ(Volume(sound), -2500);
}

// No window in front when the deferred set-up runs: the sounds are paused.
class FsxSoundsPaused : public FsxSounds {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    HWND other = CreateWindowA("STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    StartCore(other, true);  // `other` is in front, and goes before the deferred set-up
    ASSERT_TRUE(Write("SOUND\\bell.WAV", WaveBytes({})));
    SetViewer(1000, 2000, 10);
  }
};

TEST_F(FsxSoundsPaused, RunnerWaitsForTheMainWindowThenReArmsAndLevels) {
  ASSERT_EQ(GetForegroundWindow(), nullptr);
  void* sound = s.CreateSoundAt("bell", 1050, 2000, 10, 100, 0, 0);
  ASSERT_EQ(s.PlaySound(sound, -1), 0);
  host().RunTicks(10);
  EXPECT_EQ(Volume(sound), -10000);
  EXPECT_EQ(sim().LogCount("unloaded"), 0u);  // no pass has run
  SetForegroundWindow(host().main_window());
  host().RunTicks(1);  // sounds on again
  EXPECT_EQ(Volume(sound), -10000);
  host().RunTicks(1);  // re-armed
  EXPECT_EQ(Volume(sound), -9998);
  host().RunTicks(1);  // levelled
  EXPECT_EQ(Volume(sound), -2500);
}

}  // namespace
}  // namespace nscxtest
