// cCONF against the double's ServiceSettings block, with a recording panel that behaves as
// the forms' controls do: sliders keep to their ranges and a moved slider raises its change
// event into cCONF.
#include <gtest/gtest.h>

#include <tuple>

#include "block_layouts.h"
#include "layer_fixture.h"
#include "recording_panel.h"
#include "service_settings.h"

namespace rgw::toolproto::test {
namespace {

// The channel-1 writes of the log: offset, count and data bytes.
struct Write {
  uint16_t offset;
  Bytes data;
  bool operator==(const Write&) const = default;
};
std::vector<Write> SettingsWrites(const SimSideProcess& sim) {
  std::vector<Write> out;
  for (const auto& m : sim.DataRequests()) {
    if (m[0] != 5 || m.size() < 20) continue;
    int32_t key0 = 0;
    std::memcpy(&key0, m.data() + 8, 4);
    if (key0 != ServiceSettingsKey.key0) continue;
    out.push_back({static_cast<uint16_t>(m[4] | m[5] << 8), Bytes(m.begin() + 20, m.end())});
  }
  return out;
}

class ServiceSettingsTest : public TransportTest {};

TEST_P(ServiceSettingsTest, ReadFillAndWriteTheChangedPart) {
  LinkToDouble link(GetParam(), {}, ConfigToolProfile);
  ASSERT_TRUE(link.sim().ok());
  ASSERT_TRUE(link.Open());
  cCONF conf(link.net(), false);
  RecordingPanel panel(conf);
  conf.Bind(&panel);
  ASSERT_TRUE(conf.readData());
  for (int i = 0; i < ServiceCount; ++i) {
    EXPECT_EQ(conf.timer[TimerMinimum][i], 60 + 30 * i);
    EXPECT_EQ(conf.timer[TimerMaximum][i], 600 + 60 * i);
  }
  EXPECT_EQ(conf.sound[SoundInside][SoundAnnouncements], -1);
  EXPECT_EQ(conf.sound[SoundInside][SoundBoarding], 80);
  EXPECT_EQ(conf.sound[SoundInside][SoundJetwayWarning], 150);
  EXPECT_EQ(conf.sound[SoundOutside][SoundJetwayWarning], 900);
  EXPECT_EQ(conf.sound[SoundInside][SoundVehicles], 150);
  EXPECT_EQ(conf.sound[SoundOutside][SoundVehicles], 500);

  conf.FillForm();
  EXPECT_EQ(panel.tags, (std::vector<std::string>{PanelFilling, PanelReady}));
  EXPECT_EQ((panel.timers[{3, TimerMaximum}]), 780);
  EXPECT_TRUE(panel.maximumBox);
  EXPECT_EQ((panel.sounds[{SoundAnnouncements, SoundInside}]), 100);
  EXPECT_FALSE((panel.enabledSound[{SoundAnnouncements, SoundInside}]));
  // Vehicles inside 150 is beyond its slider (1..100): shown and kept as 100.
  EXPECT_EQ((panel.sounds[{SoundVehicles, SoundInside}]), 100);
  EXPECT_EQ(conf.sound[SoundInside][SoundVehicles], 100);
  EXPECT_EQ(conf.sound[SoundInside][SoundAnnouncements], -1);
  EXPECT_TRUE(SettingsWrites(link.sim()).empty());  // filling sends nothing

  // A sound change sends the six sound words at 96; the tail box 2 bytes at 30.
  panel.SetSoundSlider(SoundBoarding, SoundInside, 90);
  panel.SetTailBox(true);
  const std::vector<Write> expected = {
      {96, Hex("ffff 5a00 9600 8403 6400 f401")},
      {30, Hex("0100")},
  };
  EXPECT_EQ(SettingsWrites(link.sim()), expected);

  // The block now holds what was sent, and its scenery bytes are untouched.
  ASSERT_TRUE(link.net().ReadBlock(1, 0, 256, ServiceSettingsKey.key0, ServiceSettingsKey.key1, 0));
  const auto block = link.net().ReplyData();
  EXPECT_EQ(Word(block, TailPushOffset), 1);
  EXPECT_EQ(Word(block, SoundsOffset + 2), 90);
  EXPECT_EQ(Word(block, SoundsOffset + 8), 100);
  EXPECT_EQ(block[0], 0xEE);
  EXPECT_EQ(block[ServiceSettingsUsedEnd], 0xEE);

  // A new class and panel show the tail box ticked.
  cCONF again(link.net(), false);
  RecordingPanel shown(again);
  again.Bind(&shown);
  ASSERT_TRUE(again.readData());
  again.FillForm();
  EXPECT_TRUE(shown.tailBox);
  EXPECT_EQ(SettingsWrites(link.sim()).size(), 2u);  // the filling sent nothing
}

TEST_P(ServiceSettingsTest, TimerRulesMoveTheOtherSlider) {
  LinkToDouble link(GetParam(), {});
  ASSERT_TRUE(link.sim().ok());
  ASSERT_TRUE(link.Open());
  cCONF conf(link.net(), true);
  RecordingPanel panel(conf);
  conf.Bind(&panel);
  ASSERT_TRUE(conf.readData());
  conf.FillForm();
  panel.moves.clear();

  // Service 2: minimum 90 first, then a maximum of 60, not above it: the minimum goes to 59.
  panel.SetTimerSlider(2, TimerMinimum, 90);
  panel.SetTimerSlider(2, TimerMaximum, 60);
  EXPECT_EQ(panel.moves, (std::vector<std::tuple<int, int, int>>{{2, 0, 90}, {2, 1, 60}, {2, 0, 59}}));
  EXPECT_EQ(conf.timer[TimerMinimum][2], 59);
  EXPECT_EQ(conf.timer[TimerMaximum][2], 60);
  // A minimum at or above the maximum moves the maximum to the minimum + 1.
  panel.SetTimerSlider(0, TimerMinimum, 1000);
  EXPECT_EQ(conf.timer[TimerMaximum][0], 1001);

  const auto writes = SettingsWrites(link.sim());
  ASSERT_FALSE(writes.empty());
  for (const auto& w : writes) {
    EXPECT_EQ(w.offset, TimersOffset);
    EXPECT_EQ(w.data.size(), 20u);
  }
  // The maximum's own send, after the minimum's, carries the pair 59, 60.
  EXPECT_EQ(Word(writes[writes.size() - 3].data, 8), 59);
  EXPECT_EQ(Word(writes[writes.size() - 3].data, 10), 60);
  EXPECT_EQ(Word(writes.back().data, 0), 1000);
  EXPECT_EQ(Word(writes.back().data, 2), 1001);

  ASSERT_TRUE(link.net().ReadBlock(1, TimersOffset, 20, ServiceSettingsKey.key0, ServiceSettingsKey.key1, 0));
  EXPECT_EQ(Word(link.net().ReplyData(), 0), 1000);
  EXPECT_EQ(Word(link.net().ReplyData(), 2), 1001);
  EXPECT_EQ(Word(link.net().ReplyData(), 8), 59);
  EXPECT_EQ(Word(link.net().ReplyData(), 10), 60);
}

TEST_P(ServiceSettingsTest, FillingFlagAndLinkDecideWhatIsSent) {
  LinkToDouble link(GetParam(), {"--refuse", "5"});
  ASSERT_TRUE(link.sim().ok());
  ASSERT_TRUE(link.Open());
  cCONF conf(link.net(), true);
  RecordingPanel panel(conf);
  conf.Bind(&panel);
  ASSERT_TRUE(conf.readData());

  panel.tag = PanelFilling;
  conf.soundVol(SoundBoarding, SoundInside, 55);
  EXPECT_EQ(conf.sound[SoundInside][SoundBoarding], 80);  // unchanged
  EXPECT_TRUE(conf.sendData(PartSounds));                 // success, nothing sent
  conf.TimerSet(1, TimerMinimum, 300);
  conf.PushText(true);
  EXPECT_EQ(conf.TailPush, 0);
  EXPECT_TRUE(SettingsWrites(link.sim()).empty());

  panel.tag = PanelReady;
  EXPECT_TRUE(conf.sendData(7));  // no such part: nothing to send
  EXPECT_FALSE(conf.sendData(PartTimers));  // the double refuses writes
  EXPECT_EQ(SettingsWrites(link.sim()).size(), 1u);

  link.net().CloseLink();
  EXPECT_FALSE(conf.sendData(PartSounds));
  panel.tag = PanelFilling;
  EXPECT_FALSE(conf.sendData(PartSounds));  // without a link false, filling or not
  EXPECT_FALSE(conf.readData());
}

TEST_P(ServiceSettingsTest, ZeroTimersTakenByTheConfigurationToolOnly) {
  LinkToDouble link(GetParam(), {"--zero-timers"});
  ASSERT_TRUE(link.sim().ok());
  ASSERT_TRUE(link.Open());
  cCONF config(link.net(), false);
  cCONF remote(link.net(), true);
  EXPECT_TRUE(config.readData());
  EXPECT_FALSE(remote.readData());
  EXPECT_EQ(config.timer[TimerMaximum][4], 0);
}

TEST_P(ServiceSettingsTest, NoBlockNoSettings) {
  LinkToDouble link(GetParam(), {"--no-scenery-blocks"});
  ASSERT_TRUE(link.sim().ok());
  ASSERT_TRUE(link.Open());
  cCONF conf(link.net(), false);
  EXPECT_FALSE(conf.readData());
  EXPECT_FALSE(conf.sendData(PartSounds));
}

INSTANTIATE_TEST_SUITE_P(Transports, ServiceSettingsTest, testing::Values(Transport::Window, Transport::Tcp),
                         TransportName);

}  // namespace
}  // namespace rgw::toolproto::test
