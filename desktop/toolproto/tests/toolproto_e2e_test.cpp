// End to end: the tools' request layer and cCONF, through the real NeskCli, against the real
// NeskCore, NeskNET and NeskChor in the stand-in simulator, on the window link and over TCP.
// A scenery stream creates the ServiceSettings block with known words and opens the data
// channel. The tool runs on a thread of its own (on the second private desktop for TCP, where
// no core window is seen) while this thread ticks the simulator, so that the tool's reply
// wait and the simulator's message loop both go on.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "block_layouts.h"
#include "block_store.h"
#include "fs2004/scenery_driver.h"
#include "fs2004/scenery_interface.h"
#include "net_functions.h"
#include "net_sim.h"
#include "private_desktop.h"
#include "pumping_thread.h"
#include "recording_panel.h"
#include "service_settings.h"
#include "support/stream_assembler.h"

namespace rgw::toolproto::test {
namespace {

using rgw::fs9::testing::StreamAssembler;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t ChorTag = 0x1954;
constexpr uint16_t SelectBlock = 3;
constexpr uint16_t Fill = 9;
constexpr uint16_t OpenChannel = 22;
constexpr uint8_t CurrentObjectSpace = 3;

enum class Transport { Window, Tcp };

// The words the scenery puts into the block: its own bytes, the timers and the sounds.
struct SceneryWords {
  int16_t own0 = 0x3C3C, own1 = 0x4D4D, own2 = 0x6B6B;
  int16_t timers[ServiceCount][2] = {{45, 500}, {60, 600}, {75, 700}, {90, 800}, {105, 900}};
  // Announcements, De-/Boarding, Jetway Warning inside and outside, Vehicles inside and outside.
  int16_t sounds[SoundWordCount] = {70, 60, 120, 700, 50, 400};
};

// The block as the stream leaves it.
Bytes ExpectedBlock(const SceneryWords& w) {
  ServiceSettingsBlock b{};
  auto fill = [](uint8_t* p, size_t n, int16_t v) {
    for (size_t i = 0; i + 2 <= n; i += 2) std::memcpy(p + i, &v, 2);
  };
  fill(b.scenery0, sizeof b.scenery0, w.own0);
  fill(b.scenery1, sizeof b.scenery1, w.own1);
  fill(b.scenery2, sizeof b.scenery2, w.own2);
  std::memcpy(b.timers, w.timers, sizeof b.timers);
  std::memcpy(b.sounds, w.sounds, sizeof b.sounds);
  const auto* p = reinterpret_cast<const uint8_t*>(&b);
  return Bytes(p, p + sizeof b);
}

// Selects (creating it) the ServiceSettings block, fills it word range by word range as a
// scenery's own data would, and opens the data channel.
std::vector<uint8_t> SettingsStream(const SceneryWords& w) {
  struct Range {
    int16_t offset, value, words;
  };
  std::vector<Range> ranges = {{0, w.own0, 15}, {52, w.own1, 22}, {108, w.own2, 74}};
  for (int i = 0; i < ServiceCount; ++i)
    for (int m = 0; m < 2; ++m)
      ranges.push_back({int16_t(TimersOffset + 4 * i + 2 * m), w.timers[i][m], 1});
  for (int s = 0; s < SoundWordCount; ++s)
    ranges.push_back({int16_t(SoundsOffset + 2 * s), w.sounds[s], 1});

  StreamAssembler a;
  a.Custom(ChorTag, SelectBlock, "key");
  for (size_t i = 0; i < ranges.size(); ++i) a.Custom(ChorTag, Fill, "fill" + std::to_string(i));
  a.CustomAt(ChorTag, OpenChannel).End();
  a.Label("key").I32(ServiceSettingsKey.key0).I32(ServiceSettingsKey.key1);
  a.U16(ServiceSettingsSize).U16(0).I16(0);
  for (size_t i = 0; i < ranges.size(); ++i) {
    a.Label("fill" + std::to_string(i)).U8(CurrentObjectSpace).U8(0);
    a.I16(ranges[i].offset).I16(ranges[i].value).I16(ranges[i].words);
  }
  return a.Build();
}

void PutWordAt(Bytes& b, size_t at, int16_t v) { std::memcpy(b.data() + at, &v, 2); }

class ToolEndToEnd : public testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    // Net/Start = 0: the TCP server starts when the scenery opens the channel.
    sim_ = std::make_unique<nettest::NetSim>(nettest::NetSimOptions{true, 0});
    ASSERT_TRUE(sim_->folder().AddModule(NESKCHOR_DLL, "NeskChor.DLL"));
    ASSERT_TRUE(sim_->Start()) << sim_->sim().trace().Dump();
    sim_->Ticks(2);  // NeskChor's set-up
    std::vector<uint8_t> stream = SettingsStream(words_);
    const auto run = rgw::fs9::SceneryDriver(sim_->sim()).RunScenery(stream.data(), stream.size(), nullptr);
    ASSERT_TRUE(run.ok) << run.error << sim_->sim().trace().Dump();
    ASSERT_EQ(Block(), ExpectedBlock(words_));

    const bool tcp = GetParam() == Transport::Tcp;
    tool_ = std::make_unique<rgw::test::PumpingThread>([tcp] {
      if (tcp) rgw::test::UseSecondPrivateDesktop();
      else rgw::test::UsePrivateDesktop();
    });
  }
  void TearDown() override {
    if (tool_) {
      OnTool([this] {
        conf_.reset();
        net_.reset();  // closes the link on the thread that opened it
      });
    }
    if (sim_ && sim_->sim().started()) {
      sim_->sim().Shutdown();
      EXPECT_FALSE(sim_->sim().trace().Has("error")) << sim_->sim().trace().Dump();
    }
    tool_.reset();
    sim_.reset();
  }

  // Runs `task` on the tool's thread while this thread ticks the simulator.
  void OnTool(std::function<void()> task) {
    tool_->Post(std::move(task));
    ASSERT_TRUE(sim_->TickUntil([this] { return tool_->Idle(); }));
  }
  // The ServiceSettings block as NeskChor holds it (on the simulator's thread).
  Bytes Block() {
    for (const auto* m : sim_->sim().loader().Modules())
      if (lstrcmpiA(m->name.c_str(), "NeskChor.DLL") == 0) {
        using Fn = uint8_t*(RGW_FS9_ENTRY*)(const chor::BlockKey*, uint32_t);
        const chor::BlockKey key{ServiceSettingsKey.key0, ServiceSettingsKey.key1,
                                 uint16_t(ServiceSettingsSize), 0, 0};
        const uint8_t* p = rgw::fs9::LinkageEntry<Fn>(m->linkage, rgw::fs9::ServiceOffset(1))(&key, 0);
        return p ? Bytes(p, p + ServiceSettingsSize) : Bytes();
      }
    return Bytes();
  }
  // On the tool's thread: the layer with its link open, and a bound cCONF.
  void OpenTool(ToolProfile profile, bool requireNonzero) {
    net_ = std::make_unique<NetFunctions>(profile);
    const bool tcp = GetParam() == Transport::Tcp;
    ASSERT_TRUE(tcp ? net_->OpenLink("127.0.0.1", std::to_string(sim_->port())) : net_->OpenLink("", ""))
        << net_->Library().LoadError();
    EXPECT_EQ(net_->LinkState(), tcp ? TcpLink : WindowLink);
    conf_ = std::make_unique<cCONF>(*net_, requireNonzero);
    panel_ = std::make_unique<RecordingPanel>(*conf_);
    conf_->Bind(panel_.get());
  }

  SceneryWords words_;
  std::unique_ptr<nettest::NetSim> sim_;
  std::unique_ptr<rgw::test::PumpingThread> tool_;
  // Used on the tool's thread only.
  std::unique_ptr<NetFunctions> net_;
  std::unique_ptr<cCONF> conf_;
  std::unique_ptr<RecordingPanel> panel_;
};

TEST_P(ToolEndToEnd, ReadsTheVersionAndTheSettingsTheSceneryMade) {
  OnTool([this] {
    OpenTool(RemoteToolProfile, true);
    ASSERT_TRUE(net_->ReadBlock(link::SpaceSystemVars, FSVersionIDOffset, 2, 0, 0, 0));
    ASSERT_EQ(net_->ReplyData().size(), 2u);
    uint16_t version = 0;
    std::memcpy(&version, net_->ReplyData().data(), 2);
    EXPECT_EQ(version, FSVersionFS2004);

    ASSERT_TRUE(conf_->readData());  // the remote tool's rule: every word nonzero
    for (int i = 0; i < ServiceCount; ++i) {
      EXPECT_EQ(conf_->timer[TimerMinimum][i], words_.timers[i][0]) << i;
      EXPECT_EQ(conf_->timer[TimerMaximum][i], words_.timers[i][1]) << i;
    }
    EXPECT_EQ(conf_->sound[SoundInside][SoundAnnouncements], 70);
    EXPECT_EQ(conf_->sound[SoundInside][SoundBoarding], 60);
    EXPECT_EQ(conf_->sound[SoundInside][SoundJetwayWarning], 120);
    EXPECT_EQ(conf_->sound[SoundOutside][SoundJetwayWarning], 700);
    EXPECT_EQ(conf_->sound[SoundInside][SoundVehicles], 50);
    EXPECT_EQ(conf_->sound[SoundOutside][SoundVehicles], 400);
    EXPECT_EQ(conf_->TailPush, 0);

    conf_->FillForm();
    EXPECT_EQ(panel_->tags, (std::vector<std::string>{PanelFilling, PanelReady}));
    EXPECT_EQ((panel_->timers[{4, TimerMaximum}]), 900);
    EXPECT_EQ((panel_->sounds[{SoundJetwayWarning, SoundOutside}]), 700);
    EXPECT_FALSE(panel_->maximumBox);
    EXPECT_FALSE(panel_->tailBox);
  });
  EXPECT_EQ(Block(), ExpectedBlock(words_));  // filling the form wrote nothing
}

TEST_P(ToolEndToEnd, WritesTimersAndSoundsIntoTheBlock) {
  OnTool([this] {
    OpenTool(ConfigToolProfile, false);
    ASSERT_TRUE(conf_->readData());
    conf_->FillForm();
    // Service 2: a minimum of 720 is not below its maximum 700, so the maximum goes to 721.
    panel_->SetTimerSlider(2, TimerMinimum, 720);
    // Vehicles outside and De-/Boarding inside.
    panel_->SetSoundSlider(SoundVehicles, SoundOutside, 850);
    panel_->SetSoundSlider(SoundBoarding, SoundInside, 95);
    EXPECT_EQ(net_->ReplyResult(), link::DataDone);
  });

  Bytes expected = ExpectedBlock(words_);
  PutWordAt(expected, TimersOffset + 4 * 2, 720);
  PutWordAt(expected, TimersOffset + 4 * 2 + 2, 721);
  PutWordAt(expected, SoundsOffset + 2 * 5, 850);
  PutWordAt(expected, SoundsOffset + 2 * 1, 95);
  EXPECT_EQ(Block(), expected);  // the scenery's own bytes are untouched

  // A fresh read by the other tool's rules sees what was written.
  OnTool([this] {
    cCONF again(*net_, true);
    ASSERT_TRUE(again.readData());
    EXPECT_EQ(again.timer[TimerMinimum][2], 720);
    EXPECT_EQ(again.timer[TimerMaximum][2], 721);
    EXPECT_EQ(again.sound[SoundOutside][SoundVehicles], 850);
    EXPECT_EQ(again.sound[SoundInside][SoundBoarding], 95);
    EXPECT_EQ(again.timer[TimerMinimum][0], 45);
  });
}

INSTANTIATE_TEST_SUITE_P(BothTransports, ToolEndToEnd,
                         testing::Values(Transport::Window, Transport::Tcp),
                         [](const auto& info) { return info.param == Transport::Window ? "Window" : "Tcp"; });

}  // namespace
}  // namespace rgw::toolproto::test
