// The sound service in the stand-in simulator on DirectSound (the null sound device): sound
// files found by name, refused when damaged, buffers whose volume follows the viewer, the
// sound tick that frees, restarts and re-levels them, and the focus switch. A sound's handle
// is its DirectSound buffer, so the tests read its volume and state through DirectSound.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "private_desktop.h"
#include "sound_probe.h"
#include "wave_bytes.h"
#include "fs2004/sim_state_module.h"
#include "motion_object.h"
#include "gone_memory.h"


using coretest::CoreSim;
using namespace rgw::fs9;

namespace {

using wavetest::Chunk;
using wavetest::Wave;
using wavetest::WaveBytes;

using wavetest::Buffer;
using wavetest::Playing;
using wavetest::Volume;

int64_t Units(int64_t whole) { return whole << 32; }

class Sounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    ASSERT_TRUE(core.folder().MakeFolders("SOUND"));
    ASSERT_TRUE(core.folder().WriteFile("SOUND\\bell.WAV", WaveBytes({})));
    ASSERT_TRUE(core.Start());
    SetForegroundWindow(core.sim().main_window());
    core.sim().RunTicks(1);  // the deferred set-up switches sound on
    state().SetEyePosition(Units(1000), Units(2000), Units(10));
    state().SetUserPosition(Units(1000), Units(2000), Units(4));
    // The sound tick starts with the first sound; once it has toggled and levelled, it works
    // on every third tick, so from here every third tick is a working one.
    void* first = s().CreateSoundAt("bell", 1000, 2000, 10, 100, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(s().PlaySound(first, -1), 0);
    core.sim().RunTicks(2);
    ASSERT_EQ(s().DeleteSound(first), 1);
  }
  SimStateModule& state() { return core.sim().state(); }
  const neskcore::CoreServiceTable& s() { return core.services(); }
  void Tick(int count) { core.sim().RunTicks(count); }
  // Up to and including the next working sound tick.
  void Work() { core.sim().RunTicks(3); }
  CoreSim core;
};

TEST_F(Sounds, FilesAreFoundByNameInTheSoundFolder) {
  ASSERT_TRUE(core.folder().MakeFolders("Other"));
  ASSERT_TRUE(core.folder().WriteFile("Other\\horn.wav", WaveBytes({})));
  ASSERT_TRUE(core.folder().WriteFile("SOUND\\two.parts.wav", WaveBytes({})));
  ASSERT_TRUE(core.folder().WriteFile("SOUND\\bell", WaveBytes({})));
  struct Case {
    std::string name;
    int32_t played;
  } cases[] = {
      {"bell", 1},            // SOUND\bell.WAV
      {"BELL.wav", 1},        // an extension is kept
      {"SOUND\\bell", 1},     // a path is taken from the simulator folder as it stands
      {"Other\\horn", 1},
      {core.folder().path() + "\\Other\\horn", 1},
      {"horn", 0},            // not in SOUND
      {"two.parts", 0},       // a dot in the name: no ".WAV" added
      {"two.parts.wav", 1},
      {"Other.d\\horn", 0},   // a dot in a folder does not count as an extension
      {"", 0},
      {std::string(300, 'a'), 0},  // a path that does not fit is refused, not cut
  };
  for (const auto& c : cases) EXPECT_EQ(s().PlaySoundFile(c.name.c_str()), c.played) << c.name;
  EXPECT_EQ(s().PlaySoundFile(nullptr), 0);
  EXPECT_FALSE(core.sim().trace().Has("error"));
}

TEST_F(Sounds, DamagedOrUnsupportedFilesAreRefused) {
  Wave odd;
  odd.before = Chunk("junk", "abc");  // odd size, padded
  Wave extended;
  extended.formatSize = 18;
  extended.before = Chunk("fact", std::string(4, '\0'));
  Wave list;
  list.before = Chunk("LIST", "INFOISFT");
  Wave notWave;
  notWave.form = "AVI ";
  Wave adpcm;
  adpcm.tag = 2;
  Wave small;
  small.formatSize = 14;
  Wave noData;
  noData.data = false;
  Wave cut;
  cut.cut = 1;  // the data chunk reaches past the end
  Wave empty;
  empty.samples = 0;
  struct Case {
    const char* what;
    Wave wave;
    bool accepted;
  } cases[] = {
      {"plain", {}, true},         {"odd chunk before data", odd, true},
      {"18-byte format", extended, true}, {"LIST before data", list, false},
      {"not WAVE", notWave, false}, {"not PCM", adpcm, false},
      {"format too small", small, false}, {"no data chunk", noData, false},
      {"data cut short", cut, false}, {"no samples", empty, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(core.folder().WriteFile("SOUND\\case.WAV", WaveBytes(c.wave)));
    void* sound = s().CreateSound("case", 10, 0, 0);
    EXPECT_EQ(sound != nullptr, c.accepted) << c.what;
    if (sound) {
      EXPECT_EQ(s().DeleteSound(sound), 1) << c.what;
    }
  }
  ASSERT_TRUE(core.folder().WriteFile("SOUND\\case.WAV", "RIFF"));
  EXPECT_EQ(s().CreateSound("case", 10, 0, 0), nullptr);
}

TEST_F(Sounds, ServicesOnASoundAndOnOneThatIsGone) {
  void* quiet = s().CreateSound("bell", 10, 0, 0);
  void* full = s().CreateSound("bell", 10, 0, 2);  // at the user aircraft: full at once
  ASSERT_NE(quiet, nullptr);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(Volume(quiet), DSBVOLUME_MIN);
  EXPECT_EQ(Volume(full), DSBVOLUME_MAX);

  EXPECT_EQ(s().PlaySound(full, -1), 0);
  EXPECT_TRUE(Playing(full));
  EXPECT_EQ(s().StopSound(full), 0);
  EXPECT_FALSE(Playing(full));
  EXPECT_EQ(s().AttachSoundToObject(full, nullptr), -3);

  EXPECT_EQ(s().DeleteSound(full), 1);
  EXPECT_EQ(s().DeleteSound(full), 0);
  EXPECT_EQ(s().StopSound(full), 0);
  EXPECT_EQ(s().PlaySound(full, 0), -3);
  EXPECT_EQ(s().MoveSoundToEye(full), -3);
  EXPECT_EQ(s().SetSoundRange(full, 10, 0, 0), -3);
  neskcore::ObjectRecord record = {};
  EXPECT_EQ(s().AttachSoundToObject(full, &record), -3);
  EXPECT_EQ(s().DeleteSound(nullptr), 0);

  // A one-shot sound that is not playing is freed by the next sound tick.
  Work();
  EXPECT_EQ(s().PlaySound(quiet, 0), -3);
}

TEST_F(Sounds, VolumeFollowsRangeDistanceAndTheView) {
  void* sound = s().CreateSoundAt("bell", 1000, 2000, 10, 100, -7, 0);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(s().PlaySound(sound, -1), 0);
  // SetSoundRange levels at once, with the range as given (not squared).
  struct Case {
    int32_t range, distance, volume;
    LONG level;
  } cases[] = {
      {10000, 0, -7, -700},       {10000, 2500, -7, -3200},  {10000, 10000, 0, -10000},
      {10000, 10001, 0, -10000},  // beyond the range: silent
      {0, 62500, 0, -10000},      // range 0 counts as 62500
      {0, 6250, 0, -1000},        {10000, 0, 5, 0},  // louder than full stays full
      {10000, 0, -200, -10000},   // quieter than silent stays silent
      {INT32_MAX, INT32_MAX - 1, 0, -9999},  // no overflow in distance x 10000
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s().SetSoundRange(sound, c.range, c.distance, c.volume), 0);
    EXPECT_EQ(Volume(sound), c.level) << c.range << " " << c.distance << " " << c.volume;
  }
  s().DeleteSound(sound);

  // At the eye, inside the aircraft (views 1 and 2) the volume counts, outside it does not.
  struct View {
    uint16_t number;
    LONG level;
  } views[] = {{1, -700}, {2, -700}, {3, 0}, {7, 0}};
  for (const auto& v : views) {
    state().SetViewNumber(v.number);
    void* at = s().CreateSoundAt("bell", 1000, 2000, 10, 100, -7, 0);
    ASSERT_NE(at, nullptr);
    s().PlaySound(at, -1);
    Work();
    EXPECT_EQ(Volume(at), v.level) << v.number;
    s().DeleteSound(at);
  }

  // Moving away: 30 m north and 40 m up within a range of 100 (squared 10000).
  state().SetViewNumber(1);
  void* moving = s().CreateSoundAt("bell", 1030, 2000, 50, 100, 0, 0);
  s().PlaySound(moving, -1);
  Work();
  EXPECT_EQ(Volume(moving), -2500);  // 900 + 1600 of 10000
}

TEST_F(Sounds, SoundsOutOfRangeAreFreedUnlessKept) {
  // 300 m north of the eye with a range of 200, given squared (flag 8).
  void* freed = s().CreateSoundAt("bell", 1300, 2000, 10, 40000, 0, 8);
  void* kept = s().CreateSoundAt("bell", 1300, 2000, 10, 40000, 0, 8 | 4);
  void* inside = s().CreateSoundAt("bell", 1100, 2000, 10, 200, 0, 0);  // squared here
  // East of the eye: the longitude difference counts as metres at the eye.
  void* east = s().CreateSoundAt("bell", 1000, 2000 + 107 * 300, 10, 200, 0, 0);
  for (void* sound : {freed, kept, inside, east}) {
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(s().PlaySound(sound, -1), 0);
  }
  Work();
  EXPECT_EQ(s().PlaySound(freed, -1), -3);
  EXPECT_EQ(s().PlaySound(east, -1), -3);
  EXPECT_EQ(s().PlaySound(kept, -1), 0);
  EXPECT_EQ(Volume(kept), DSBVOLUME_MIN);
  EXPECT_EQ(s().PlaySound(inside, -1), 0);
  EXPECT_EQ(Volume(inside), -2500);  // 10000 of 40000
}

TEST_F(Sounds, ARepeatingSoundRestartsEverySixSoundTicks) {
  void* sound = s().CreateSoundAt("bell", 1000, 2000, 10, 100, 0, 0);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(s().PlaySound(sound, 3), 0);
  auto ticksUntilPlaying = [&] {
    Buffer(sound)->Stop();
    for (int n = 1; n <= 100; ++n) {
      Tick(1);
      if (Playing(sound)) return n;
    }
    return -1;
  };
  ticksUntilPlaying();
  EXPECT_EQ(ticksUntilPlaying(), 18);
  EXPECT_EQ(ticksUntilPlaying(), 18);
}

TEST_F(Sounds, SoundsAtTheViewerAndOnObjects) {
  // At the eye with range 0: the distance value is the eye's height over the aircraft,
  // squared (6 x 6), applied at the next sound tick.
  void* viewer = s().CreateSound("bell", 0, 0, 1);
  ASSERT_NE(viewer, nullptr);
  s().PlaySound(viewer, -1);
  EXPECT_EQ(Volume(viewer), DSBVOLUME_MIN);
  Work();
  EXPECT_EQ(Volume(viewer), -36 * 10000 / 62500);

  // With a range, the simulator's viewer distance word gives the distance value.
  const uint32_t viewerDistance = 50;
  std::memcpy(core.state() + simstate::kViewerDistance, &viewerDistance, 4);
  void* ranged = s().CreateSound("bell", 100, 0, 1);
  s().PlaySound(ranged, -1);
  Work();
  EXPECT_EQ(Volume(ranged), -2500);

  // Moved to the eye again after the eye moved up: the distance value changes.
  state().SetEyePosition(Units(1000), Units(2000), Units(14));
  EXPECT_EQ(s().MoveSoundToEye(viewer), 0);
  Work();
  EXPECT_EQ(Volume(viewer), -100 * 10000 / 62500);

  // A sound on an object record follows the object's position.
  neskcore::ObjectRecord record = {};
  record.pose.position = {Units(1050), Units(2000), Units(14)};
  void* follows = s().CreateSoundAt("bell", 0, 0, 0, 100, 0, 0);
  ASSERT_NE(follows, nullptr);
  s().PlaySound(follows, -1);
  EXPECT_EQ(s().AttachSoundToObject(follows, &record), 0);
  Work();
  EXPECT_EQ(Volume(follows), -2500);
  record.pose.position.latitude = Units(1080);
  Work();
  EXPECT_EQ(Volume(follows), -6400);
  record.pose.position.latitude = Units(1101);  // out of range
  Work();
  EXPECT_EQ(s().PlaySound(follows, -1), -3);

  // A sound at the user aircraft moves with it.
  void* aircraft = s().CreateSoundAt("bell", 0, 0, 0, 100, 0, 2);
  s().PlaySound(aircraft, -1);
  state().SetUserPosition(Units(1030), Units(2000), Units(14));
  Work();
  EXPECT_EQ(Volume(aircraft), -900);
}

// The record a sound follows goes with its module or scenery: the sound stays where the object
// was last seen, plays on and is freed when it leaves its range, as any other sound.
TEST_F(Sounds, ASoundWhoseObjectGoesStaysWhereItWasLastSeen) {
  auto* record = static_cast<neskcore::ObjectRecord*>(
      VirtualAlloc(nullptr, sizeof(neskcore::ObjectRecord), MEM_RESERVE | MEM_COMMIT,
                   PAGE_READWRITE));
  ASSERT_NE(record, nullptr);
  record->pose.position = {Units(1080), Units(2000), Units(10)};
  void* follows = s().CreateSoundAt("bell", 0, 0, 0, 100, 0, 0);
  ASSERT_NE(follows, nullptr);
  s().PlaySound(follows, -1);
  ASSERT_EQ(s().AttachSoundToObject(follows, record), 0);
  Work();
  EXPECT_EQ(Volume(follows), -6400);
  ASSERT_TRUE(rgw::test::MakeGone(record));
  Work();
  Work();
  EXPECT_EQ(Volume(follows), -6400);
  EXPECT_TRUE(Playing(follows));
  state().SetEyePosition(Units(970), Units(2000), Units(10));  // 110 from where it was
  Work();
  EXPECT_EQ(s().PlaySound(follows, -1), -3);
  rgw::test::ReleaseGone(record);
}

TEST_F(Sounds, RegainingTheFocusTogglesThenLevels) {
  void* silent = s().CreateSoundAt("bell", 1300, 2000, 10, 100, 0, 4);  // kept out of range
  void* levelled = s().CreateSoundAt("bell", 1030, 2000, 10, 100, 0, 0);
  for (void* sound : {silent, levelled}) s().PlaySound(sound, -1);
  Work();
  ASSERT_EQ(Volume(levelled), -900);
  ASSERT_EQ(Volume(silent), DSBVOLUME_MIN);

  // The simulator loses the focus, then has it again.
  SendMessageA(core.sim().main_window(), WM_ACTIVATEAPP, 0, 0);
  Tick(1);  // switched on again
  EXPECT_EQ(Volume(levelled), -900);
  Tick(1);  // the first working tick toggles
  EXPECT_EQ(Volume(silent), -9998);
  EXPECT_EQ(Volume(levelled), DSBVOLUME_MIN);
  Tick(1);  // the next applies the distances again
  EXPECT_EQ(Volume(levelled), -900);
  EXPECT_EQ(Volume(silent), DSBVOLUME_MIN);
}

TEST_F(Sounds, DeletingAndShutdownReleaseTheBuffers) {
  void* a = s().CreateSound("bell", 10, 0, 0);
  ASSERT_NE(a, nullptr);
  Buffer(a)->AddRef();
  EXPECT_EQ(s().DeleteSound(a), 1);
  EXPECT_EQ(Buffer(a)->Release(), 0u);  // the core let its reference go

  void* b = s().CreateSound("bell", 10, 0, 2);
  ASSERT_NE(b, nullptr);
  s().PlaySound(b, -1);
  core.sim().Shutdown();
  EXPECT_TRUE(core.sim().trace().Has("callback-", "kind=5"));
  EXPECT_FALSE(core.sim().trace().Has("error")) << core.sim().trace().Dump();
}

}  // namespace
