// RGWRemote end to end, with the real modules: fs2004sim.exe with NeskCore, NeskChor and
// NeskNET in a sample simulator folder, on an airport whose scenery stream plays the product's
// side of the RemoteMenu block: it writes the menu once, and when it finds key 1 in the block
// it answers with a new top line and a new change count and clears the key. The tool's real
// windows, driven like a user, must show the menu, send the key and show the answer, on the
// window link and over TCP.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "block_layouts.h"
#include "common/registry_functions.h"
#include "driver/forms_driver.h"
#include "driver/ui_thread.h"
#include "remote_tool.h"
#include "sample_folder.h"
#include "sim_process.h"
#include "wait_until.h"

using namespace std::chrono_literals;

namespace rgw::remote {
namespace {

using demo::SessionDesktop;
using demo::SimProcess;
using forms::driver::Driver;
using forms::driver::UiThread;
using toolproto::RemoteMenuHead;
using toolproto::RemoteMenuKey;

enum class Transport { Window, Tcp };

bool WaitFor(const std::function<bool()>& done) { return rgw::test::WaitUntil(done, 30s, 20ms); }

const std::vector<std::string> MenuTexts = {"RGW Ground Services <Close window with F10>", "Gate B12",
                                            "Request Deboarding", "Request Catering", "", "", "", "", "",
                                            "", "", "Close Menu"};
constexpr char AnsweredTop[] = "Deboard!";  // as long as "Gate B12": written over it in place
constexpr int BlockSize = 1200;

// The menu block as the scenery writes it: the head without the two words the tool writes
// (active at 0, key at 2), then the texts.
std::string MenuImage() {
  std::string area;
  for (const auto& t : MenuTexts) area += t + '\0';
  RemoteMenuHead head{};
  head.changeCounter = 1;
  head.textLength = static_cast<int16_t>(area.size() / 2 + 1);
  head.requiredVersion = 2.3f;
  std::string image(reinterpret_cast<const char*>(&head), sizeof head);
  image += area;
  if (image.size() % 2) image += '\0';
  return image;
}

// A scenario file of the stand-in simulator: the user aircraft and a stream of NeskChor
// commands with their records. Every fill writes one word of the RemoteMenu block.
class AirportWriter {
 public:
  // Fill records for the words of `bytes` placed at `offset` (even) of the block.
  void FillWords(int offset, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); i += 2) {
      uint16_t word = static_cast<uint8_t>(bytes[i]);
      if (i + 1 < bytes.size()) word |= static_cast<uint16_t>(static_cast<uint8_t>(bytes[i + 1]) << 8);
      Fill(offset + static_cast<int>(i), static_cast<int16_t>(word));
    }
  }
  void Fill(int offset, int16_t value) {
    const std::string label = "f" + std::to_string(records_++);
    commands_ << "custom 9 " << label << "\n";
    records_text_ << "label " << label << "\nu8 1\nu8 0\ni16 " << offset << "\ni16 " << value
                  << "\ni16 1\nrel16 menu_key " << label << "\n";
  }
  // Runs the commands up to the matching EndIf only when the block word at offset equals value.
  void IfWordIs(int offset, int16_t value) {
    const std::string label = "t" + std::to_string(records_++);
    const std::string after = "after_" + label;
    open_.push_back(after);
    commands_ << "custom 7 " << label << "\n";
    records_text_ << "label " << label << "\nrel16 " << after << " " << label << "\nu8 4\nu8 1\ni16 "
                  << offset << "\ni16 " << value << "\ni16 0\nrel16 menu_key " << label << "\n";
  }
  void EndIf() {
    commands_ << "label " << open_.back() << "\n";
    open_.pop_back();
  }
  std::string Text(const demo::SampleFolder& folder) const {
    std::ostringstream out;
    out << "aircraft \"" << folder.aircraft << "\" \"" << folder.aircraftTitle << "\"\nevery 2\n"
        << "custom 22\n"  // the data channel
        << commands_.str() << "end\n"
        << records_text_.str() << "label menu_key\nkey " << RemoteMenuKey.key0 << " " << RemoteMenuKey.key1
        << " " << BlockSize << "\n";
    return out.str();
  }

 private:
  std::ostringstream commands_, records_text_;
  std::vector<std::string> open_;
  int records_ = 0;
};

std::string RemoteAirport(const demo::SampleFolder& folder) {
  const std::string image = MenuImage();
  AirportWriter w;
  w.IfWordIs(offsetof(RemoteMenuHead, changeCounter), 0);  // the menu, once
  w.FillWords(offsetof(RemoteMenuHead, changeCounter), image.substr(offsetof(RemoteMenuHead, changeCounter)));
  w.EndIf();
  w.IfWordIs(offsetof(RemoteMenuHead, key), 1);  // the answer to key 1
  const size_t top = sizeof(RemoteMenuHead) + MenuTexts[0].size() + 1;
  w.FillWords(static_cast<int>(top), AnsweredTop);
  w.Fill(offsetof(RemoteMenuHead, changeCounter), 2);
  w.Fill(offsetof(RemoteMenuHead, key), 0);
  w.EndIf();
  return w.Text(folder);
}

class RemoteEndToEnd : public testing::TestWithParam<Transport> {
 protected:
  RemoteEndToEnd()
      : id_(std::to_string(GetCurrentProcessId()) + "-" + (GetParam() == Transport::Tcp ? "tcp" : "window")),
        simDesktop_("remote-sim-" + id_),
        tcpDesktop_("remote-tcp-" + id_),
        key_("Software\\RGWTest\\RGWRemote-e2e-" + id_) {}

  HDESK ToolDesktop() const {
    return GetParam() == Transport::Tcp ? tcpDesktop_.handle() : simDesktop_.handle();
  }

  void SetUp() override {
    ASSERT_TRUE(simDesktop_.ok() && tcpDesktop_.ok());
    // The driver finds the tool's windows from this thread: it sits on the tool's desktop.
    ASSERT_TRUE(SetThreadDesktop(ToolDesktop()));
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    root_ = std::string(temp) + "rgw-remote-e2e-" + id_;
    demo::SampleSources sources{demo::SampleSources::BuildDirOfProgram(), ""};
    sources.testdataDir = demo::SampleSources::Native(RGW_TESTDATA_DIR);
    std::vector<std::string> missing;
    std::string error;
    ASSERT_TRUE(demo::LayOutSampleFolder(sources, root_ + "\\FS9", demo::FreeLoopbackPort(), folder_,
                                         missing, error))
        << error << (missing.empty() ? "" : " missing " + missing.front());
    const std::string airport = folder_.path + "\\Scenery\\remote-airport.scn";
    std::ofstream(airport, std::ios::binary) << RemoteAirport(folder_);
    DWORD startError = 0;
    ASSERT_TRUE(sim_.Start(sources.buildDir + "\\bin\\fs2004sim.exe",
                           "--sim \"" + folder_.path + "\" --scenario \"" + airport + "\" --trace \"" +
                               folder_.tracePath + "\"",
                           simDesktop_.fullName(), &startError))
        << startError;
    ASSERT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_, "RemoteIP", std::string("127.0.0.1"), true), 0);
    ASSERT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_, "RemotePort", std::to_string(folder_.port), true), 0);
    ASSERT_EQ(WriteRegistry(HKEY_CURRENT_USER, key_, "HideWindow", std::string("0"), true), 0);
    HDESK desk = ToolDesktop();
    ui_ = std::make_unique<UiThread>([desk] { SetThreadDesktop(desk); });
  }

  void TearDown() override {
    if (ui_ && tool_) {
      EXPECT_TRUE(WaitFor([&] {
        return ui_->Get<bool>([&] {
          if (!tool_->Idle()) return false;
          if (tool_->MAIN.Loaded()) tool_->MAIN.Unload();
          tool_.reset();
          return true;
        });
      }));
    }
    ui_.reset();
    if (sim_.Running()) {
      bool closed = false;
      simDesktop_.RunOn([&] { closed = sim_.RequestClose(); });
      DWORD code = 1;
      if (!closed || !sim_.Wait(20000, &code)) sim_.Kill();
      EXPECT_EQ(code, 0u);
    }
    const std::string trace = demo::ReadFileText(folder_.tracePath);
    if (HasFailure()) std::printf("simulator trace:\n%s\n", trace.c_str());
    DeleteRegKey(HKEY_CURRENT_USER, key_);
    demo::RemoveFolder(root_);
  }

  HWND Ctl(const char* name, int index = 0) const { return drv_.Find("MAIN", name, index); }

  std::string id_;
  SessionDesktop simDesktop_, tcpDesktop_;
  std::string key_;
  std::string root_;
  demo::SampleFolder folder_;
  SimProcess sim_;
  std::unique_ptr<UiThread> ui_;
  std::unique_ptr<RemoteTool> tool_;
  Driver drv_;
};

TEST_P(RemoteEndToEnd, ShowsTheSceneryMenuAndItsAnswerToAKey) {
  ui_->Invoke([&] { tool_ = std::make_unique<RemoteTool>(RemoteOptions{HKEY_CURRENT_USER, key_, false}); });
  auto shown = std::async(std::launch::async, [&] { ui_->Invoke([&] { tool_->MAIN.Show(); }); });
  shown.get();
  const char* status = GetParam() == Transport::Tcp ? "Remote" : "Local";
  ASSERT_TRUE(WaitFor([&] { return drv_.Caption(Ctl("lbStatus")) == status; }))
      << "status " << drv_.Caption(Ctl("lbStatus")) << ", bar " << drv_.Caption(Ctl("StatusBar"));
  ASSERT_TRUE(WaitFor([&] { return drv_.Caption(Ctl("tbTop")) == "Gate B12"; }))
      << "top line " << drv_.Caption(Ctl("tbTop"));
  EXPECT_EQ(drv_.Caption(Ctl("tbHeader")), "RGW Ground Services ");
  EXPECT_EQ(drv_.Caption(Ctl("tbKey", 0)), "Request Deboarding");
  EXPECT_EQ(drv_.Caption(Ctl("tbKey", 1)), "Request Catering");
  EXPECT_TRUE(drv_.Shown(Ctl("btnkey", 9)));
  EXPECT_FALSE(drv_.Shown(Ctl("btnkey", 2)));

  ASSERT_TRUE(drv_.Click(Ctl("btnkey", 0)));  // key 1: the scenery answers
  EXPECT_TRUE(WaitFor([&] { return drv_.Caption(Ctl("tbTop")) == AnsweredTop; }))
      << "top line " << drv_.Caption(Ctl("tbTop"));
  EXPECT_EQ(drv_.Caption(Ctl("tbKey", 0)), "Request Deboarding");
}

INSTANTIATE_TEST_SUITE_P(Links, RemoteEndToEnd, testing::Values(Transport::Window, Transport::Tcp),
                         [](const testing::TestParamInfo<Transport>& info) {
                           return info.param == Transport::Window ? "Window" : "Tcp";
                         });

}  // namespace
}  // namespace rgw::remote
