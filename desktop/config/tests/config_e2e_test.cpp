// RGWConfig end to end, with the real modules: the program started from the product folder of
// a sample simulator folder where fs2004sim.exe runs NeskCore, NeskChor and NeskNET on the
// sample airport (whose scenery copies Door1 of DoorProfile and the ServiceCommand word into
// its own block DemoSeen). The door editor, driven like a user over the window link, must show
// the aircraft the simulator names, put the scenery into edit mode for the door, move the door
// live, save the aircraft's profile file and end the edit mode when it is left.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/registry_functions.h"
#include "config_tool.h"
#include "forms_driver.h"
#include "net_functions.h"
#include "sample_folder.h"
#include "sim_process.h"

namespace rgw::config {
namespace {

using demo::SessionDesktop;
using demo::SimProcess;
using forms::driver::Driver;
using toolproto::NetFunctions;

constexpr int32_t SeenKey0 = 0x44454D4F;  // DemoSeen: Door1 (x, y, z, angle), then the command word
constexpr int16_t EditDoor1 = 0x1001;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool CopyInto(const std::string& from, const std::string& to) {
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

class ConfigEndToEnd : public testing::Test {
 protected:
  ConfigEndToEnd() : desktop_("config-e2e-" + std::to_string(GetCurrentProcessId())) {}

  void SetUp() override {
    ASSERT_TRUE(desktop_.ok());
    ASSERT_TRUE(SetThreadDesktop(desktop_.handle()));  // the driver and the reading client sit there
    WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language", int32_t{0}, false);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    root_ = std::string(temp) + "rgw-config-e2e-" + std::to_string(GetCurrentProcessId());
    demo::SampleSources sources{demo::SampleSources::BuildDirOfProgram(), ""};
    sources.testdataDir = demo::SampleSources::Native(RGW_TESTDATA_DIR);
    std::vector<std::string> missing;
    std::string error;
    ASSERT_TRUE(demo::LayOutSampleFolder(sources, root_ + "\\FS9", demo::FreeLoopbackPort(), folder_,
                                         missing, error))
        << error << (missing.empty() ? "" : " missing " + missing.front());
    // The rest of an installation: the simulator's program file, the tool and its link library
    // in the product folder, and the aircraft's aircraft.cfg.
    const std::string product = folder_.path + "\\Tarvolen\\RGW";
    CreateDirectoryA((folder_.path + "\\Tarvolen").c_str(), nullptr);
    CreateDirectoryA(product.c_str(), nullptr);
    std::ofstream(folder_.path + "\\FS9.EXE", std::ios::binary) << "x";
    std::ofstream(folder_.aircraft + "\\aircraft.cfg", std::ios::binary)
        << "[contact_points]\r\nstatic_pitch=0.45\r\nstatic_cg_height=5.00\r\n"
           "point.0=1, 20, 0, -6, 1500, 0, 1.0, 0, 0.5, 2.5\r\n"
           "point.1=1, -5, -8, -7, 1600, 1, 1.0, 0, 0.5, 2.5\r\n";
    const std::string dist = sources.buildDir + "\\dist\\Tarvolen\\RGW\\";
    ASSERT_TRUE(CopyInto(dist + "RGWConfig.exe", product + "\\RGWConfig.exe"));
    ASSERT_TRUE(CopyInto(dist + "NeskCli.dll", product + "\\NeskCli.dll"));
    program_ = product + "\\RGWConfig.exe";

    DWORD startError = 0;
    ASSERT_TRUE(sim_.Start(sources.buildDir + "\\bin\\fs2004sim.exe",
                           "--sim \"" + folder_.path + "\" --scenario \"" + folder_.scenario + "\" --trace \"" +
                               folder_.tracePath + "\"",
                           desktop_.fullName(), &startError))
        << startError;
    // The scenery has run once (it has opened the data channel and made its block).
    ASSERT_TRUE(WaitUntil([&] {
      return demo::ReadFileText(folder_.tracePath).find("scenario stream ran") != std::string::npos;
    }));
    client_ = std::make_unique<NetFunctions>(toolproto::ConfigToolProfile);
    ASSERT_TRUE(WaitUntil([&] { return client_->OpenLink("", ""); })) << "no core window";
    ASSERT_TRUE(ReadSeen()) << "result " << client_->ReplyResult();
  }

  void TearDown() override {
    if (tool_.hProcess) {
      if (WaitForSingleObject(tool_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(tool_.hProcess, 1);
      CloseHandle(tool_.hThread);
      CloseHandle(tool_.hProcess);
    }
    if (client_) client_->CloseLink();
    if (sim_.Running()) {
      bool closed = false;
      desktop_.RunOn([&] { closed = sim_.RequestClose(); });
      DWORD code = 1;
      if (!closed || !sim_.Wait(20000, &code)) sim_.Kill();
      EXPECT_EQ(code, 0u);
    }
    if (HasFailure()) std::printf("simulator trace:\n%s\n", demo::ReadFileText(folder_.tracePath).c_str());
    demo::RemoveFolder(root_);
  }

  // Waits for a condition with this thread's messages handled; the cap only guards a hang.
  bool WaitUntil(const std::function<bool()>& done) { return demo::WaitFor(done, 30000); }

  // DemoSeen as the scenery last copied it.
  bool ReadSeen() {
    if (!client_->ReadBlock(1, 0, 18, SeenKey0, 1, 0) || client_->ReplyData().size() != 18) return false;
    std::memcpy(seenDoor1_, client_->ReplyData().data(), 16);
    std::memcpy(&seenCommand_, client_->ReplyData().data() + 16, 2);
    return true;
  }

  bool StartTool(const std::string& words) {
    std::string command = "\"" + program_ + "\" " + words;
    std::string desk = desktop_.fullName();
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.lpDesktop = desk.data();
    const std::string folder = program_.substr(0, program_.rfind('\\'));
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &tool_))
      return false;
    drv_ = Driver(tool_.dwProcessId);
    return true;
  }
  HWND Ctl(const char* name, int index = 0) { return drv_.Find("MAINC", name, index); }
  bool ToolEnded() { return WaitForSingleObject(tool_.hProcess, 0) == WAIT_OBJECT_0; }
  std::string BoxText() {
    auto box = drv_.CurrentMessageBox();
    return box ? box->title + ": " + box->text : std::string("no box");
  }

  SessionDesktop desktop_;
  std::string root_, program_;
  demo::SampleFolder folder_;
  SimProcess sim_;
  std::unique_ptr<NetFunctions> client_;
  PROCESS_INFORMATION tool_{};
  Driver drv_;
  float seenDoor1_[4] = {};
  int16_t seenCommand_ = 0;
};

TEST_F(ConfigEndToEnd, DoorEditorMovesTheDoorLiveAndSavesTheProfileFile) {
  ASSERT_TRUE(StartTool("AIR"));
  ASSERT_TRUE(WaitUntil([&] { return drv_.Shown(Ctl("frmInfo")) || ToolEnded(); })) << BoxText();
  ASSERT_TRUE(drv_.Shown(Ctl("frmInfo"))) << BoxText();
  ASSERT_TRUE(WaitUntil([&] { return drv_.Caption(Ctl("lbName")) == folder_.aircraftTitle; }))
      << drv_.Caption(Ctl("lbName")) << " / " << drv_.Caption(Ctl("error"));

  // The front door: the scenery is told to show it in edit mode, and it does.
  ASSERT_TRUE(drv_.Click(Ctl("btnPara", 1))) << BoxText() << " shown " << drv_.Shown(Ctl("btnPara", 1));
  EXPECT_TRUE(WaitUntil([&] { return ReadSeen() && seenCommand_ == EditDoor1; })) << seenCommand_;
  EXPECT_EQ(drv_.Caption(Ctl("value1", 0)), "-4.00");

  // A fine step of its x reaches DoorProfile, and the scenery sees the moved door.
  ASSERT_TRUE(drv_.Scroll(Ctl("vScroll", 0), SB_LINEDOWN));
  EXPECT_EQ(drv_.Caption(Ctl("value1", 0)), "-4.05");
  EXPECT_TRUE(WaitUntil([&] { return ReadSeen() && seenDoor1_[0] == -4.05f; })) << seenDoor1_[0];
  EXPECT_FLOAT_EQ(seenDoor1_[1], 15.0f);

  ASSERT_TRUE(drv_.Click(Ctl("btnSave")));
  EXPECT_EQ(drv_.Caption(Ctl("error")), "Save was successful");
  const std::string profile = ReadText(folder_.aircraft + "\\choreo.cfg");
  EXPECT_NE(profile.find("Door1=-4.05"), std::string::npos) << profile;

  // Leaving the editor ends the edit mode (the program ends: it was started for the editor).
  ASSERT_TRUE(drv_.Click(Ctl("btnclose", 0)));
  EXPECT_EQ(WaitForSingleObject(tool_.hProcess, 30000), WAIT_OBJECT_0);
  EXPECT_TRUE(WaitUntil([&] { return ReadSeen() && seenCommand_ == 0; })) << seenCommand_;
}

}  // namespace
}  // namespace rgw::config
