// RGWConfig.exe as a user runs it: copied with NeskCli.dll into a product folder inside a
// temporary simulator folder, started on this test program's private desktop next to the
// simulator-side double, driven through its windows, and checked by what it shows, what it
// sent to the double and what it left in the files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "block_layouts.h"
#include "common/registry_functions.h"
#include "common/wait_seconds.h"
#include "config_tool.h"
#include "forms_driver.h"
#include "private_desktop.h"
#include "running_program.h"
#include "sim_side_process.h"
#include "temp_folder.h"

namespace rgw::config {
namespace {

using forms::driver::Driver;
using rgw::test::ReadFileBytes;
using rgw::test::TempFolder;
using rgw::test::TestProgramFolder;
using rgw::test::WriteFileBytes;
using toolproto::test::Bytes;
using toolproto::test::SimSideProcess;

constexpr uint16_t kDataWrite = 5;


int32_t I32(const Bytes& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// One data write as the double received it.
struct Write {
  uint16_t offset, count;
  int32_t key0, key1;
  Bytes data;
};

std::vector<Write> Writes(const SimSideProcess& sim) {
  std::vector<Write> out;
  for (const Bytes& m : sim.DataRequests())
    if (m.size() >= 20 && U16(m, 0) == kDataWrite)
      out.push_back({U16(m, 4), U16(m, 6), I32(m, 8), I32(m, 12), Bytes(m.begin() + 20, m.end())});
  return out;
}

std::vector<Write> WritesTo(const SimSideProcess& sim, toolproto::BlockKey key, uint16_t offset) {
  std::vector<Write> out;
  for (Write& w : Writes(sim))
    if (w.key0 == key.key0 && w.key1 == key.key1 && w.offset == offset) out.push_back(std::move(w));
  return out;
}

// A simulator folder with the product folder; the program and NeskCli.dll copied into it.
class Installation {
 public:
  explicit Installation(const std::string& productFolder = "Tarvolen\\RGW") {
    product_ = sim_.path();
    std::string at = sim_.path();
    size_t start = 0;
    while (start < productFolder.size()) {
      size_t end = productFolder.find('\\', start);
      if (end == std::string::npos) end = productFolder.size();
      at += "\\" + productFolder.substr(start, end - start);
      CreateDirectoryA(at.c_str(), nullptr);
      start = end + 1;
    }
    product_ = at;
    const std::string dist = TestProgramFolder() + "\\..\\dist\\Tarvolen\\RGW\\";
    CopyFileA((dist + "RGWConfig.exe").c_str(), (product_ + "\\RGWConfig.exe").c_str(), FALSE);
    CopyFileA((dist + "NeskCli.dll").c_str(), (product_ + "\\NeskCli.dll").c_str(), FALSE);
  }
  const std::string& Sim() const { return sim_.path(); }
  const std::string& Product() const { return product_; }
  void File(const std::string& relative, const std::string& bytes = "x") {
    const std::string path = sim_.path() + "\\" + relative;
    for (size_t i = sim_.path().size() + 1; (i = path.find('\\', i)) != std::string::npos; ++i)
      CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(path, bytes)) << path;
  }

 private:
  TempFolder sim_;
  std::string product_;
};

// The running program, ended at the latest when the test ends.
class RunningTool : public rgw::test::RunningProgram {
 public:
  RunningTool(const Installation& inst, const std::string& words)
      : RunningProgram(inst.Product() + "\\RGWConfig.exe", words, inst.Product()) {}
  // Waits for the window (or for the program's end); nullptr when it ended first.
  HWND Window() {
    HWND w = nullptr;
    WaitFor([&] { return (w = drv().FindForm("MAINC")) && drv().Shown(w); });
    return w && drv().Shown(w) ? w : nullptr;
  }
  HWND Ctl(const char* name, int index = 0) { return drv().Find("MAINC", name, index); }
  // The window with one of its panels shown.
  bool ShowsPanel(const char* panel) {
    return WaitFor([&] { return drv().Shown(Ctl(panel)); });
  }
};

void SetLanguageValue(int32_t value) {
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language", value, false);
}

class ConfigToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    SetLanguageValue(0);
  }
};

// Start-up checks that end the program with their box.
TEST_F(ConfigToolTest, InstallationChecksEndTheProgramWithTheirBox) {
  struct Case {
    const char* name;
    const char* product;
    std::vector<std::string> files;
    std::string text;
    const char* title;
  };
  const Case cases[] = {
      {"wrong folder", "Tarvolen\\Other", {"FS9.EXE"},
       "RGWConfig started from wrong Path: Must be <FS>\\Tarvolen\\RGW", "Installation Error!"},
      {"no simulator", "Tarvolen\\RGW", {"FSX.EXE"},
       "No FS Executable files (FS9.EXE or FSX.EXE) found in FS Main Path!", "Installation Error"},
      {"FSX without g3d.dll", "Tarvolen\\RGW", {"FSX.EXE", "SIMSCHEDULER.DLL"},
       "The FSX DLL named g3d.dll could not be found in the FS Main Directory:\n", "FSX DLL missing!"},
      {"FSX with a g3d.dll of no version", "tarvolen\\rgw", {"FSX.EXE", "SIMSCHEDULER.DLL", "G3D.DLL"},
       "Wrong FSX Version: RGW need SP2 or XPack installed!\nFile:", "FSX missing Supportpack!"},
  };
  for (const Case& c : cases) {
    Installation inst(c.product);
    for (const std::string& f : c.files) inst.File(f);
    RunningTool tool(inst, "");
    ASSERT_TRUE(tool.started());
    auto box = tool.drv().WaitMessageBox();
    ASSERT_TRUE(box) << c.name;
    EXPECT_EQ(box->title, c.title) << c.name;
    EXPECT_EQ(box->text.rfind(c.text, 0), 0u) << c.name << ": " << box->text;
    tool.drv().AnswerMessageBox(*box, IDOK);
    EXPECT_TRUE(tool.WaitEnd()) << c.name;
  }
}

// The simulator folder is the tool's folder without its tail "\Tarvolen\RGW": the same words
// higher up the path stay part of it.
TEST_F(ConfigToolTest, ProductFolderNameHigherUpThePathIsPartOfTheSimulatorFolder) {
  Installation inst("Tarvolen\\RGW-Old\\FS9\\Tarvolen\\RGW");
  inst.File("Tarvolen\\RGW-Old\\FS9\\FS9.EXE");
  inst.File("Tarvolen\\RGW-Old\\FS9\\Aircraft\\B737\\aircraft.cfg", "[fltsim.0]\r\n");
  RunningTool tool(inst, "");
  ASSERT_TRUE(tool.Window()) << tool.BoxText();
  ASSERT_TRUE(tool.ShowsPanel("frmBase")) << tool.BoxText();
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("lbFSVersion")), "FS9");
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnExit")));
  EXPECT_TRUE(tool.WaitEnd());
}

// The settings panel through cCONF against the double's ServiceSettings block, and the save
// handshake answered and unanswered.
TEST_F(ConfigToolTest, SettingsPanelShowsSendsAndSaves) {
  for (bool answered : {true, false}) {
    SimSideProcess sim(answered ? std::vector<std::string>{"--answer-save"} : std::vector<std::string>{});
    ASSERT_TRUE(sim.ok());
    Installation inst;
    inst.File("FS9.EXE");
    inst.File("Aircraft\\B737\\aircraft.cfg", "[fltsim.0]\r\n");
    RunningTool tool(inst, "");
    ASSERT_TRUE(tool.Window());
    ASSERT_TRUE(tool.ShowsPanel("frmBase")) << tool.BoxText();
    ASSERT_TRUE(tool.WaitFor([&] { return tool.drv().Caption(tool.Ctl("lbStatus")) == "Local"; }));
    EXPECT_EQ(tool.drv().BackColor(tool.Ctl("lbStatus")), RGB(0, 255, 0));
    ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnCOM", 4)));
    ASSERT_TRUE(tool.ShowsPanel("frmCFG")) << tool.BoxText();
    EXPECT_FALSE(tool.drv().Shown(tool.Ctl("frmBase")));
    EXPECT_EQ(tool.drv().Caption(tool.Ctl("lbFSVersion")), "FS9");
    // The block's values on the sliders; nothing was written while the panel was filled.
    const int minimum = tool.drv().Value(tool.Ctl("sbTMin", 2));
    EXPECT_GE(minimum, 30);
    EXPECT_TRUE(WritesTo(sim, toolproto::ServiceSettingsKey, toolproto::TimersOffset).empty());

    // A page step of the cleaning minimum: 10 seconds more, sent at once.
    ASSERT_TRUE(tool.drv().Scroll(tool.Ctl("sbTMin", 2), SB_PAGEDOWN));
    EXPECT_EQ(tool.drv().Value(tool.Ctl("sbTMin", 2)), minimum + 10);
    auto timers = WritesTo(sim, toolproto::ServiceSettingsKey, toolproto::TimersOffset);
    ASSERT_EQ(timers.size(), 1u);
    ASSERT_EQ(timers[0].data.size(), 20u);
    EXPECT_EQ(U16(timers[0].data, 8), minimum + 10);  // service 2's minimum
    EXPECT_EQ(tool.drv().Caption(tool.Ctl("lbTMin", 2)), SecToMinSec(static_cast<short>(minimum + 10)));

    // The tail box: the word at 30 becomes 1.
    const bool tail = tool.drv().Value(tool.Ctl("cbPushtext")) == 1;
    ASSERT_TRUE(tool.drv().Click(tool.Ctl("cbPushtext")));
    auto pushes = WritesTo(sim, toolproto::ServiceSettingsKey, toolproto::TailPushOffset);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(U16(pushes[0].data, 0), tail ? 0 : 1);

    // Save: -200 into the command word, then one read-back a second until the scenery has
    // answered (it replaces the word) or five rounds have passed.
    ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnclose", 4)));
    const HWND info = tool.Ctl("soundinfo");
    auto readBacks = [&] {
      int n = 0;
      for (const Bytes& m : sim.DataRequests())
        if (U16(m, 0) == 3 && I32(m, 16) == toolproto::ServiceCommandKey.key0 && I32(m, 8) == 6) ++n;
      return n;
    };
    const char* result = answered ? "Save successfull" : "Please disable PAUSE in FS!!";
    ASSERT_TRUE(tool.WaitFor([&] { return readBacks() == (answered ? 1 : 5) && tool.drv().Caption(info) == result; }))
        << readBacks() << " " << tool.drv().Caption(info);
    tool.drv().Sync(info);
    EXPECT_EQ(readBacks(), answered ? 1 : 5);
    EXPECT_TRUE(tool.drv().Shown(tool.Ctl("frmCFG")));
    EXPECT_EQ(tool.drv().ForeColor(info), answered ? RGB(0, 192, 0) : RGB(255, 0, 0));
    auto commands = WritesTo(sim, toolproto::ServiceCommandKey, toolproto::CommandWordOffset);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(static_cast<int16_t>(U16(commands[0].data, 0)), -200);

    // Close, then end the program, which ends any edit mode in the scenery (command word 0).
    ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnclose", 3)));
    EXPECT_TRUE(tool.drv().Shown(tool.Ctl("frmBase")));
    ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnExit")));
    ASSERT_TRUE(tool.WaitEnd());
    commands = WritesTo(sim, toolproto::ServiceCommandKey, toolproto::CommandWordOffset);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(U16(commands[1].data, 0), 0);
  }
}

// "CFG" opens the settings panel at once, and closing it ends the program; "cfg" is no word.
TEST_F(ConfigToolTest, CommandWordsOpenTheirPanel) {
  SimSideProcess sim;
  ASSERT_TRUE(sim.ok());
  Installation inst;
  inst.File("FS9.EXE");
  inst.File("Aircraft\\B737\\aircraft.cfg", "[fltsim.0]\r\n");
  {
    RunningTool tool(inst, "cfg");
    ASSERT_TRUE(tool.Window());
    // The start with a word connects first (the selection panel hidden meanwhile).
    ASSERT_TRUE(tool.WaitFor([&] { return tool.drv().Caption(tool.Ctl("lbStatus")) == "Local"; }));
    ASSERT_TRUE(tool.ShowsPanel("frmBase")) << tool.BoxText();
    EXPECT_FALSE(tool.drv().Shown(tool.Ctl("frmCFG")));
    ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnExit")));
    ASSERT_TRUE(tool.WaitEnd());
  }
  RunningTool tool(inst, "CFG");
  ASSERT_TRUE(tool.Window());
  ASSERT_TRUE(tool.ShowsPanel("frmCFG")) << tool.BoxText();
  EXPECT_FALSE(tool.drv().Shown(tool.Ctl("frmBase")));
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("lbStatus")), "Local");
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnclose", 3)));
  EXPECT_TRUE(tool.WaitEnd());
}

// Another simulator than the installed one: the watchdog's box, the link given up.
TEST_F(ConfigToolTest, SimulatorNotReadyGivesTheVersionReadBox) {
  SimSideProcess sim({"--fs-version", "0"});
  ASSERT_TRUE(sim.ok());
  Installation inst;
  inst.File("FS9.EXE");
  inst.File("Aircraft\\B737\\aircraft.cfg", "[fltsim.0]\r\n");
  RunningTool tool(inst, "");
  ASSERT_TRUE(tool.Window());
  auto box = tool.drv().WaitMessageBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Version Read Error");
  EXPECT_EQ(box->text,
            "RGWConfig connected, but could not read FS Version ID!\nWait until FS is full up and Running and then try "
            "to restart RGWConfig.\nOtherwise check " + std::string(SupportForumAddress) + " for support");
  tool.drv().AnswerMessageBox(*box, IDOK);
  ASSERT_TRUE(tool.WaitFor([&] { return tool.drv().BackColor(tool.Ctl("lbStatus")) == RGB(255, 255, 0); }));
  ASSERT_TRUE(tool.ShowsPanel("frmBase"));
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnExit")));
  EXPECT_TRUE(tool.WaitEnd());
}

TEST_F(ConfigToolTest, RefusesASimulatorOfTheOtherKind) {
  SimSideProcess sim({"--fs-version", "0xA01"});
  ASSERT_TRUE(sim.ok());
  Installation inst;
  inst.File("FS9.EXE");
  inst.File("Aircraft\\B737\\aircraft.cfg", "[fltsim.0]\r\n");
  RunningTool tool(inst, "");
  ASSERT_TRUE(tool.Window());
  EXPECT_TRUE(tool.ShowsPanel("frmBase"));
  auto box = tool.drv().WaitMessageBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Wrong RGWConfig running");
  EXPECT_EQ(box->text, "RGWConfig does not fit to the running FS Version: A01");
  tool.drv().AnswerMessageBox(*box, IDOK);
  ASSERT_TRUE(tool.WaitFor([&] { return tool.drv().BackColor(tool.Ctl("lbStatus")) == RGB(255, 255, 0); }));
  EXPECT_NE(tool.drv().Caption(tool.Ctl("lbStatus")), "Local");
  // Without a link the editor gives the connection error panel.
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnCOM", 1)));
  EXPECT_TRUE(tool.drv().Shown(tool.Ctl("frmError")));
  EXPECT_TRUE(WritesTo(sim, toolproto::DoorProfileKey, 0).empty());
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnclose", 1)));
  EXPECT_TRUE(tool.drv().Shown(tool.Ctl("frmBase")));
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnExit")));
  EXPECT_TRUE(tool.WaitEnd());
}

// Languages: a click re-captions and stores the choice; a text value gives the locale's.
TEST_F(ConfigToolTest, LanguageButtonsAndTheStoredValue) {
  Installation inst;
  inst.File("FS9.EXE");
  inst.File("Aircraft\\B737\\aircraft.cfg", "[fltsim.0]\r\n");
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language", std::string("1"), true);
  RunningTool tool(inst, "");
  ASSERT_TRUE(tool.Window());
  ASSERT_TRUE(tool.ShowsPanel("frmBase")) << tool.BoxText();
  // Wine's system locale is English: English captions, and the number written back.
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("btnCOM", 1)), "Set Aircraft Parameters");
  EXPECT_EQ(ReadRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language"), RegistryValue(int32_t{0}));
  EXPECT_TRUE(tool.drv().Bold(tool.Ctl("btnLang", 0)));
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnLang", 1)));
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("btnCOM", 1)), "Setzen von Flugzeugparametern");
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("btnclose", 0)), "Schlie\xDF" "en");
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("LabelError")).rfind("Fehler bei Verbindung", 0), 0u);
  EXPECT_TRUE(tool.drv().Bold(tool.Ctl("btnLang", 1)));
  EXPECT_FALSE(tool.drv().Bold(tool.Ctl("btnLang", 0)));
  EXPECT_EQ(ReadRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language"), RegistryValue(int32_t{1}));
  const std::string caption = tool.drv().Caption(tool.drv().FindForm("MAINC"));
  EXPECT_EQ(caption.rfind("RGWConfig 2.44 (on ", 0), 0u) << caption;
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnExit")));
  EXPECT_TRUE(tool.WaitEnd());
  // Closing with records none of which has a type: the user file is written, empty.
  EXPECT_EQ(ReadFileBytes(inst.Product() + "\\RGWUSERDATA.DAT"), "");
}

// The door editor: live geometry writes, the pushback repair and saving the aircraft.
TEST_F(ConfigToolTest, DoorEditorSendsGeometryRepairsAndSaves) {
  SimSideProcess sim({"--folder", "Aircraft\\B737", "--title", "Boeing 737-800"});
  ASSERT_TRUE(sim.ok());
  Installation inst;
  inst.File("FS9.EXE");
  const std::string cfg =
      "[contact_points]\r\nstatic_pitch=0.45\r\nstatic_cg_height=5.00\r\n"
      "point.0=1, 20, 0, -6, 1500, 0, 1.0, 0, 0.5, 2.5\r\n"
      "point.1=1, -5, -8, -7, 1600, 1, 1.0, 0, 0.5, 2.5\r\n";
  inst.File("Aircraft\\B737\\aircraft.cfg", cfg);
  RunningTool tool(inst, "AIR");
  ASSERT_TRUE(tool.Window());
  ASSERT_TRUE(tool.ShowsPanel("frmInfo")) << tool.BoxText();
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("lbName")), "Boeing 737-800");
  EXPECT_EQ(tool.drv().BackColor(tool.Ctl("btnPara", 0)), RGB(0, 255, 0));
  EXPECT_EQ(tool.drv().BackColor(tool.Ctl("btnPara", 1)), RGB(255, 255, 0));
  EXPECT_TRUE(tool.drv().Shown(tool.Ctl("btnPush")));

  // The first geometry: 92 bytes at offset 0 of DoorProfile, then edit mode for the nose wheel.
  auto geometry = WritesTo(sim, toolproto::DoorProfileKey, 0);
  ASSERT_FALSE(geometry.empty());
  for (const Write& w : geometry) ASSERT_EQ(w.data.size(), 92u);
  EXPECT_EQ(std::string(geometry.back().data.begin(), geometry.back().data.begin() + 4), "    ");
  EXPECT_EQ(U16(geometry.back().data, 6), 0);
  EXPECT_NE(U16(geometry.back().data, 4) & 0x40, 0);
  auto modes = WritesTo(sim, toolproto::ServiceCommandKey, toolproto::CommandWordOffset);
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(U16(modes.back().data, 0), 0x1040);
  float noseY;
  std::memcpy(&noseY, geometry.back().data.data() + 88, 4);
  const std::string shownY = tool.drv().Caption(tool.Ctl("value1", 1));

  // A fine step down of the nose wheel's y: sent at once.
  ASSERT_TRUE(tool.drv().Scroll(tool.Ctl("vScroll", 1), SB_LINEDOWN));
  EXPECT_EQ(tool.drv().Value(tool.Ctl("vScroll", 1)), 0);
  geometry = WritesTo(sim, toolproto::DoorProfileKey, 0);
  float steppedY;
  std::memcpy(&steppedY, geometry.back().data.data() + 88, 4);
  EXPECT_FLOAT_EQ(steppedY, noseY - 0.05f) << shownY;

  // A type name of three characters: sent padded with a blank.
  ASSERT_TRUE(tool.drv().SetText(tool.Ctl("Text"), "b73"));
  geometry = WritesTo(sim, toolproto::DoorProfileKey, 0);
  EXPECT_EQ(std::string(geometry.back().data.begin(), geometry.back().data.begin() + 4), "b73 ");

  // The front door: edit mode with its bit, its values shown, a door x above 0 refused.
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnPara", 1)));
  EXPECT_EQ(U16(WritesTo(sim, toolproto::ServiceCommandKey, toolproto::CommandWordOffset).back().data, 0), 0x1001);
  EXPECT_TRUE(tool.drv().Shown(tool.Ctl("cbA")));
  const size_t sent = WritesTo(sim, toolproto::DoorProfileKey, 0).size();
  ASSERT_TRUE(tool.drv().SetText(tool.Ctl("value1", 0), "0.50"));
  ASSERT_TRUE(tool.drv().Scroll(tool.Ctl("vScroll", 0), SB_LINEDOWN));  // 0.45: on the wrong side
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("error")), "Door x Offset must be < 0");
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("value1", 0)), "0.00");
  EXPECT_EQ(WritesTo(sim, toolproto::DoorProfileKey, 0).size(), sent);

  // The pushback repair.
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnPush")));
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("error")), "aircraft.cfg updated");
  EXPECT_FALSE(tool.drv().Shown(tool.Ctl("btnPush")));
  EXPECT_EQ(ReadFileBytes(inst.Sim() + "\\Aircraft\\B737\\aircraft-backup.RGW"), cfg);
  const std::string repaired = ReadFileBytes(inst.Sim() + "\\Aircraft\\B737\\aircraft.cfg");
  EXPECT_NE(repaired.find("//RGW Orgvalue:static_pitch=0.45\r\nstatic_pitch=-2.29\r\n"), std::string::npos) << repaired;

  // Save: the profile file with the type in capitals.
  ASSERT_TRUE(tool.drv().SetText(tool.Ctl("value1", 0), "-1.00"));
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnSave")));
  EXPECT_EQ(tool.drv().Caption(tool.Ctl("error")), "Save was successful");
  const std::string profile = ReadFileBytes(inst.Sim() + "\\Aircraft\\B737\\choreo.cfg");
  EXPECT_NE(profile.find("B73"), std::string::npos) << profile;

  // Leaving: edit mode off, the block's state word 0x8000, and the program ends (AIR).
  ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnclose", 0)));
  ASSERT_TRUE(tool.WaitEnd());
  EXPECT_EQ(U16(WritesTo(sim, toolproto::ServiceCommandKey, toolproto::CommandWordOffset).back().data, 0), 0);
  auto state = WritesTo(sim, toolproto::DoorProfileKey, toolproto::DoorProfileStateOffset);
  ASSERT_EQ(state.size(), 1u);
  EXPECT_EQ(U16(state[0].data, 0), 0x8000);
  const std::string userData = ReadFileBytes(inst.Product() + "\\RGWUSERDATA.DAT");
  EXPECT_NE(userData.find("\"B73\""), std::string::npos) << userData;
}

}  // namespace
}  // namespace rgw::config

namespace rgw::config {
namespace {

// A folder the simulator names outside the simulator folder is not taken: no record, no
// profile file and no aircraft.cfg is read or written there, and the error panel shows.
TEST_F(ConfigToolTest, AircraftFolderOutsideTheSimulatorIsRefused) {
  for (const char* folder : {"..\\Outside", "Aircraft\\..\\..\\Outside", "C:\\Outside"}) {
    SimSideProcess sim({"--folder", folder, "--title", "Intruder"});
    ASSERT_TRUE(sim.ok());
    Installation inst;
    inst.File("FS9.EXE");
    inst.File("Aircraft\\B737\\aircraft.cfg", "[fltsim.0]\r\n");
    RunningTool tool(inst, "AIR");
    ASSERT_TRUE(tool.Window());
    ASSERT_TRUE(tool.ShowsPanel("frmError")) << folder << " " << tool.BoxText();
    EXPECT_EQ(tool.drv().Caption(tool.Ctl("lbName")), "Error!!!");
    EXPECT_EQ(tool.drv().Caption(tool.Ctl("error")), "Error to get Data from FS");
    EXPECT_TRUE(WritesTo(sim, toolproto::DoorProfileKey, 0).empty()) << folder;
    ASSERT_TRUE(tool.drv().Click(tool.Ctl("btnclose", 1)));
    ASSERT_TRUE(tool.WaitEnd());
  }
}

}  // namespace
}  // namespace rgw::config
