// RGWHelp.exe as a user runs it: copied into a product folder inside a temporary simulator
// folder, started on this test program's private desktop, driven through its windows, and
// checked by what it shows, what it leaves in the files and in the product's registry key.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/file_search.h"
#include "common/process_functions.h"
#include "common/registry_functions.h"
#include "common/special_folders.h"
#include "airport_fixture.h"
#include "forms_driver.h"
#include "manager/manager_main.h"
#include "private_desktop.h"
#include "running_program.h"
#include "ui_thread.h"
#include "temp_folder.h"
#include "wait_until.h"

using namespace std::chrono_literals;

namespace rgw::manager {
namespace {

using forms::driver::Driver;
using forms::driver::MessageBoxInfo;
using rgw::test::ReadFileBytes;
using rgw::test::TempFolder;
using rgw::test::TestProgramFolder;
using rgw::test::WriteFileBytes;


// A library the check accepts as it stands: the product's area on top, its folder present.
constexpr const char* kLibrary =
    "[General]\r\nTitle=FS9 World Scenery\r\nDescription=FS9 Scenery Data\r\nClean_on_Exit=TRUE\r\n\r\n"
    "[Area.001]\r\nTitle=Default Terrain\r\nLayer=1\r\nActive=TRUE\r\nRequired=TRUE\r\nLocal=Scenery\\World\r\n\r\n"
    "[Area.002]\r\nTitle=RGW Basepack\r\nLayer=2\r\nActive=TRUE\r\nRequired=FALSE\r\nLocal=Tarvolen\\RGW\r\n";

// A record of an aircraft data file: key, type, then the seven points.
std::string DataRecord(const std::string& key, const std::string& type) {
  std::string r = "\"" + key + "\"\r\n\"" + type + "\"\r\n";
  for (const char* point : {"D1", "D2", "D3", "D4", "C1", "C2", "NW"})
    r += std::string("\"") + point + "\",#TRUE#,-1.5,10,3,0\r\n";
  return r;
}

// A simulator folder with the product folder and the program copied into it.
class Installation {
 public:
  explicit Installation(const std::string& productFolder = "Tarvolen\\RGW") {
    product_ = sim_.path() + "\\" + productFolder;
    MakeFolders(product_);
    const std::string dist = TestProgramFolder() + "\\..\\dist\\Tarvolen\\RGW\\";
    CopyFileA((dist + "RGWHelp.exe").c_str(), (product_ + "\\RGWHelp.exe").c_str(), FALSE);
  }
  // A simulator that starts to the ready state: its program, a library and one aircraft.
  static void ReadyFS2004(Installation& inst) {
    inst.File("FS9.EXE");
    // The product's FS2004 modules, which the start-up installs into the simulator.
    const std::string dist = TestProgramFolder() + "\\..\\dist\\Tarvolen\\RGW\\DLLS\\FS9\\";
    inst.Folder("Tarvolen\\RGW\\DLLS\\FS9");
    inst.Folder("MODULES");
    for (const char* m : {"NeskCore2004.DLL", "NeskChor.DLL", "NeskNet.DLL"})
      CopyFileA((dist + m).c_str(), (inst.Product() + "\\DLLS\\FS9\\" + m).c_str(), FALSE);
    inst.File("SCENERY.CFG", kLibrary);
    inst.Folder("Tarvolen\\RGW\\SCENERY");
    inst.Folder("Scenery\\World\\SCENERY");
    inst.File("Aircraft\\B737_800\\aircraft.cfg", "[fltsim.0]\r\n");
  }
  const std::string& Sim() const { return sim_.path(); }
  const std::string& Product() const { return product_; }
  void File(const std::string& relative, const std::string& bytes = "x") {
    const std::string path = sim_.path() + "\\" + relative;
    MakeFolders(path.substr(0, path.rfind('\\')));
    ASSERT_TRUE(WriteFileBytes(path, bytes)) << path;
  }
  void Folder(const std::string& relative) { MakeFolders(sim_.path() + "\\" + relative); }
  bool Exists(const std::string& relative) const {
    return GetFileAttributesA((sim_.path() + "\\" + relative).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // The product key keeps no stamp of an installation that is gone.
  ~Installation() {
    for (bool fsx : {false, true}) DeleteRegValue(HKEY_LOCAL_MACHINE, ProductKey, InstallStampName(fsx, sim_.path()));
  }

 private:
  static void MakeFolders(const std::string& path) {
    for (size_t i = 3; (i = path.find('\\', i)) != std::string::npos; ++i)
      CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
  }
  TempFolder sim_;
  std::string product_;
};

// The running program, ended at the latest when the test ends.
class RunningManager : public rgw::test::RunningProgram {
 public:
  RunningManager(const Installation& inst, const std::string& words)
      : RunningProgram(inst.Product() + "\\RGWHelp.exe", words, inst.Product()) {}
  HWND Ctl(const char* name, int index = 0) { return drv().Find("MAIN", name, index); }
  // The window with one of its panels shown; false when the program ended first. A button's
  // handler lets pending events run before it shows its panel, so the driver's wait for a
  // click may end while the handler is still on its way: panels are waited for.
  bool ShowsPanel(const char* panel) {
    return WaitFor([&] { return drv().Shown(Ctl(panel)); });
  }
  // The next message box, answered with the button.
  std::optional<MessageBoxInfo> Answer(int button) {
    auto box = drv().WaitMessageBox();
    if (box) drv().AnswerMessageBox(*box, button);
    return box;
  }
};

std::int32_t StoredNumber(const char* name) {
  const RegistryValue v = ReadRegistry(HKEY_LOCAL_MACHINE, ProductKey, name);
  const std::int32_t* n = std::get_if<std::int32_t>(&v);
  return n ? *n : -1;
}

class ManagerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language", static_cast<std::int32_t>(0), false);
    // Each test's installations are new: their first start is the first after an installation.
  }
};

// The ready start: caption, simulator label, English captions, the button panel; the support
// panel and back; the language switch; the exit writes the aircraft records.
TEST_F(ManagerProgramTest, StartsReadyAndSwitchesPanelsAndLanguages) {
  Installation inst;
  Installation::ReadyFS2004(inst);
  inst.File("Tarvolen\\RGW\\RGWDATA.DAT", DataRecord("B737_800", "B738"));
  RunningManager app(inst, "");
  ASSERT_TRUE(app.started());
  ASSERT_TRUE(app.ShowsPanel("frmBase")) << app.BoxText();
  Driver& d = app.drv();
  const HWND main = d.FindForm("MAIN");
  EXPECT_EQ(d.Caption(main), "RGWHelp 2.44 (on Windows7)");
  EXPECT_EQ(d.Caption(app.Ctl("lbFSVersion")), "FS9");
  EXPECT_EQ(d.Caption(app.Ctl("btnCOM", 0)), "Activation of Airports");
  EXPECT_EQ(d.Caption(app.Ctl("btnExit")), "Exit Program");
  EXPECT_TRUE(d.Bold(app.Ctl("btnLang", 0)));
  for (int i : {0, 1, 3, 4, 5}) EXPECT_TRUE(d.Enabled(app.Ctl("btnCOM", i))) << i;
  EXPECT_FALSE(d.Shown(app.Ctl("frmAPT")));
  EXPECT_FALSE(d.Shown(app.Ctl("frmSupport")));
  EXPECT_FALSE(d.Shown(app.Ctl("frmRepaintHelper")));
  // The simulator got the product's modules.
  EXPECT_TRUE(inst.Exists("MODULES\\NeskCore2004.DLL"));
  EXPECT_TRUE(inst.Exists("Neskora\\BIN\\NeskNet.DLL"));
  // The aircraft of the data file got its profile file on the way.
  EXPECT_TRUE(inst.Exists("Aircraft\\B737_800\\choreo.cfg"));

  ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 5)));
  EXPECT_TRUE(app.ShowsPanel("frmSupport"));
  EXPECT_FALSE(d.Shown(app.Ctl("frmBase")));
  EXPECT_EQ(d.Caption(app.Ctl("lbSupport")).rfind("Contact Support:\n\neMail: ", 0), 0u);
  ASSERT_TRUE(d.Click(app.Ctl("btnclose", 5)));
  EXPECT_TRUE(app.ShowsPanel("frmBase"));
  EXPECT_FALSE(d.Shown(app.Ctl("frmSupport")));

  ASSERT_TRUE(d.Click(app.Ctl("btnLang", 2)));
  // The switch stores the language last: once it is stored, every caption must read French.
  EXPECT_TRUE(app.WaitFor([&] { return StoredNumber("Language") == 2; }));
  EXPECT_EQ(d.Caption(app.Ctl("frmBaseH")), "Selection des programmes RGW");
  EXPECT_EQ(d.Caption(app.Ctl("btnCOM", 0)), "Activation des a\xE9roports");
  EXPECT_EQ(d.Caption(app.Ctl("btnclose", 5)), "Fermer");
  EXPECT_EQ(d.Caption(app.Ctl("btnLang", 2)), "French");
  EXPECT_TRUE(d.Bold(app.Ctl("btnLang", 2)));
  EXPECT_FALSE(d.Bold(app.Ctl("btnLang", 0)));
  EXPECT_EQ(StoredNumber("Language"), 2);

  ASSERT_TRUE(d.Click(app.Ctl("btnExit")));
  ASSERT_TRUE(app.WaitEnd());
  EXPECT_EQ(ReadFileBytes(inst.Product() + "\\RGWUSERDATA.DAT").rfind("\"B737_800\"\r\n\"B738\"\r\n", 0), 0u)
      << ReadFileBytes(inst.Product() + "\\RGWUSERDATA.DAT");
}

// Start-up checks: a wrong folder ends the program; a missing or unfit simulator leaves the
// window disabled (only support and exit usable) until the user leaves it.
TEST_F(ManagerProgramTest, InstallationChecksEndOrDisableTheProgram) {
  const std::string fixtures = TestProgramFolder() + "\\..\\bin\\";
  struct Case {
    const char* name;
    const char* product;
    std::vector<std::string> files;
    std::string text;
    const char* title;
    bool ends;
  };
  const Case cases[] = {
      {"wrong folder", "Tarvolen\\Other", {"FS9.EXE"},
       "RGWHelp started from wrong Path: Must be <FS>\\Tarvolen\\RGW", "Installation Error!", true},
      {"FSX.EXE without SIMSCHEDULER.DLL", "Tarvolen\\RGW", {"FSX.EXE"},
       "No FS Executable files (FS9.EXE or FSX.EXE) found in FS Main Path!", "Installation Error", false},
      {"FSX without g3d.dll", "Tarvolen\\RGW", {"FSX.EXE", "SIMSCHEDULER.DLL"},
       "The FSX DLL named g3d.dll could not be found in the FS Main Directory:\n", "FSX DLL missing!", false},
      {"FSX with a g3d.dll of no version", "tarvolen\\rgw", {"FSX.EXE", "SIMSCHEDULER.DLL", "G3D.DLL"},
       "Wrong FSX Version: RGW need SP2 or XPack installed!\nFile:", "FSX missing Supportpack!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst(c.product);
    for (const std::string& f : c.files) inst.File(f);
    RunningManager app(inst, "");
    ASSERT_TRUE(app.started());
    auto box = app.Answer(IDOK);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, c.title);
    EXPECT_EQ(box->text.rfind(c.text, 0), 0u) << box->text;
    if (c.ends) {
      EXPECT_TRUE(app.WaitEnd());
      continue;
    }
    ASSERT_TRUE(app.ShowsPanel("frmBase"));
    Driver& d = app.drv();
    for (int i : {0, 1, 3, 4}) EXPECT_FALSE(d.Enabled(app.Ctl("btnCOM", i))) << i;
    EXPECT_TRUE(d.Enabled(app.Ctl("btnCOM", 5)));
    ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 5)));
    EXPECT_TRUE(app.ShowsPanel("frmSupport"));
    ASSERT_TRUE(d.Click(app.Ctl("btnclose", 5)));
    ASSERT_TRUE(d.Click(app.Ctl("btnExit")));
    EXPECT_TRUE(app.WaitEnd());
    EXPECT_EQ(ReadFileBytes(inst.Product() + "\\RGWUSERDATA.DAT"), "<missing>");
  }
}

// "RESYNC" runs without a window and ends by itself (the exit steps ran); a failed step shows
// the disabled window, which stays open. "resync" is no word.
TEST_F(ManagerProgramTest, ResyncRunsHiddenAndEndsUnlessAStepFails) {
  {
    Installation inst;
    Installation::ReadyFS2004(inst);
    inst.File("Tarvolen\\RGW\\RGWDATA.DAT", DataRecord("B737_800", "B738"));
    RunningManager app(inst, "VISTAREST RESYNC");
    ASSERT_TRUE(app.WaitEnd()) << app.BoxText();
    EXPECT_EQ(app.ExitCode(), 0u);
    EXPECT_NE(ReadFileBytes(inst.Product() + "\\RGWUSERDATA.DAT"), "<missing>");
  }
  {
    Installation inst;
    Installation::ReadyFS2004(inst);
    RunningManager app(inst, "resync");
    ASSERT_TRUE(app.ShowsPanel("frmBase")) << app.BoxText();
    ASSERT_TRUE(app.drv().Click(app.Ctl("btnExit")));
    EXPECT_TRUE(app.WaitEnd());
  }
  Installation inst;
  inst.File("FSX.EXE");
  RunningManager app(inst, "RESYNC");
  auto box = app.Answer(IDOK);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Installation Error");
  ASSERT_TRUE(app.ShowsPanel("frmBase"));
  EXPECT_FALSE(app.drv().Enabled(app.Ctl("btnCOM", 0)));
  EXPECT_FALSE(app.Ended());
  ASSERT_TRUE(app.drv().Click(app.Ctl("btnExit")));
  EXPECT_TRUE(app.WaitEnd());
}

// A stored language outside 0..3 shows English, makes no language button bold and is written
// back unchanged; with no stored language the system's language decides (English here).
TEST_F(ManagerProgramTest, StoredLanguageOutsideTheFourShowsEnglish) {
  {
    DeleteRegValue(HKEY_LOCAL_MACHINE, ProductKey, "Language");
    Installation inst;
    Installation::ReadyFS2004(inst);
    RunningManager app(inst, "");
    ASSERT_TRUE(app.ShowsPanel("frmBase")) << app.BoxText();
    EXPECT_TRUE(app.drv().Bold(app.Ctl("btnLang", 0)));
    EXPECT_EQ(StoredNumber("Language"), 0);
    ASSERT_TRUE(app.drv().Click(app.Ctl("btnExit")));
    ASSERT_TRUE(app.WaitEnd());
  }
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "Language", static_cast<std::int32_t>(7), false);
  Installation inst;
  Installation::ReadyFS2004(inst);
  RunningManager app(inst, "");
  ASSERT_TRUE(app.ShowsPanel("frmBase")) << app.BoxText();
  Driver& d = app.drv();
  EXPECT_EQ(d.Caption(app.Ctl("frmBaseH")), "RGW Program Selection");
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(d.Bold(app.Ctl("btnLang", i))) << i;
  EXPECT_EQ(StoredNumber("Language"), 7);
  ASSERT_TRUE(d.Click(app.Ctl("btnLang", 1)));
  EXPECT_EQ(d.Caption(app.Ctl("btnExit")), "Programm verlassen");
  EXPECT_EQ(d.Caption(app.Ctl("lbSupport")).rfind("Support kontaktieren \xFC" "ber:", 0), 0u);
  EXPECT_EQ(StoredNumber("Language"), 1);
  ASSERT_TRUE(d.Click(app.Ctl("btnExit")));
  EXPECT_TRUE(app.WaitEnd());
}

// The repaint-help object: its frame shows when the package store has it; ticked at exit it is
// copied into the scenery area, unticked at the next exit it is removed again.
TEST_F(ManagerProgramTest, RepaintHelperFollowsItsBoxAtExit) {
  Installation inst;
  Installation::ReadyFS2004(inst);
  inst.File("Tarvolen\\RGW\\AIRPORT\\RGW-REPAINTHELP.BGL", "object");
  for (bool tick : {true, false}) {
    SCOPED_TRACE(tick);
    RunningManager app(inst, "");
    ASSERT_TRUE(app.ShowsPanel("frmBase")) << app.BoxText();
    Driver& d = app.drv();
    ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 5)));
    EXPECT_TRUE(app.ShowsPanel("frmRepaintHelper"));
    EXPECT_EQ(d.Value(app.Ctl("cbRepainthelp")), tick ? 0 : 1);  // ticked when the object is in place
    ASSERT_TRUE(d.Click(app.Ctl("cbRepainthelp")));
    ASSERT_TRUE(d.Click(app.Ctl("btnclose", 5)));
    ASSERT_TRUE(d.Click(app.Ctl("btnExit")));
    ASSERT_TRUE(app.WaitEnd());
    EXPECT_EQ(ReadFileBytes(inst.Product() + "\\SCENERY\\RGW-REPAINTHELP.BGL"), tick ? "object" : "<missing>");
  }
}

// The release note that cannot be opened, and the support collection through its button.
TEST_F(ManagerProgramTest, ReleaseNoteFailureAndSupportCollection) {
  Installation inst;
  Installation::ReadyFS2004(inst);
  RunningManager app(inst, "");
  ASSERT_TRUE(app.ShowsPanel("frmBase")) << app.BoxText();
  Driver& d = app.drv();
  ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 3)));
  auto box = app.Answer(IDOK);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Releasenote Display Error");
  EXPECT_EQ(box->text, "Acrobat Reader or PDF file missing");
  ASSERT_TRUE(app.ShowsPanel("frmBase"));

  ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 5)));
  ASSERT_TRUE(d.Click(app.Ctl("btnSupport", 3)));
  box = app.Answer(IDOK);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Support FS Files:");
  EXPECT_EQ(box->text, "Please zip all files included in the Directory:\n" + inst.Product() +
                           "\\SUPPORT\nand attach the ZIP to your Support email");
  EXPECT_NE(ReadFileBytes(inst.Product() + "\\SUPPORT\\SCENERY.CFG"), "<missing>");
  ASSERT_TRUE(d.Click(app.Ctl("btnclose", 5)));
  ASSERT_TRUE(d.Click(app.Ctl("btnExit")));
  EXPECT_TRUE(app.WaitEnd());
}

// A second start while the manager runs: its box, and it ends; the first one goes on.
TEST_F(ManagerProgramTest, SecondInstanceEnds) {
  Installation inst;
  Installation::ReadyFS2004(inst);
  RunningManager first(inst, "");
  ASSERT_TRUE(first.ShowsPanel("frmBase")) << first.BoxText();
  RunningManager second(inst, "");
  auto box = second.Answer(IDOK);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Don't start twice");
  EXPECT_EQ(box->text, "Application already running!");
  EXPECT_TRUE(second.WaitEnd());
  EXPECT_FALSE(first.Ended());
  ASSERT_TRUE(first.drv().Click(first.Ctl("btnExit")));
  EXPECT_TRUE(first.WaitEnd());
}

// The FSX scenery library lives in the machine's common application data folder; this test
// owns it while it runs and puts back what was there.
class FsxLibrary {
 public:
  FsxLibrary() : folder_(GetSpecialFolder(kCommonAppData) + "\\Microsoft\\FSX") {
    CreateDirectoryA((GetSpecialFolder(kCommonAppData) + "\\Microsoft").c_str(), nullptr);
    CreateDirectoryA(folder_.c_str(), nullptr);
    saved_ = ReadFileBytes(Path());
    backups_ = Backups();
    WriteFileBytes(Path(), kLibrary);
  }
  ~FsxLibrary() {
    if (saved_ == "<missing>") DeleteFileA(Path().c_str());
    else WriteFileBytes(Path(), saved_);
    // The backups of the library that the test's rewrites left.
    for (const std::string& b : Backups())
      if (std::find(backups_.begin(), backups_.end(), b) == backups_.end()) DeleteFileA((folder_ + "\\" + b).c_str());
  }
  std::vector<std::string> Backups() const {
    std::vector<std::string> names;
    for (const FoundEntry& e : FindEntries(folder_ + "\\scenery-RGW-*.cfg", kFileMask)) names.push_back(e.name);
    return names;
  }
  std::string Path() const { return folder_ + "\\SCENERY.CFG"; }

 private:
  std::string folder_, saved_;
  std::vector<std::string> backups_;
};

// FSX's own user files in the test prefix's roaming folder (DLL.XML, FSX.CFG), put back as
// they were afterwards. Made with the loader's entry in place unless told otherwise.
class FsxUserFiles {
 public:
  explicit FsxUserFiles(bool withLoader = true)
      : folder_(GetSpecialFolder(kRoamingAppData) + "\\Microsoft\\FSX") {
    CreateDirectoryA((GetSpecialFolder(kRoamingAppData) + "\\Microsoft").c_str(), nullptr);
    CreateDirectoryA(folder_.c_str(), nullptr);
    for (const char* name : {"DLL.XML", "FSX.CFG"}) saved_.push_back(ReadFileBytes(Path(name)));
    DeleteFileA(Path("DLL.XML").c_str());
    if (withLoader)
      WriteFileBytes(Path("DLL.XML"),
                     "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n<Launch.Addon>\r\n"
                     "<Disabled>False</Disabled>\r\n<Path>Neskora\\NeskCoreX.dll</Path>\r\n"
                     "</Launch.Addon>\r\n</SimBase.Document>\r\n");
    WriteFileBytes(Path("FSX.CFG"), "[Main]\r\n[Trusted]\r\n");
  }
  ~FsxUserFiles() {
    const char* names[] = {"DLL.XML", "FSX.CFG"};
    for (int i = 0; i < 2; ++i) {
      if (saved_[i] == "<missing>") DeleteFileA(Path(names[i]).c_str());
      else WriteFileBytes(Path(names[i]), saved_[i]);
    }
  }
  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }

 private:
  std::string folder_;
  std::vector<std::string> saved_;
};

// The product's FSX modules (stand-ins with a version resource); installed: the simulator
// already has the same versions.
void FsxModules(Installation& inst, bool installed) {
  const std::string fixture = TestProgramFolder() + "\\..\\bin\\common_version_fixture.dll";
  inst.Folder("Tarvolen\\RGW\\DLLS\\FSX");
  inst.Folder("Neskora\\bin");
  for (const char* m : {"NeskCoreX.dll", "NeskChorX.dll", "NeskChorX_AP.dll", "NeskNET.dll", "NeskNET_AP.dll",
                        "NSCX_SP2.dll", "NSCX_AP.dll", "Strell.dll"}) {
    const std::string name = m;
    CopyFileA(fixture.c_str(), (inst.Product() + "\\DLLS\\FSX\\" + name).c_str(), FALSE);
    const std::string target = name == "NeskCoreX.dll" ? "Neskora\\" + name : "Neskora\\bin\\" + name;
    if (installed) CopyFileA(fixture.c_str(), (inst.Sim() + "\\" + target).c_str(), FALSE);
  }
}

// An FSX that starts to the ready state (with the acceleration pack's g3d.dll).
void ReadyFSX(Installation& inst) {
  inst.File("FSX.EXE");
  inst.File("SIMSCHEDULER.DLL");
  CopyFileA((TestProgramFolder() + "\\..\\bin\\common_version_fixture.dll").c_str(),
            (inst.Sim() + "\\G3D.DLL").c_str(), FALSE);
  inst.Folder("Tarvolen\\RGW\\SCENERY");
  inst.Folder("Scenery\\World\\SCENERY");
  inst.Folder("SimObjects\\Airplanes\\Cessna");
}

// FSX with the acceleration pack's g3d.dll: the hint on the first start after an installation
// even when it was switched off, No switches it off, and the next start does not show it.
TEST_F(ManagerProgramTest, AccelerationPackHintOnTheFirstStart) {
  FsxLibrary library;
  FsxUserFiles userFiles;
  Installation inst;
  FsxModules(inst, true);
  ReadyFSX(inst);
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "ACCWarning", static_cast<std::int32_t>(2), false);
  {
    RunningManager app(inst, "");
    auto box = app.Answer(IDNO);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "Warinig for FSX + ACC Pack!");
    EXPECT_EQ(box->text.rfind("IMPORTANT: If you see the RGW Window in the FS only as small line, please\nuse", 0), 0u);
    EXPECT_EQ(box->buttons, (std::vector<int>{IDYES, IDNO}));
    ASSERT_TRUE(app.ShowsPanel("frmBase"));
    EXPECT_EQ(app.drv().Caption(app.Ctl("lbFSVersion")), "FSX");
    EXPECT_EQ(StoredNumber("ACCWarning"), 2);
    ASSERT_TRUE(app.drv().Click(app.Ctl("btnExit")));
    ASSERT_TRUE(app.WaitEnd());
  }
  {
    RunningManager app(inst, "");
    ASSERT_TRUE(app.ShowsPanel("frmBase")) << app.BoxText();
    app.drv().Sync(app.drv().FindForm("MAIN"));
    EXPECT_FALSE(app.drv().CurrentMessageBox()) << app.BoxText();
    ASSERT_TRUE(app.drv().Click(app.Ctl("btnExit")));
    ASSERT_TRUE(app.WaitEnd());
  }
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "ACCWarning", static_cast<std::int32_t>(0), false);
  RunningManager app(inst, "");
  auto box = app.Answer(IDYES);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Warinig for FSX + ACC Pack!");
  ASSERT_TRUE(app.ShowsPanel("frmBase"));
  EXPECT_EQ(StoredNumber("ACCWarning"), 0);
  ASSERT_TRUE(app.drv().Click(app.Ctl("btnExit")));
  EXPECT_TRUE(app.WaitEnd());
}

// The program object hosted in this process with hooks of the test's own in place of the
// other parts: the load event runs on a user-interface thread while the test drives it.
class HostedManager {
 public:
  HostedManager(const Installation& inst, const std::string& words, const std::function<void(ManagerSteps&)>& hooks)
      : ui_([] { rgw::test::UsePrivateDesktop(); }) {
    ui_.Invoke([&] {
      main_ = std::make_unique<ManagerMain>(ProgramSetup{inst.Product(), "RGWHelp", words});
      hooks(main_->steps);
    });
    loader_ = std::thread([this] {
      LoadResult r;
      ui_.Invoke([&] { r = main_->FormLoad(); });
      result_ = r;
      loaded_ = true;
    });
  }
  ~HostedManager() {
    loader_.join();
    ui_.Invoke([&] { main_.reset(); });
    // Let go of the single-instance mark this process took, so later starts are first ones.
    forms::PreviousInstanceRunning("RGWHelp hosted test");
  }
  bool WaitLoaded() { return WaitLoadedWithin(30000); }
  bool WaitLoadedWithin(int ms) {
    return rgw::test::WaitUntil([&] { return loaded_.load(); }, std::chrono::milliseconds(ms));
  }
  LoadResult result() const { return result_; }
  template <typename R>
  R Get(const std::function<R(ManagerMain&)>& fn) {
    return ui_.Get<R>([&] { return fn(*main_); });
  }
  Driver& drv() { return drv_; }
  HWND Ctl(const char* name, int index = 0) { return drv_.Find("MAIN", name, index); }
  // A panel shown: a button's handler lets pending events run before it shows its panel, so
  // the driver's wait may end while the handler is still on its way.
  bool ShowsPanel(const char* panel) {
    return rgw::test::WaitUntil([&] { return drv_.Shown(Ctl(panel)); }, 30s);
  }

 private:
  forms::driver::UiThread ui_;
  std::unique_ptr<ManagerMain> main_;
  std::thread loader_;
  std::atomic<bool> loaded_{false};
  std::atomic<LoadResult> result_{LoadResult::Running};
  Driver drv_;
};

// Every hook records its call; the ones with a result give what the case asks.
struct StepLog {
  std::vector<std::string> calls;
  bool elevation = false, vistaCheck = true, airportCheck = true;
  int install = 0;
  void Wire(ManagerSteps& s) {
    auto note = [this](const char* name) { calls.push_back(name); };
    s.VistaPrgCheck = [=, this](ManagerMain&) { note("VistaPrgCheck"); return true; };
    s.NeedsElevation = [=, this](ManagerMain&) { note("NeedsElevation"); return elevation; };
    s.SubclassPanel = [=, this](ManagerMain&) { note("SubclassPanel"); };
    s.VistaCheck = [=, this](ManagerMain&) { note("VistaCheck"); return vistaCheck; };
    s.FindSode = [=, this](ManagerMain&) { note("FindSode"); };
    s.InstallSimModules = [=, this](ManagerMain&) { note("InstallSimModules"); return install; };
    s.NewCustomAirports = [=, this](ManagerMain&) { note("NewCustomAirports"); };
    s.CheckAirport = [=, this](ManagerMain& m) {
      note(m.values.firstload ? "CheckAirport(first)" : "CheckAirport");
      m.values.firstload = false;
      return airportCheck;
    };
    s.ActivateInactiveAirports = [=, this](ManagerMain&) { note("ActivateInactiveAirports"); };
    s.OpenAirportPanel = [=, this](ManagerMain&) { note("OpenAirportPanel"); return true; };
    s.CustomAirportsInitData = [=, this](ManagerMain&) { note("CustomAirportsInitData"); };
    s.UnsubclassPanel = [=, this](ManagerMain&) { note("UnsubclassPanel"); };
  }
};
using Calls = std::vector<std::string>;

// The other parts are called in their fixed order; a failed installation leaves the disabled
// state, a refused start ends before anything is loaded, a failed airport check only warns.
TEST_F(ManagerProgramTest, OtherPartsAreCalledInOrder) {
  const Calls load = {"VistaPrgCheck", "NeedsElevation", "SubclassPanel", "VistaCheck"};
  {
    SCOPED_TRACE("ready, then the airport panel and the exit");
    Installation inst;
    Installation::ReadyFS2004(inst);
    StepLog log;
    HostedManager app(inst, "", [&](ManagerSteps& s) { log.Wire(s); });
    ASSERT_TRUE(app.WaitLoaded());
    EXPECT_EQ(app.result(), LoadResult::Running);
    Calls want = load;
    want.insert(want.end(), {"InstallSimModules", "NewCustomAirports", "CheckAirport(first)", "ActivateInactiveAirports"});
    EXPECT_EQ(log.calls, want);
    ASSERT_TRUE(app.drv().Click(app.Ctl("btnCOM", 0)));
    EXPECT_TRUE(app.ShowsPanel("frmAPT"));
    EXPECT_FALSE(app.drv().Shown(app.Ctl("frmBase")));
    EXPECT_EQ(log.calls.back(), "OpenAirportPanel");
    app.Get<int>([](ManagerMain& m) { m.Exit(); return 0; });
    want.insert(want.end(), {"OpenAirportPanel", "CustomAirportsInitData", "UnsubclassPanel"});
    EXPECT_EQ(log.calls, want);
  }
  {
    SCOPED_TRACE("installation failed");
    Installation inst;
    Installation::ReadyFS2004(inst);
    StepLog log;
    log.install = -1;
    HostedManager app(inst, "", [&](ManagerSteps& s) { log.Wire(s); });
    ASSERT_TRUE(app.WaitLoaded());
    EXPECT_EQ(app.result(), LoadResult::Running);
    Calls want = load;
    want.push_back("InstallSimModules");
    EXPECT_EQ(log.calls, want);
    EXPECT_TRUE(app.Get<bool>([](ManagerMain& m) { return m.DisabledState(); }));
    EXPECT_FALSE(app.drv().Enabled(app.Ctl("btnCOM", 0)));
    app.Get<int>([](ManagerMain& m) { m.Exit(); return 0; });
    want.push_back("UnsubclassPanel");  // no texture tables were made, so none are written
    EXPECT_EQ(log.calls, want);
  }
  {
    SCOPED_TRACE("start refused");
    Installation inst;
    Installation::ReadyFS2004(inst);
    StepLog log;
    log.vistaCheck = false;
    HostedManager app(inst, "", [&](ManagerSteps& s) { log.Wire(s); });
    ASSERT_TRUE(app.WaitLoaded());
    EXPECT_EQ(app.result(), LoadResult::Ended);
    EXPECT_EQ(log.calls, load);  // and no exit step
  }
  {
    SCOPED_TRACE("airport check failed");
    Installation inst;
    Installation::ReadyFS2004(inst);
    StepLog log;
    log.airportCheck = false;
    HostedManager app(inst, "VISTAREST", [&](ManagerSteps& s) { log.Wire(s); });
    auto box = app.drv().WaitMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "Error reading Datafiles");
    EXPECT_EQ(box->text,
              "Error while Updateing Airport BGL Files,\rplease uncheck all Airport, SAVE, and recheck all Airports");
    EXPECT_EQ(box->icon, static_cast<UINT>(MB_ICONSTOP));
    app.drv().AnswerMessageBox(*box, IDOK);
    ASSERT_TRUE(app.WaitLoaded());
    // The elevated restart makes no instance test and no further restart.
    EXPECT_EQ(log.calls, (Calls{"VistaPrgCheck", "SubclassPanel", "VistaCheck", "InstallSimModules",
                                "NewCustomAirports", "CheckAirport(first)", "ActivateInactiveAirports"}));
    EXPECT_EQ(app.drv().Caption(app.drv().FindForm("MAIN")), "RGWHelp 2.44 (on Windows7-Admin Mode)");
    app.Get<int>([](ManagerMain& m) { m.Exit(); return 0; });
  }
}

// An FS2004 and an FSX installation of the product on one computer, their managers started in
// turn: each has its own first start after the installation (the acceleration-pack hint of FSX
// once, the add-on files of active airports applied again once), and a start of the one never
// makes the next start of the other a first one again.
TEST_F(ManagerProgramTest, EachInstallationHasItsOwnFirstStart) {
  FsxLibrary library;
  FsxUserFiles userFiles;
  Installation fs9;
  Installation::ReadyFS2004(fs9);
  Installation fsx;
  FsxModules(fsx, true);
  ReadyFSX(fsx);
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "ACCWarning", static_cast<std::int32_t>(0), false);
  struct Run {
    std::string airportCheck;   // how the airport check was called
    std::vector<std::string> boxes;  // the boxes of the start, each answered with No
  };
  auto start = [](const Installation& inst) {
    StepLog log;
    Run run;
    HostedManager app(inst, "", [&](ManagerSteps& s) { log.Wire(s); });
    for (int i = 0; i < 30000 / 5 && !app.WaitLoadedWithin(5); ++i)
      if (auto box = app.drv().CurrentMessageBox()) {
        run.boxes.push_back(box->title);
        app.drv().AnswerMessageBox(*box, IDNO);
      }
    EXPECT_TRUE(app.WaitLoadedWithin(0));
    EXPECT_EQ(app.result(), LoadResult::Running);
    for (const std::string& c : log.calls)
      if (c.rfind("CheckAirport", 0) == 0) run.airportCheck = c;
    app.Get<int>([](ManagerMain& m) { m.Exit(); return 0; });
    return run;
  };
  const std::vector<std::string> hint = {"Warinig for FSX + ACC Pack!"};
  Run r = start(fsx);
  EXPECT_EQ(r.airportCheck, "CheckAirport(first)");
  EXPECT_EQ(r.boxes, hint);
  EXPECT_EQ(StoredNumber("ACCWarning"), 2);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    r = start(fs9);
    EXPECT_EQ(r.airportCheck, round == 0 ? "CheckAirport(first)" : "CheckAirport");
    EXPECT_TRUE(r.boxes.empty());
    r = start(fsx);
    EXPECT_EQ(r.airportCheck, "CheckAirport");
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(StoredNumber("ACCWarning"), 2);
  }
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "ACCWarning", static_cast<std::int32_t>(0), false);
}

// With elevation needed: the start hands over to an elevated run of the program file with
// "VISTAREST", and the configuration buttons only tell the user where the tool is.
TEST_F(ManagerProgramTest, ElevationNeededRestartsAndLeavesTheToolToTheUser) {
  Installation inst;
  Installation::ReadyFS2004(inst);
  {
    StepLog log;
    log.elevation = true;
    HostedManager app(inst, "RESYNC", [&](ManagerSteps& s) { log.Wire(s); });
    ASSERT_TRUE(app.WaitLoaded());
    EXPECT_EQ(app.result(), LoadResult::Ended);
    EXPECT_EQ(log.calls, (Calls{"VistaPrgCheck", "NeedsElevation"}));
  }
  // The restarted program ("VISTAREST RESYNC") runs hidden and ends by itself, having written
  // the aircraft records.
  const std::string program = inst.Product() + "\\RGWHelp.exe";
  rgw::test::WaitUntil(
      [&] {
        return CountProcessesWithPath(program) == 0 &&
               ReadFileBytes(inst.Product() + "\\RGWUSERDATA.DAT") != "<missing>";
      },
      30s, 10ms);
  EXPECT_EQ(CountProcessesWithPath(program), 0);
  EXPECT_NE(ReadFileBytes(inst.Product() + "\\RGWUSERDATA.DAT"), "<missing>");

  StepLog log;
  log.elevation = true;
  HostedManager app(inst, "VISTAREST", [&](ManagerSteps& s) { log.Wire(s); });
  ASSERT_TRUE(app.WaitLoaded());
  for (int index : {1, 4}) {
    ASSERT_TRUE(app.drv().Click(app.Ctl("btnCOM", index)));
    auto box = app.drv().WaitMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "Please use RGWConfig!");
    EXPECT_EQ(box->text, "Please start RGWConfig.EXE from the path\n" + inst.Product());
    app.drv().AnswerMessageBox(*box, IDOK);
    EXPECT_TRUE(app.ShowsPanel("frmBase"));
  }
  app.Get<int>([](ManagerMain& m) { m.Exit(); return 0; });
}

// What a stand-in program that the manager started through the shell was given:
// "<working folder>|<arguments>", or "<missing>" when it was not started.
std::string ProbeCall(const std::string& probe) {
  const std::string args = probe + ".args";
  rgw::test::WaitUntil([&] { return ReadFileBytes(args) != "<missing>"; }, 10s, 10ms);
  const std::string call = ReadFileBytes(args);
  DeleteFileA(args.c_str());
  return call;
}

// The configuration tool is started with the word of its panel in the product folder, and the
// release note of the language (German only for German) with the PDF reader of the system.
TEST_F(ManagerProgramTest, ConfigurationToolAndReleaseNoteAreStartedThroughTheShell) {
  Installation inst;
  Installation::ReadyFS2004(inst);
  const std::string probe = TestProgramFolder() + "\\..\\bin\\manager_shell_probe.exe";
  const std::string config = inst.Product() + "\\RGWConfig.EXE";
  ASSERT_TRUE(CopyFileA(probe.c_str(), config.c_str(), FALSE));
  const std::string reader = inst.Product() + "\\reader.exe";
  ASSERT_TRUE(CopyFileA(probe.c_str(), reader.c_str(), FALSE));
  inst.File("Tarvolen\\RGW\\relnote_ENG.pdf");
  inst.File("Tarvolen\\RGW\\relnote_DEU.pdf");
  // A PDF reader of the test prefix in place of its own, put back at the end.
  const RegistryValue previous = ReadRegistry(HKEY_CLASSES_ROOT, ".pdf", "");
  WriteRegistry(HKEY_CLASSES_ROOT, ".pdf", "", std::string("RGWTest.PdfFile"));
  WriteRegistry(HKEY_CLASSES_ROOT, "RGWTest.PdfFile\\shell\\open\\command", "", "\"" + reader + "\" \"%1\"");
  struct Undo {
    RegistryValue previous;
    ~Undo() {
      for (const char* key : {"RGWTest.PdfFile\\shell\\open\\command", "RGWTest.PdfFile\\shell\\open",
                              "RGWTest.PdfFile\\shell", "RGWTest.PdfFile"})
        DeleteRegKey(HKEY_CLASSES_ROOT, key);
      if (const std::string* p = std::get_if<std::string>(&previous)) WriteRegistry(HKEY_CLASSES_ROOT, ".pdf", "", *p);
      else DeleteRegKey(HKEY_CLASSES_ROOT, ".pdf");
    }
  } undo{previous};

  RunningManager app(inst, "");
  ASSERT_TRUE(app.ShowsPanel("frmBase")) << app.BoxText();
  Driver& d = app.drv();
  ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 1)));
  EXPECT_TRUE(app.ShowsPanel("frmBase"));
  EXPECT_EQ(ProbeCall(config), inst.Product() + "|AIR");
  ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 4)));
  EXPECT_EQ(ProbeCall(config), inst.Product() + "|CFG");

  struct Note {
    int lang;
    const char* file;
  };
  for (const Note& n : {Note{2, "relnote_ENG.pdf"}, Note{1, "relnote_DEU.pdf"}, Note{0, "relnote_ENG.pdf"}}) {
    ASSERT_TRUE(d.Click(app.Ctl("btnLang", n.lang)));
    ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 3)));
    const std::string call = ProbeCall(reader);
    EXPECT_NE(call.find(n.file), std::string::npos) << n.lang << ": " << call << " " << app.BoxText();
    EXPECT_FALSE(d.CurrentMessageBox()) << app.BoxText();
    EXPECT_TRUE(app.ShowsPanel("frmBase"));
  }
  ASSERT_TRUE(d.Click(app.Ctl("btnExit")));
  EXPECT_TRUE(app.WaitEnd());
}

// While the simulator runs: the repaint-help frame stays hidden and FSRunning says so; the
// status line's colours.
TEST_F(ManagerProgramTest, RunningSimulatorAndTheStatusLine) {
  Installation inst;
  Installation::ReadyFS2004(inst);
  inst.File("Tarvolen\\RGW\\AIRPORT\\RGW-REPAINTHELP.BGL", "object");
  const std::string sim = inst.Sim() + "\\FS9.exe";
  ASSERT_TRUE(CopyFileA((TestProgramFolder() + "\\..\\bin\\common_probe.exe").c_str(), sim.c_str(), FALSE));
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "RGWHelpTest.SimReady");
  HANDLE quit = CreateEventA(nullptr, TRUE, FALSE, "RGWHelpTest.SimQuit");
  rgw::test::RunningProgram fs(sim, "wait RGWHelpTest.SimReady RGWHelpTest.SimQuit", inst.Sim());
  ASSERT_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0);
  {
    HostedManager app(inst, "", [](ManagerSteps&) {});
    ASSERT_TRUE(app.WaitLoaded());
    EXPECT_FALSE(app.drv().Visible(app.Ctl("frmRepaintHelper")));
    EXPECT_TRUE(app.Get<bool>([](ManagerMain& m) { return m.FSRunning(false); }));
    struct Case {
      const char* text;
      bool success;
      COLORREF color;
    };
    for (const Case& c : {Case{"Saved", true, RGB(0, 255, 0)}, Case{"Failed", false, RGB(255, 0, 0)},
                          Case{"", true, GetSysColor(COLOR_BTNFACE)}}) {
      app.Get<int>([&](ManagerMain& m) { m.SetStatusBar(c.text, c.success); return 0; });
      EXPECT_EQ(app.drv().Caption(app.Ctl("StatusBar")), c.text);
      EXPECT_EQ(app.drv().BackColor(app.Ctl("StatusBar")), c.color) << c.text;
    }
    app.Get<int>([](ManagerMain& m) { m.Exit(); return 0; });
  }
  SetEvent(quit);
  EXPECT_TRUE(fs.WaitEnd());
  CloseHandle(ready);
  CloseHandle(quit);
}

// A first start on FSX whose launch list lacks the loader: the modules go into the simulator,
// DLL.XML gets the loader's entry, and the hint window asks the user to confirm the simulator's
// security questions before the window is ready.
TEST_F(ManagerProgramTest, FsxFirstInstallationShowsTheSecurityHint) {
  FsxLibrary library;
  FsxUserFiles userFiles(false);
  Installation inst;
  FsxModules(inst, false);
  ReadyFSX(inst);
  RunningManager app(inst, "");
  Driver& d = app.drv();
  HWND hint = nullptr;
  ASSERT_TRUE(app.WaitFor([&] { return (hint = d.FindForm("NeskDialog")) && d.Shown(hint); })) << app.BoxText();
  EXPECT_FALSE(d.Shown(app.Ctl("frmBase")));  // the start-up waits for the user
  EXPECT_TRUE(inst.Exists("Neskora\\NeskCoreX.dll"));
  EXPECT_TRUE(inst.Exists("Neskora\\bin\\NSCX_AP.dll"));
  EXPECT_TRUE(inst.Exists("Neskora\\K_AP"));
  EXPECT_NE(ReadFileBytes(userFiles.Path("DLL.XML")).find("\t\t<Path>Neskora\\NeskCoreX.dll</Path>\r\n"),
            std::string::npos);
  ASSERT_TRUE(d.Click(d.FindControl(hint, "OKButton")));
  auto box = app.Answer(IDNO);  // the acceleration pack's hint of a first start
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Warinig for FSX + ACC Pack!");
  ASSERT_TRUE(app.ShowsPanel("frmBase")) << app.BoxText();
  EXPECT_TRUE(d.Enabled(app.Ctl("btnCOM", 0)));
  ASSERT_TRUE(d.Click(app.Ctl("btnExit")));
  EXPECT_TRUE(app.WaitEnd());
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "ACCWarning", static_cast<std::int32_t>(0), false);
}


// The product folder image as the build makes it, copied whole into the installation.
void CopyTree(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((from + "\\*").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << from;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CopyTree(from + "\\" + name, to + "\\" + name);
    else ASSERT_TRUE(CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE)) << name;
  } while (FindNextFileA(h, &data));
  FindClose(h);
}

// A fresh installation: the whole product image beside a simulator whose scenery library has
// never seen the product. The start-up ends in its ready window without a stop box: the only
// boxes are the offer to switch on the sample airport (Yes), its variation chooser (OK) and the
// save message (and, for FSX, the acceleration pack's window hint). The sample airport is then active: its package, companion and variation in
// the product's scenery area, its variation's data in place; the shipped aircraft records gave
// a known aircraft its profile file.
TEST_F(ManagerProgramTest, FreshImageStartsReadyAndActivatesTheSampleAirport) {
  const std::string image = TestProgramFolder() + "\\..\\dist\\Tarvolen\\RGW";
  const std::string fsx9Library =
      "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
      "[Area.001]\r\nTitle=Default Terrain\r\nLayer=1\r\nActive=TRUE\r\nRequired=TRUE\r\nLocal=Scenery\\World\r\n";
  for (bool fsx : {false, true}) {
    SCOPED_TRACE(fsx ? "FSX" : "FS2004");
    std::unique_ptr<FsxLibrary> fsxLibrary;
    std::unique_ptr<FsxUserFiles> fsxUserFiles;
    Installation inst;
    CopyTree(image, inst.Product());
    std::string aircraft;
    if (fsx) {
      fsxLibrary = std::make_unique<FsxLibrary>();
      WriteFileBytes(fsxLibrary->Path(), fsx9Library);
      fsxUserFiles = std::make_unique<FsxUserFiles>();
      ReadyFSX(inst);
      // The outside modules beside ours: their stand-ins where there are some, modules with
      // only a version resource for the others; the simulator already has them.
      const std::string bin = TestProgramFolder() + "\\..\\bin\\";
      inst.Folder("Neskora\\bin");
      for (const char* m : {"NeskCoreX.dll", "NeskChorX.dll", "NeskChorX_AP.dll", "NeskNET.dll", "NeskNET_AP.dll",
                            "NSCX_SP2.dll", "Strell.dll"}) {
        const std::string name = m;
        const bool standIn = name == "NeskChorX_AP.dll" || name == "NeskNET_AP.dll" || name == "Strell.dll";
        const std::string source = bin + (standIn ? name : "common_version_fixture.dll");
        ASSERT_TRUE(CopyFileA(source.c_str(), (inst.Product() + "\\DLLS\\FSX\\" + name).c_str(), FALSE)) << name;
        const std::string target = name == "NeskCoreX.dll" ? "Neskora\\" + name : "Neskora\\bin\\" + name;
        ASSERT_TRUE(CopyFileA(source.c_str(), (inst.Sim() + "\\" + target).c_str(), FALSE)) << name;
      }
      aircraft = "SimObjects\\Airplanes\\B737_800";
    } else {
      inst.File("FS9.EXE");
      inst.Folder("MODULES");
      inst.File("SCENERY.CFG", fsx9Library);
      inst.Folder("Scenery\\World\\SCENERY");
      aircraft = "Aircraft\\B737_800";
    }
    inst.File(aircraft + "\\aircraft.cfg", "[fltsim.0]\r\n");

    RunningManager app(inst, "");
    Driver& d = app.drv();
    std::vector<std::string> boxes;
    bool chose = false;
    const bool ready = app.WaitFor([&] {
      if (auto box = d.CurrentMessageBox()) {
        boxes.push_back(box->title);
        EXPECT_NE(box->icon, static_cast<UINT>(MB_ICONSTOP)) << box->title << ": " << box->text;
        d.AnswerMessageBox(*box, box->title == "Inaktive Airport found!" ? IDYES : box->buttons.front());
        return false;
      }
      const HWND variation = d.FindForm("Variation");
      if (variation && d.Shown(variation)) {
        const HWND rows = d.FindControl(variation, "lbVariation");
        EXPECT_EQ(d.ListCount(rows), 2);
        EXPECT_EQ(d.ListIndex(rows), 0);  // the recorded letter, A
        chose = d.Click(d.FindControl(variation, "btnVarOK"));
        return false;
      }
      // Ready: the button panel shown and the start-up ended (a sync waits for the load
      // event, or for the modal loop of a box or window it opens).
      return d.Shown(app.Ctl("frmBase")) && d.Sync(d.FindForm("MAIN")) && !d.CurrentMessageBox() &&
             !(d.FindForm("Variation") && d.Shown(d.FindForm("Variation")));
    });
    ASSERT_TRUE(ready) << app.BoxText();
    // FSX with the acceleration pack asks its window hint on the first start (no icon).
    std::vector<std::string> expected = {"Inaktive Airport found!", "Save...!"};
    if (fsx) expected.insert(expected.begin(), "Warinig for FSX + ACC Pack!");
    EXPECT_EQ(boxes, expected);
    EXPECT_TRUE(chose);
    EXPECT_EQ(d.Caption(app.Ctl("lbFSVersion")), fsx ? "FSX" : "FS9");
    for (int i : {0, 1, 3, 4, 5}) EXPECT_TRUE(d.Enabled(app.Ctl("btnCOM", i))) << i;

    const std::string scenery = inst.Product() + "\\SCENERY\\";
    const std::string airport = inst.Product() + "\\AIRPORT\\";
    const std::string companion = fsx ? "RGWX_XRGW_SMP.BGL" : "RGW9_XRGW_SMP.BGL";
    EXPECT_EQ(ReadFileBytes(scenery + "RGWA_XRGW_SMP.BGL"), ReadFileBytes(airport + "RGWA_XRGW_SMP.BGL"));
    EXPECT_EQ(ReadFileBytes(scenery + companion), ReadFileBytes(airport + companion));
    EXPECT_EQ(ReadFileBytes(scenery + "RGWA_XRGW_SMP.VAR"), "VARIATION=A\r\n");
    EXPECT_EQ(ReadFileBytes(inst.Product() + "\\DATA\\DATA_9001.DAT"),
              ReadFileBytes(inst.Product() + "\\DATA\\DATA_9001.A"));
    EXPECT_NE(ReadFileBytes(scenery + "RGW_L0200V3.BGL"), "<missing>");
    EXPECT_NE(ReadFileBytes(inst.Sim() + "\\" + aircraft + "\\choreo.cfg").find("Type=B738\r\n"), std::string::npos);

    // The airport panel lists the sample airport, ticked.
    ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 0)));
    ASSERT_TRUE(app.ShowsPanel("frmAPT"));
    const HWND list = app.Ctl("lbApt");
    ASSERT_EQ(d.ListCount(list), 1);
    EXPECT_EQ(d.ListText(list, 0), "XRGW\t RGW Sample Field");
    EXPECT_TRUE(d.ListSelected(list, 0));
    ASSERT_TRUE(d.Click(app.Ctl("btnAptSave")));
    ASSERT_TRUE(app.ShowsPanel("frmBase"));
    ASSERT_TRUE(d.Click(app.Ctl("btnExit")));
    EXPECT_TRUE(app.WaitEnd());
    EXPECT_NE(ReadFileBytes(inst.Product() + "\\RGWUSERDATA.DAT").find("\"B737_800\"\r\n\"B738\"\r\n"),
              std::string::npos);
  }
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "ACCWarning", static_cast<std::int32_t>(0), false);
}

// The airport panel in the running program: the start-up's offer, the filter, one package of an
// airport code at a time, save, export, all off, and a tick refused while the simulator runs.
TEST_F(ManagerProgramTest, AirportPanelTicksSavesExportsAndSwitchesOff) {
  Installation inst;
  Installation::ReadyFS2004(inst);
  auto package = [&](const std::string& file, const std::string& name, const std::string& id) {
    rgw::manager::test::PackageBytes b;
    b.name = name;
    b.id = id;
    inst.File("Tarvolen\\RGW\\AIRPORT\\" + file, b.Build());
  };
  package("RGWA_EDDF_RGW.BGL", "EDDF Frankfurt", "0006");
  package("RGWA_EDDF_NEW.BGL", "EDDF Frankfurt new", "0007");
  package("RGWA_LOWW_RGW.BGL", "LOWW Wien", "0008");
  inst.File("Tarvolen\\RGW\\AIRPORT\\RGWA_LOWW_RGW.CFG", "NAME=Vienna Add-on\r\nSEARCH=AFCAD_LOWW\r\n");
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "AddonSelect", static_cast<std::int32_t>(0), false);
  const std::string scenery = "Tarvolen\\RGW\\SCENERY\\";

  RunningManager app(inst, "");
  Driver& d = app.drv();
  auto offer = app.Answer(IDNO);
  ASSERT_TRUE(offer) << app.BoxText();
  EXPECT_EQ(offer->title, "Inaktive Airport found!");
  for (const char* line : {"\n- EDDF Frankfurt\n", "\n- EDDF Frankfurt new\n"})  // in folder order
    EXPECT_NE(offer->text.find(line), std::string::npos) << offer->text;
  EXPECT_EQ(offer->text.find("LOWW"), std::string::npos);
  ASSERT_TRUE(app.ShowsPanel("frmBase")) << app.BoxText();
  ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 0)));
  ASSERT_TRUE(app.ShowsPanel("frmAPT"));
  const HWND list = app.Ctl("lbApt");
  EXPECT_EQ(d.Caption(app.Ctl("lbaptON", 0)), "FS9");
  ASSERT_EQ(d.ListCount(list), 3);
  EXPECT_EQ(d.ListText(list, 2).rfind("LOWW\t", 0), 0u);
  EXPECT_EQ(d.ListIndex(list), 0);

  ASSERT_TRUE(d.Click(app.Ctl("cbAddonList", 0)));  // only airports whose add-on is there
  EXPECT_EQ(d.ListCount(list), 2);
  EXPECT_EQ(StoredNumber("AddonSelect"), 1);

  ASSERT_TRUE(d.ClickListRow(list, 0));
  auto hint = app.Answer(IDOK);
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->title, "Important Info!");
  ASSERT_TRUE(d.ClickListRow(list, 1));  // the other EDDF package: the first is no longer wanted
  d.Sync(list);
  EXPECT_FALSE(d.CurrentMessageBox()) << app.BoxText();  // the hint comes once
  ASSERT_TRUE(d.Click(app.Ctl("btnAptSave")));
  auto saved = app.Answer(IDOK);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->title, "Save...!");
  EXPECT_TRUE(app.ShowsPanel("frmBase"));
  EXPECT_FALSE(inst.Exists(scenery + "RGWA_EDDF_RGW.BGL"));
  EXPECT_TRUE(inst.Exists(scenery + "RGWA_EDDF_NEW.BGL"));

  ASSERT_TRUE(d.Click(app.Ctl("btnCOM", 0)));
  ASSERT_TRUE(app.ShowsPanel("frmAPT"));
  EXPECT_FALSE(d.ListSelected(list, 0));
  EXPECT_TRUE(d.ListSelected(list, 1));
  ASSERT_TRUE(d.Click(app.Ctl("btnListAirport")));
  auto exported = app.Answer(IDOK);
  ASSERT_TRUE(exported);
  EXPECT_EQ(exported->title, "Airport list successful!");
  const std::string csv = ReadFileBytes(inst.Product() + "\\RGW Airportlist.csv");
  EXPECT_EQ(csv.rfind("ICAO;Name;Active;FS9;FSX\r\n", 0), 0u);
  for (const char* line : {"\nEDDF;EDDF Frankfurt;;X;X;\r\n", "\nEDDF;EDDF Frankfurt new;X;X;X;\r\n",
                           "\nLOWW;LOWW Wien;;X;X;\r\n"})  // every airport, in folder order
    EXPECT_NE(csv.find(line), std::string::npos) << csv;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);

  // With the simulator running a tick is refused and taken back.
  const std::string sim = inst.Sim() + "\\FS9.exe";
  ASSERT_TRUE(CopyFileA((TestProgramFolder() + "\\..\\bin\\common_probe.exe").c_str(), sim.c_str(), FALSE));
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "RGWHelpTest.PanelSimReady");
  HANDLE quit = CreateEventA(nullptr, TRUE, FALSE, "RGWHelpTest.PanelSimQuit");
  {
    rgw::test::RunningProgram fs(sim, "wait RGWHelpTest.PanelSimReady RGWHelpTest.PanelSimQuit", inst.Sim());
    ASSERT_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0);
    ASSERT_TRUE(d.ClickListRow(list, 0));
    auto running = app.Answer(IDOK);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->title, "FS activ");
    d.Sync(list);
    EXPECT_FALSE(d.ListSelected(list, 0));
    ASSERT_TRUE(d.Click(app.Ctl("btnSetallOFF")));
    running = app.Answer(IDOK);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->title, "FS activ");
    d.Sync(list);
    EXPECT_TRUE(d.Enabled(app.Ctl("frmAPT")));
    EXPECT_TRUE(inst.Exists(scenery + "RGWA_EDDF_NEW.BGL"));
    SetEvent(quit);
    EXPECT_TRUE(fs.WaitEnd());
  }
  CloseHandle(ready);
  CloseHandle(quit);

  ASSERT_TRUE(d.Click(app.Ctl("btnSetallOFF")));
  ASSERT_TRUE(app.Answer(IDOK));
  EXPECT_FALSE(inst.Exists(scenery + "RGWA_EDDF_NEW.BGL"));
  EXPECT_FALSE(d.ListSelected(list, 1));
  ASSERT_TRUE(d.Click(app.Ctl("btnAptSave")));  // nothing left to save: no message
  ASSERT_TRUE(app.ShowsPanel("frmBase"));
  EXPECT_FALSE(d.CurrentMessageBox()) << app.BoxText();
  ASSERT_TRUE(d.Click(app.Ctl("btnExit")));
  EXPECT_TRUE(app.WaitEnd());
  WriteRegistry(HKEY_LOCAL_MACHINE, ProductKey, "AddonSelect", static_cast<std::int32_t>(0), false);
}


// "RESYNC": installed airports that are off are switched on without a question or message,
// and the run ends by itself.
TEST_F(ManagerProgramTest, ResyncSwitchesInactiveAirportsOn) {
  Installation inst;
  Installation::ReadyFS2004(inst);
  rgw::manager::test::PackageBytes b;
  b.name = "EDDF Frankfurt";
  inst.File("Tarvolen\\RGW\\AIRPORT\\RGWA_EDDF_RGW.BGL", b.Build());
  RunningManager app(inst, "RESYNC");
  ASSERT_TRUE(app.WaitEnd()) << app.BoxText();
  EXPECT_EQ(app.ExitCode(), 0u);
  EXPECT_EQ(ReadFileBytes(inst.Sim() + "\\Tarvolen\\RGW\\SCENERY\\RGWA_EDDF_RGW.BGL"), b.Build());
}

}  // namespace
}  // namespace rgw::manager
