// RGWRemote's windows driven like a user against the simulator-side double, over the window
// link and over TCP: the menu of the RemoteMenu block, the keys sent back, the activation word,
// the connection dialog and the window values in a test registry key, the sound and timer
// dialog, the watchdog's reconnect, and menus whose lengths and texts are hostile.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "block_layouts.h"
#include "common/registry_functions.h"
#include "driver/forms_driver.h"
#include "driver/ui_thread.h"
#include "private_desktop.h"
#include "remote_tool.h"
#include "sim_side_process.h"
#include "temp_folder.h"
#include "wait_until.h"

using namespace std::chrono_literals;

// The menu images below name only the fields that differ from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace rgw::remote {
namespace {

using forms::driver::Driver;
using forms::driver::UiThread;
using toolproto::RemoteMenuHead;
using toolproto::test::Bytes;
using toolproto::test::SimSideProcess;

enum class Transport { Window, Tcp };

std::string TransportName(const testing::TestParamInfo<Transport>& info) {
  return info.param == Transport::Window ? "Window" : "Tcp";
}

// Waits for a condition of the program under test; the cap only guards against a hang.
bool WaitFor(const std::function<bool()>& done) { return rgw::test::WaitUntil(done, 30s, 20ms); }

// A RemoteMenu block image.
constexpr int AutoLength = 1 << 20;  // a text length just long enough for the texts
struct MenuImage {
  int16_t active = 0;
  int16_t counter = 1;
  int m = AutoLength;
  float version = 2.3f;
  std::vector<std::string> texts;
  std::string raw;  // when given: the text bytes from 16 as they stand

  std::string Bytes() const {
    std::string area = raw;
    if (raw.empty())
      for (const auto& t : texts) area += t + '\0';
    RemoteMenuHead head{};
    head.active = active;
    head.changeCounter = counter;
    head.textLength = static_cast<int16_t>(m != AutoLength ? m : static_cast<int>(area.size() / 2 + 1));
    head.requiredVersion = version;
    std::string out(reinterpret_cast<const char*>(&head), sizeof head);
    out += area;
    if (out.size() < 1200) out.resize(1200, '\0');
    return out;
  }
};

const std::vector<std::string> SampleTexts = {"RGW Ground Services <Close window with F10>", "Gate B12",
                                              "Request Deboarding", "Request Catering", "Request Cleaning", "",
                                              "     ", "Request Fuel", "Request Boarding", "", "", "Close Menu"};

// One DataWrite of the log: offset, count and the first data word.
struct Write {
  int16_t offset, n;
  int32_t key0;
  int16_t word;
};

std::vector<Write> Writes(const SimSideProcess& sim, int32_t key0) {
  std::vector<Write> out;
  for (const Bytes& b : sim.DataRequests()) {
    if (b.size() < 22 || b[0] != 5 || b[1] != 0) continue;
    Write w{};
    std::memcpy(&w.offset, b.data() + 4, 2);
    std::memcpy(&w.n, b.data() + 6, 2);
    std::memcpy(&w.key0, b.data() + 8, 4);
    std::memcpy(&w.word, b.data() + 20, 2);
    if (w.key0 == key0) out.push_back(w);
  }
  return out;
}

std::vector<int16_t> KeysSent(const SimSideProcess& sim) {
  std::vector<int16_t> keys;
  for (const Write& w : Writes(sim, toolproto::RemoteMenuKey.key0))
    if (w.offset == 2) keys.push_back(w.word);
  return keys;
}

std::vector<int16_t> ActiveWords(const SimSideProcess& sim) {
  std::vector<int16_t> words;
  for (const Write& w : Writes(sim, toolproto::RemoteMenuKey.key0))
    if (w.offset == 0) words.push_back(w.word);
  return words;
}

// The 12-byte head reads of RemoteMenu: once one more has come in, the refresh before it,
// with its text read and captions, is complete.
int HeadReads(const SimSideProcess& sim) {
  int n = 0;
  for (const Bytes& b : sim.DataRequests()) {
    if (b.size() < 20 || b[0] != 3 || b[1] != 0) continue;
    int32_t offset = 0, length = 0, key0 = 0;
    std::memcpy(&offset, b.data() + 8, 4);
    std::memcpy(&length, b.data() + 12, 4);
    std::memcpy(&key0, b.data() + 16, 4);
    if (key0 == toolproto::RemoteMenuKey.key0 && offset == 0 && length == 12) ++n;
  }
  return n;
}

int Hellos(const SimSideProcess& sim) {
  int n = 0;
  for (const auto& r : sim.Log())
    if (r.bytes.size() >= 4 && r.bytes[0] == 1 && r.bytes[1] == 0 && r.bytes[2] == 0 && r.bytes[3] == 0) ++n;
  return n;
}

class RemoteToolTest : public testing::TestWithParam<Transport> {
 protected:
  RemoteToolTest()
      : ui_([] { rgw::test::UsePrivateDesktop(); }),
        key_("Software\\RGWTest\\RGWRemote-" + std::to_string(GetCurrentProcessId()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name()) {
    for (char& c : key_)
      if (c == '/') c = '_';
  }

  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    DeleteRegKey(HKEY_CURRENT_USER, key_);
  }

  void TearDown() override {
    DestroyTool();
    DeleteRegKey(HKEY_CURRENT_USER, key_);
  }

  bool Tcp() const { return GetParam() == Transport::Tcp; }

  // Unloads and destroys the tool when no link job of it runs (a call that arrived inside one
  // of their waits would destroy the tool under it).
  void DestroyTool() {
    if (!tool_) return;
    EXPECT_TRUE(WaitFor([&] {
      return ui_.Get<bool>([&] {
        if (!tool_->Idle()) return false;
        if (tool_->MAIN.Loaded()) tool_->MAIN.Unload();
        tool_.reset();
        return true;
      });
    }));
  }

  // The double with a menu image (the sample menu when none is given).
  void StartDouble(const MenuImage& menu = {.texts = SampleTexts}, std::vector<std::string> words = {}) {
    const std::string path = folder_ / ("menu" + std::to_string(++menus_) + ".bin");
    ASSERT_TRUE(rgw::test::WriteFileBytes(path, menu.Bytes()));
    words.push_back("--menu-file");
    words.push_back(path);
    if (Tcp()) words.push_back("--no-window");
    sim_ = std::make_unique<SimSideProcess>(words, Tcp());
    ASSERT_TRUE(sim_->ok());
  }

  std::string Port() const { return Tcp() ? sim_->PortText() : "19540"; }

  void WriteConnection(const std::string& hide = "1") {
    ASSERT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_, "RemoteIP", std::string("127.0.0.1"), true), 0);
    ASSERT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_, "RemotePort", Port(), true), 0);
    ASSERT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_, "HideWindow", hide, true), 0);
  }

  void MakeTool() {
    ui_.Invoke([&] {
      tool_ = std::make_unique<RemoteTool>(RemoteOptions{HKEY_CURRENT_USER, key_, false});
    });
  }

  // Starts the tool (its load may open the connection dialog, which the test then drives).
  std::future<void> ShowTool() {
    MakeTool();
    return std::async(std::launch::async, [&] { ui_.Invoke([&] { tool_->MAIN.Show(); }); });
  }

  void StartConnected() {
    ShowTool().get();
    ASSERT_TRUE(WaitForStatus(Tcp() ? "Remote" : "Local"));
  }

  HWND Main() const { return drv_.FindForm("MAIN"); }
  HWND Ctl(const char* name, int index = 0) const { return drv_.Find("MAIN", name, index); }
  bool WaitForStatus(const std::string& text) {
    return WaitFor([&] { return drv_.Caption(Ctl("lbStatus")) == text; });
  }
  // Until the refresh of the first tick after the connect is over.
  bool WaitForFirstRefresh() {
    return WaitFor([&] { return HeadReads(*sim_) >= 2; });
  }
  // Until the main window's unload is over (a call made inside its last waits would see the
  // form still loaded).
  bool WaitForUnloaded() {
    return WaitFor([&] { return ui_.Get<bool>([&] { return tool_->Idle() && !tool_->MAIN.Loaded(); }); });
  }
  bool WaitForKeys(size_t n) {
    return WaitFor([&] { return KeysSent(*sim_).size() >= n; });
  }

  UiThread ui_;
  Driver drv_;
  std::string key_;
  rgw::test::TempFolder folder_;
  int menus_ = 0;
  std::unique_ptr<SimSideProcess> sim_;
  std::unique_ptr<RemoteTool> tool_;
};

TEST_P(RemoteToolTest, ShowsTheMenuAndSendsTheKeys) {
  StartDouble();
  WriteConnection();
  StartConnected();
  ASSERT_TRUE(WaitForFirstRefresh());
  EXPECT_EQ(drv_.Caption(Ctl("tbTop")), "Gate B12");
  EXPECT_EQ(drv_.Caption(Main()), "RGWRemote  2.3");
  EXPECT_EQ(drv_.ForeColor(Ctl("lbStatus")), Green);
  EXPECT_EQ(drv_.Caption(Ctl("tbHeader")), "RGW Ground Services ");
  EXPECT_TRUE(drv_.Shown(Ctl("pbox", 1)));
  EXPECT_FALSE(drv_.Shown(Ctl("lberror")));
  const char* lines[KeyCount] = {"Request Deboarding", "Request Catering", "Request Cleaning", nullptr, nullptr,
                                 "Request Fuel", "Request Boarding", nullptr, nullptr, "Close Menu"};
  for (int i = 0; i < KeyCount; ++i) {
    EXPECT_EQ(drv_.Shown(Ctl("btnkey", i)), lines[i] != nullptr) << i;
    EXPECT_EQ(drv_.Shown(Ctl("tbKey", i)), lines[i] != nullptr) << i;
    if (lines[i]) {
      EXPECT_EQ(drv_.Caption(Ctl("tbKey", i)), lines[i]) << i;
    }
  }
  EXPECT_TRUE(drv_.Enabled(Ctl("btnCont", 4)));  // the settings block was read
  // Remote control on, the product's own window hidden: 3, written once.
  EXPECT_EQ(ActiveWords(*sim_), (std::vector<int16_t>{3}));

  // F1, F10 (a system key for Windows), a click on F2's label; Shift+F1, Ctrl+F3 and F5 (its
  // line is blanks only) send nothing.
  ASSERT_TRUE(drv_.KeyDown(Main(), VK_F1));
  ASSERT_TRUE(drv_.KeyDown(Main(), VK_F1, 1));
  ASSERT_TRUE(drv_.KeyDown(Main(), VK_F3, 2));
  ASSERT_TRUE(drv_.KeyDown(Main(), VK_F5));
  ASSERT_TRUE(drv_.KeyDown(Main(), VK_F10));
  ASSERT_TRUE(drv_.Click(Ctl("btnkey", 1)));
  ASSERT_TRUE(WaitForKeys(3)) << KeysSent(*sim_).size() << " status " << drv_.Caption(Ctl("StatusBar"));
  EXPECT_EQ(KeysSent(*sim_), (std::vector<int16_t>{1, 10, 2}));
  for (const Write& w : Writes(*sim_, toolproto::RemoteMenuKey.key0)) EXPECT_EQ(w.n, 2);

  // At the end remote control is switched off, then the window values are stored.
  ASSERT_TRUE(drv_.Close(Main()));
  ASSERT_TRUE(WaitFor([&] { return ActiveWords(*sim_).size() == 2; }));
  EXPECT_EQ(ActiveWords(*sim_).back(), 0);
  ASSERT_TRUE(WaitForUnloaded());
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "wFactor"), RegistryValue(int32_t{10}));
  EXPECT_TRUE(std::holds_alternative<int32_t>(ReadRegistry(HKEY_CURRENT_USER, key_, "Left")));
}

TEST_P(RemoteToolTest, WatchdogReconnectsOnceTheSimulatorIsBack) {
  StartDouble();
  WriteConnection();
  StartConnected();
  ASSERT_TRUE(WaitFor([&] { return drv_.Caption(Ctl("tbTop")) == "Gate B12"; }));
  sim_.reset();  // the simulator goes away
  ASSERT_TRUE(WaitForStatus("Disconnected"));
  ASSERT_TRUE(WaitFor([&] { return drv_.Shown(Ctl("lberror")); }));
  EXPECT_EQ(drv_.Caption(Ctl("lberror")), NoConnectionText);
  EXPECT_FALSE(drv_.Shown(Ctl("pbox", 1)));
  EXPECT_FALSE(drv_.Enabled(Ctl("btnCont", 4)));
  EXPECT_EQ(ui_.Get<int>([&] { return tool_->Watchdog().Interval(); }), RetryIntervalMs);

  // It comes back (for TCP on a new free port, which the test hands to the tool); the next
  // tick connects once, writes the active word again and shows the menu.
  StartDouble({.texts = {"Back", "Gate C1", "Request Pushback"}});
  ui_.Invoke([&] {
    tool_->ConfigPort = Port();
    tool_->TimerALL();
  });
  ASSERT_TRUE(WaitForStatus(Tcp() ? "Remote" : "Local"));
  ASSERT_TRUE(WaitFor([&] { return drv_.Caption(Ctl("tbTop")) == "Gate C1"; }));
  EXPECT_EQ(ui_.Get<int>([&] { return tool_->Watchdog().Interval(); }), WatchdogIntervalMs);
  EXPECT_EQ(drv_.Caption(Ctl("tbKey", 0)), "Request Pushback");
  EXPECT_FALSE(drv_.Shown(Ctl("btnkey", 1)));
  EXPECT_EQ(ActiveWords(*sim_), (std::vector<int16_t>{3}));
  // Ticks that arrive while a tick waits do not connect again.
  ui_.Invoke([&] { for (int i = 0; i < 3; ++i) tool_->TimerALL(); });
  EXPECT_EQ(Hellos(*sim_), 1);
}

INSTANTIATE_TEST_SUITE_P(BothTransports, RemoteToolTest, testing::Values(Transport::Window, Transport::Tcp),
                         TransportName);

// The connection dialog, the window values and the sound and timer dialog, over TCP.
class RemoteDialogTest : public RemoteToolTest {};

TEST_P(RemoteDialogTest, ConnectionDialogAtFirstStartStoresTheSettings) {
  StartDouble();
  std::future<void> shown = ShowTool();  // no settings yet: the dialog comes first
  HWND setting = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (setting = drv_.FindForm("Setting")) && drv_.Shown(setting); }));
  EXPECT_EQ(drv_.Caption(setting), "Setup RGWRemote");
  HWND ip = drv_.FindControl(setting, "tbIP"), port = drv_.FindControl(setting, "tbPort");
  EXPECT_EQ(drv_.Caption(ip), "");
  EXPECT_EQ(drv_.Caption(port), "19540");
  EXPECT_EQ(drv_.Value(drv_.FindControl(setting, "cbRGWWindow")), 1);
  ASSERT_TRUE(drv_.SetText(ip, "1a27,.0.0 .1"));  // letters, a comma and a blank are dropped
  EXPECT_EQ(drv_.Caption(ip), "127.0.0.1");
  ASSERT_TRUE(drv_.SetText(port, Port() + "x."));
  EXPECT_EQ(drv_.Caption(port), Port());
  ASSERT_TRUE(drv_.Click(drv_.FindControl(setting, "cbRGWWindow")));  // hide cleared
  ASSERT_TRUE(drv_.Click(drv_.FindControl(setting, "btnSaveConfig")));
  shown.get();
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "RemoteIP"), RegistryValue(std::string("127.0.0.1")));
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "RemotePort"), RegistryValue(Port()));
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "HideWindow"), RegistryValue(std::string("0")));
  ASSERT_TRUE(WaitForStatus("Remote"));
  ASSERT_TRUE(WaitFor([&] { return !ActiveWords(*sim_).empty(); }));
  EXPECT_EQ(ActiveWords(*sim_).front(), 1);  // on, the product's window left shown

  // A second start reads them back and asks nothing.
  ASSERT_TRUE(drv_.Close(Main()));
  ASSERT_TRUE(WaitForUnloaded());
  DestroyTool();
  StartConnected();
  EXPECT_EQ(ui_.Get<std::string>([&] { return tool_->ConfigIP; }), "127.0.0.1");
  EXPECT_EQ(ui_.Get<int>([&] { return tool_->ConfigHide; }), 0);
  EXPECT_EQ(drv_.FindForm("Setting"), nullptr);
}

TEST_P(RemoteDialogTest, ScaleFromTheRegistryAndTheScaleButtons) {
  StartDouble();
  WriteConnection();
  ASSERT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_, "wFactor", int32_t{15}, false), 0);
  StartConnected();
  EXPECT_FLOAT_EQ(ui_.Get<float>([&] { return tool_->WFaktor; }), 1.5f);
  const int width = ui_.Get<int>([&] { return tool_->MAIN("tbKey", 3).GetBounds().width; });
  EXPECT_EQ(width, static_cast<int>(std::lround((5772 - 700) * 1.5)));
  ASSERT_TRUE(drv_.Click(Ctl("btnCont", 1)));  // smaller
  EXPECT_FLOAT_EQ(ui_.Get<float>([&] { return tool_->WFaktor; }), 1.4f);
  ASSERT_TRUE(drv_.Click(Ctl("btnCont", 0)));  // back to 1
  ASSERT_TRUE(drv_.Click(Ctl("btnCont", 1)));  // not below 1
  EXPECT_FLOAT_EQ(ui_.Get<float>([&] { return tool_->WFaktor; }), 1.0f);
  // At the screen's right edge the window cannot grow.
  ui_.Invoke([&] {
    forms::Bounds b = tool_->MAIN.GetBounds();
    b.left = forms::ScreenWidthTwips() - b.width;
    tool_->MAIN.SetBounds(b);
  });
  ASSERT_TRUE(drv_.Click(Ctl("btnCont", 2)));
  EXPECT_FLOAT_EQ(ui_.Get<float>([&] { return tool_->WFaktor; }), 1.0f);
  ASSERT_TRUE(drv_.Close(Main()));
  ASSERT_TRUE(WaitForUnloaded());
  EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, key_, "wFactor"), RegistryValue(int32_t{10}));
}

TEST_P(RemoteDialogTest, SoundAndTimerDialogEditsAndSavesTheSettings) {
  StartDouble({.texts = SampleTexts}, {"--answer-save"});
  WriteConnection();
  StartConnected();
  ASSERT_TRUE(WaitFor([&] { return drv_.Enabled(Ctl("btnCont", 4)); }));
  // The watchdog idles from here (no address), so that only the dialog's requests run.
  ASSERT_TRUE(WaitFor([&] {
    return ui_.Get<bool>([&] {
      if (!tool_->Idle()) return false;
      tool_->ConfigIP.clear();
      return true;
    });
  }));
  ASSERT_TRUE(drv_.Click(Ctl("btnCont", 4)));
  HWND config = drv_.FindForm("CONFIG");
  ASSERT_TRUE(config && drv_.Shown(config));
  auto c = [&](const char* name, int index = 0) { return drv_.FindControl(config, name, index); };
  // The double's values: timers 60 + 30i / 600 + 60i, announcements at maximum, vehicles
  // inside 150 limited to its slider's 100.
  for (int i = 0; i < toolproto::ServiceCount; ++i) {
    EXPECT_EQ(drv_.Value(c("sbTMin", i)), 60 + 30 * i);
    EXPECT_EQ(drv_.Value(c("sbTMax", i)), 600 + 60 * i);
  }
  EXPECT_EQ(drv_.Caption(c("lbTMin", 1)), "1:30");
  EXPECT_EQ(drv_.Value(c("cbMaxAnS")), 1);
  EXPECT_FALSE(drv_.Enabled(c("sbSoundI", 0)));
  EXPECT_EQ(drv_.Value(c("sbSoundI", 1)), 80);
  EXPECT_EQ(drv_.Value(c("sbSoundO", 2)), 900);
  EXPECT_EQ(drv_.Value(c("sbSoundI", 3)), 100);
  const size_t before = Writes(*sim_, toolproto::ServiceSettingsKey.key0).size();
  EXPECT_EQ(before, 0u);  // filling sends nothing

  ASSERT_TRUE(drv_.ScrollTo(c("sbTMin", 0), 75));
  EXPECT_EQ(drv_.Caption(c("lbTMin", 0)), "1:15");
  ASSERT_TRUE(drv_.Click(c("cbMaxAnS")));  // cleared: the announcements at 100
  EXPECT_EQ(drv_.Value(c("sbSoundI", 0)), 100);
  EXPECT_TRUE(drv_.Enabled(c("sbSoundI", 0)));
  std::vector<Write> writes = Writes(*sim_, toolproto::ServiceSettingsKey.key0);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].offset, toolproto::TimersOffset);
  EXPECT_EQ(writes[0].n, 20);
  EXPECT_EQ(writes[0].word, 75);
  EXPECT_EQ(writes[1].offset, toolproto::SoundsOffset);
  EXPECT_EQ(writes[1].n, 12);
  EXPECT_EQ(writes[1].word, 100);

  ASSERT_TRUE(drv_.Click(c("btnclose", 1)));  // Save Config: the scenery answers
  ASSERT_TRUE(WaitFor([&] { return drv_.Caption(c("soundinfo")) == "Save successfull"; }));
  EXPECT_EQ(drv_.ForeColor(c("soundinfo")), RGB(0, 192, 0));
  const std::vector<Write> commands = Writes(*sim_, toolproto::ServiceCommandKey.key0);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].offset, 6);
  EXPECT_EQ(commands[0].word, -200);
  ASSERT_TRUE(drv_.Click(c("btnclose", 0)));
  EXPECT_EQ(drv_.FindForm("CONFIG"), nullptr);
}

// Menus the scenery could send, and what the tool shows of them.
TEST_P(RemoteDialogTest, MenusOfEveryShapeAreShownWithinTheirBounds) {
  struct Case {
    const char* what;
    MenuImage menu;
    bool panelShown;
    std::string header, errorText;
    int keysShown;
  };
  std::string beyond;  // the texts run past the 512 bytes a reply carries
  for (int i = 0; i < 12; ++i) beyond += std::string(i == 0 ? "Head" : "line" + std::to_string(i)) + std::string(60, 'x') + '\0';
  const Case cases[] = {
      {"version 2.31 is too new", {.version = 2.31f, .texts = SampleTexts}, false, "",
       "RGWRemote Version to old:\n- Update RGWRemote to Version 2.31", 0},
      {"menu not ready", {.version = 0.0f, .texts = SampleTexts}, false, "", NoConnectionText, 0},
      {"counter 0: texts never read", {.counter = 0, .texts = SampleTexts}, true, "", "", 10},
      {"huge length, no NUL", {.m = 32767, .raw = std::string(1000, 'A')}, true, std::string(255, 'A'), "", 0},
      {"negative length", {.m = -300, .texts = SampleTexts}, true, "", "", 0},
      {"texts past 512 bytes", {.m = 1000, .raw = beyond}, true, "Head" + std::string(60, 'x'), "", 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    StartDouble(k.menu);
    WriteConnection();
    StartConnected();
    ASSERT_TRUE(WaitForFirstRefresh());
    EXPECT_EQ(drv_.Shown(Ctl("pbox", 1)), k.panelShown);
    if (!k.panelShown) {
      EXPECT_EQ(drv_.Caption(Ctl("lberror")), k.errorText);
    } else {
      EXPECT_EQ(drv_.Caption(Ctl("tbHeader")), k.header);
      int shown = 0;
      for (int i = 0; i < KeyCount; ++i) shown += drv_.Shown(Ctl("btnkey", i)) ? 1 : 0;
      EXPECT_EQ(shown, k.keysShown);
    }
    DestroyTool();
    sim_.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Tcp, RemoteDialogTest, testing::Values(Transport::Tcp), TransportName);

}  // namespace
}  // namespace rgw::remote
