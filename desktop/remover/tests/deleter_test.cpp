// RGWDeleter.exe driven through its windows: each case sets up real registry keys (in the
// build's Wine prefix) and real product folders in a temporary folder, clicks Delete, reads
// the two result labels and the closing message, answers it, and checks what is left.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "child_process.h"
#include "folder_links.h"
#include "forms_driver.h"
#include "registry_fixture.h"
#include "removal_keys.h"
#include "temp_folder.h"
#include "wait_until.h"

using namespace std::chrono_literals;

namespace rgw::remover {
namespace {

using forms::driver::Driver;
using rgw::test::ReadFileBytes;
using rgw::test::TempFolder;
using rgw::test::WriteFileBytes;
using test::KeyExists;
using test::MakeKey;
using test::ProductKeys;
using test::Values;

constexpr char kForeignSid[] = "S-1-5-21-1402957316-2860719345-3517042698-1001";

std::string Key(std::string_view k) { return std::string(k); }

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A product folder tree as the manager leaves it, with a neighbour of the maker's next to it.
void MakeProductTree(const std::string& simFolder) {
  for (const char* dir : {"\\Tarvolen", "\\Tarvolen\\RGW", "\\Tarvolen\\RGW\\DLLS", "\\Tarvolen\\RGW\\DLLS\\FS9",
                          "\\Tarvolen\\RGW\\Airports", "\\Tarvolen\\Other"})
    ASSERT_TRUE(CreateDirectoryA((simFolder + dir).c_str(), nullptr)) << dir;
  for (const char* file : {"\\Tarvolen\\RGW\\RGWHelp.exe", "\\Tarvolen\\RGW\\DLLS\\FS9\\NeskCore2004.DLL",
                           "\\Tarvolen\\RGW\\Airports\\DATA_EDDN.DAT", "\\Tarvolen\\Other\\keep.txt",
                           "\\scenery.cfg"})
    ASSERT_TRUE(WriteFileBytes(simFolder + file, "x")) << file;
  SetFileAttributesA((simFolder + "\\Tarvolen\\RGW\\RGWHelp.exe").c_str(), FILE_ATTRIBUTE_READONLY);
}

std::string DistProgram() {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path(self);
  return path.substr(0, path.find_last_of('\\')) + "\\..\\dist\\Tarvolen\\RGW\\RGWDeleter.exe";
}

// The program as a user runs it: started (from the product image, or from another place with
// that place as its current folder), its main window found, closed at the end.
class Deleter {
 public:
  explicit Deleter(const std::string& program = DistProgram(), const char* currentFolder = nullptr) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    started_ = CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, currentFolder, &si, &pi_);
    if (started_) Attach(pi_.dwProcessId);
  }
  // A program started by another one (the copy that finishes a removal).
  struct Attached {};
  Deleter(Attached, DWORD processId) {
    pi_.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, processId);
    started_ = pi_.hProcess != nullptr;
    if (started_) Attach(processId);
  }
  ~Deleter() {
    if (started_) {
      if (main_ && drv_.FindForm("RGWDeleterV2")) drv_.ClickMenu(main_, "Close1");
      if (WaitForSingleObject(pi_.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 1);
      if (pi_.hThread) CloseHandle(pi_.hThread);
      CloseHandle(pi_.hProcess);
    }
  }
  bool Ready() const { return main_ != nullptr; }
  Driver& drv() { return drv_; }
  DWORD ProcessId() const { return GetProcessId(pi_.hProcess); }
  HWND Main() const { return main_; }
  HWND Ctl(const char* name) const { return drv_.FindControl(main_, name); }
  HANDLE Process() const { return pi_.hProcess; }

  struct Outcome {
    std::string registry, files, message, title;
    bool operator==(const Outcome&) const = default;
    friend void PrintTo(const Outcome& o, std::ostream* os) {
      *os << "{registry \"" << o.registry << "\", files \"" << o.files << "\", message \"" << o.message
          << "\", title \"" << o.title << "\"}";
    }
  };
  // Delete (by the button or the menu), the message answered; the labels as they stand after.
  Outcome Delete(bool byMenu = false) {
    Outcome o;
    bool clicked = byMenu ? drv_.ClickMenu(main_, "Check1") : drv_.Click(Ctl("Button1"));
    EXPECT_TRUE(clicked);
    auto box = drv_.WaitMessageBox();
    EXPECT_TRUE(box.has_value());
    if (!box) return o;
    o.message = box->text;
    o.title = box->title;
    EXPECT_EQ(box->buttons, std::vector<int>{IDOK});
    o.registry = drv_.Caption(Ctl("lblRGWRE"));
    o.files = drv_.Caption(Ctl("lblRGWRegistryEntries"));
    EXPECT_TRUE(drv_.AnswerMessageBox(*box, IDOK));
    return o;
  }

 private:
  void Attach(DWORD processId) {
    drv_ = Driver(processId);
    rgw::test::WaitUntil([&] { return (main_ = drv_.FindForm("RGWDeleterV2")) != nullptr; }, 30s, 3ms);
    if (main_) drv_.Sync(main_);
  }

  bool started_ = false;
  PROCESS_INFORMATION pi_{};
  Driver drv_;
  HWND main_ = nullptr;
};

class RemoverTest : public ::testing::Test {
 protected:
  void SetUp() override { ProductKeys::Clear(); }
  void TearDown() override { ProductKeys::Clear(); }
};

TEST_F(RemoverTest, MainWindowStartsWithTheKnownTextsAndEmptyResults) {
  Deleter d;
  ASSERT_TRUE(d.Ready());
  Driver& drv = d.drv();
  EXPECT_EQ(drv.Caption(d.Main()), "RGWDeleter V 2.0");
  EXPECT_EQ(drv.Caption(d.Ctl("Button1")), "Delete everything related to Ramp Ground Works");
  EXPECT_EQ(drv.Caption(d.Ctl("GroupBox1")), "Your results:");
  EXPECT_EQ(drv.Caption(d.Ctl("Label1")), "Ramp Ground Works Registry Entries:");
  EXPECT_EQ(drv.Caption(d.Ctl("Label2")), "Ramp Ground Works Files:");
  EXPECT_EQ(drv.Caption(d.Ctl("lblRGWRE")), "- - -");
  EXPECT_EQ(drv.Caption(d.Ctl("lblRGWRegistryEntries")), "- - -");
  EXPECT_TRUE(drv.Shown(d.Ctl("Image1")));
}

// The cases of one run each: what is set up, what the window and the message say, and that
// the keys and folders are gone or left as they should be.
TEST_F(RemoverTest, EachSetUpGivesItsResultsAndMessage) {
  using Outcome = Deleter::Outcome;
  const std::string title = "RGWDeleter V 2.0";
  struct Case {
    const char* name;
    bool withTree;                 // a product folder tree in the case's temporary folder
    // keys to make: (which key, FSX value, FS9 value); "<sim>" stands for the temp folder
    std::vector<std::tuple<std::string, std::string, std::string>> installer;
    bool productKeys;              // product key and per-user key too
    Outcome want;
    bool treeGone;
  } cases[] = {
      {"no keys at all", true, {}, false,
       {"Not Found!", "Not Found!", "Ramp Ground Works couldn't be deleted!", title}, false},
      {"installer key with both paths empty", true, {{Key(kInstallerKey), "", ""}}, false,
       {"Deleted!", "Not Found!", "Ramp Ground Works removed from registry!", title}, false},
      {"installer key names the simulator by FS9", true, {{Key(kInstallerKey), "", "<sim>"}}, true,
       {"Deleted!", "Deleted!", "Ramp Ground Works removed from registry and hard-drive!", title}, true},
      {"only the Wow6432Node installer key", true, {{Key(kInstallerKeyWow), "<sim>", "C:\\Elsewhere"}}, false,
       {"Deleted!", "Deleted!", "Ramp Ground Works removed from registry and hard-drive!", title}, true},
      {"the Wow6432Node value replaces the native one", true,
       {{Key(kInstallerKey), "C:\\NoSuchSim", ""}, {Key(kInstallerKeyWow), "<sim>", ""}}, false,
       {"Deleted!", "Deleted!", "Ramp Ground Works removed from registry and hard-drive!", title}, true},
      {"an empty Wow6432Node key replaces the native value with \"0\"", true,
       {{Key(kInstallerKey), "<sim>", ""}, {Key(kInstallerKeyWow), "", ""}}, false,
       {"Deleted!", "Not Found!", "Ramp Ground Works removed from registry!", title}, false},
      {"a folder value that leaves the simulator folder is refused", true,
       {{Key(kInstallerKey), "<sim>\\Tarvolen\\..", ""}}, false,
       {"Deleted!", "Not Found!", "Ramp Ground Works removed from registry!", title}, false},
      {"a relative folder value is refused", true, {{Key(kInstallerKey), "Tarvolen\\RGW", ""}}, false,
       {"Deleted!", "Not Found!", "Ramp Ground Works removed from registry!", title}, false},
      {"the simulator folder has no product folder", false, {{Key(kInstallerKey), "<sim>", ""}}, false,
       {"Deleted!", "Not Found!", "Ramp Ground Works removed from registry!", title}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProductKeys::Clear();
    TempFolder sim;
    if (c.withTree) MakeProductTree(sim.path());
    auto fill = [&](std::string v) {
      if (auto p = v.find("<sim>"); p != std::string::npos) v.replace(p, 5, sim.path());
      return v;
    };
    for (const auto& [key, fsx, fs9] : c.installer)
      MakeKey(HKEY_LOCAL_MACHINE, key, Values{{"SceneryCFG_Path_FSX", fill(fsx)}, {"SceneryCFG_Path_FS9", fill(fs9)}});
    if (c.productKeys) {
      MakeKey(HKEY_LOCAL_MACHINE, Key(kProductKey), Values{{"Language", "1"}});
      MakeKey(HKEY_LOCAL_MACHINE, Key(kProductKey) + "\\Deeper");
      MakeKey(HKEY_CURRENT_USER, Key(kUserSettingsKey) + "\\Settings", Values{{"Top", "100"}});
    }

    Deleter d;
    ASSERT_TRUE(d.Ready());
    EXPECT_EQ(d.Delete(), c.want);

    for (const auto& [root, path] : ProductKeys::All()) EXPECT_FALSE(KeyExists(root, path)) << path;
    if (c.withTree) {
      EXPECT_EQ(Exists(sim / "Tarvolen\\RGW"), !c.treeGone);
      EXPECT_EQ(Exists(sim / "Tarvolen\\RGW\\DLLS\\FS9\\NeskCore2004.DLL"), !c.treeGone);
      // Only the product folder itself is ever removed.
      EXPECT_TRUE(Exists(sim / "Tarvolen"));
      EXPECT_TRUE(Exists(sim / "Tarvolen\\Other\\keep.txt"));
      EXPECT_TRUE(Exists(sim / "scenery.cfg"));
    }
  }
}

// Everything in place, removed by the menu's Delete; a second run right after finds nothing.
TEST_F(RemoverTest, SecondRunAfterAFullRemovalFindsNothing) {
  TempFolder sim;
  MakeProductTree(sim.path());
  MakeKey(HKEY_LOCAL_MACHINE, Key(kProductKey), Values{{"Language", "2"}});
  MakeKey(HKEY_LOCAL_MACHINE, Key(kInstallerKey), Values{{"SceneryCFG_Path_FSX", sim.path() + "\\"}});
  MakeKey(HKEY_LOCAL_MACHINE, Key(kProductKeyWow));
  MakeKey(HKEY_CURRENT_USER, Key(kUserSettingsKey) + "\\Main", Values{{"Left", "5"}});

  Deleter d;
  ASSERT_TRUE(d.Ready());
  const std::string title = "RGWDeleter V 2.0";
  EXPECT_EQ(d.Delete(true),
            (Deleter::Outcome{"Deleted!", "Deleted!", "Ramp Ground Works removed from registry and hard-drive!", title}));
  EXPECT_FALSE(Exists(sim / "Tarvolen\\RGW"));
  EXPECT_TRUE(Exists(sim / "Tarvolen\\Other\\keep.txt"));
  for (const auto& [root, path] : ProductKeys::All()) EXPECT_FALSE(KeyExists(root, path)) << path;

  EXPECT_EQ(d.Delete(), (Deleter::Outcome{"Not Found!", "Not Found!", "Ramp Ground Works couldn't be deleted!", title}));
}

// A key that opens but whose tree may not be deleted is not reported as deleted; the other
// keys and the folder are still removed.
TEST_F(RemoverTest, KeyThatCannotBeDeletedIsNotReportedDeleted) {
  MakeKey(HKEY_LOCAL_MACHINE, Key(kProductKey) + "\\Locked");
  test::DenyAllAccess(HKEY_LOCAL_MACHINE, Key(kProductKey) + "\\Locked");
  {
    Deleter d;
    ASSERT_TRUE(d.Ready());
    auto o = d.Delete();
    EXPECT_EQ(o.registry, "Not Found!");
    EXPECT_EQ(o.message, "Ramp Ground Works couldn't be deleted!");
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, Key(kProductKey)));
  }
  TempFolder sim;
  MakeProductTree(sim.path());
  MakeKey(HKEY_LOCAL_MACHINE, Key(kInstallerKey), Values{{"SceneryCFG_Path_FSX", sim.path()}});
  Deleter d;
  ASSERT_TRUE(d.Ready());
  auto o = d.Delete();
  EXPECT_EQ(o.registry, "Deleted!");  // the installer's key went
  EXPECT_EQ(o.files, "Deleted!");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key(kInstallerKey)));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, Key(kProductKey)));
}

// A product folder with a file held open by another program cannot be deleted: "Error!", and
// the installer's key stays, so that a second run after the program let go removes the rest.
TEST_F(RemoverTest, LockedFileLeavesTheFolderForASecondRun) {
  const std::string title = "RGWDeleter V 2.0";
  TempFolder sim;
  MakeProductTree(sim.path());
  MakeKey(HKEY_LOCAL_MACHINE, Key(kProductKey), Values{{"Language", "1"}});
  MakeKey(HKEY_LOCAL_MACHINE, Key(kInstallerKey), Values{{"SceneryCFG_Path_FS9", sim.path()}});
  HANDLE held = CreateFileA((sim / "Tarvolen\\RGW\\Airports\\DATA_EDDN.DAT").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Deleter d;
  ASSERT_TRUE(d.Ready());
  EXPECT_EQ(d.Delete(), (Deleter::Outcome{"Deleted!", "Error!", "Ramp Ground Works removed from registry!", title}));
  EXPECT_TRUE(Exists(sim / "Tarvolen\\RGW\\Airports\\DATA_EDDN.DAT"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, Key(kInstallerKey)));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key(kProductKey)));

  // Still held: nothing else to delete, and the kept key is no "Not Found!".
  EXPECT_EQ(d.Delete(), (Deleter::Outcome{"Error!", "Error!", "Ramp Ground Works couldn't be deleted!", title}));
  CloseHandle(held);
  EXPECT_EQ(d.Delete(),
            (Deleter::Outcome{"Deleted!", "Deleted!", "Ramp Ground Works removed from registry and hard-drive!", title}));
  EXPECT_FALSE(Exists(sim / "Tarvolen\\RGW"));
  EXPECT_TRUE(Exists(sim / "Tarvolen\\Other\\keep.txt"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key(kInstallerKey)));
}

// Folder links inside the product folder, at the first, second and third level, pointing at a
// folder of the user's elsewhere: the folder they point to is whole afterwards. Where the system
// lets the link itself be removed the product folder goes; where it does not (Wine's host
// links), the removal says "Error!" and keeps the installer's key. The labels tell which.
TEST_F(RemoverTest, LinksInsideTheProductFolderAreNeverFollowed) {
  for (const char* at : {"Tarvolen\\RGW", "Tarvolen\\RGW\\DLLS", "Tarvolen\\RGW\\DLLS\\FS9"}) {
    for (bool emptyTarget : {false, true}) {
      SCOPED_TRACE(std::string(at) + (emptyTarget ? ", empty target" : ""));
      ProductKeys::Clear();
      TempFolder sim, mine;
      MakeProductTree(sim.path());
      if (!emptyTarget) {
        ASSERT_TRUE(CreateDirectoryA((mine / "Photos").c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(mine / "Photos\\holiday.jpg", "jpg"));
        ASSERT_TRUE(WriteFileBytes(mine / "letter.txt", "dear"));
      }
      const std::string link = sim / (std::string(at) + "\\linked");
      if (!rgw::test::MakeFolderLink(link, mine.path())) GTEST_SKIP() << "this system makes no folder links";
      MakeKey(HKEY_LOCAL_MACHINE, Key(kInstallerKey), Values{{"SceneryCFG_Path_FSX", sim.path()}});
      Deleter d;
      ASSERT_TRUE(d.Ready());
      const Deleter::Outcome o = d.Delete();
      EXPECT_TRUE(Exists(mine.path()));
      if (!emptyTarget) {
        EXPECT_EQ(ReadFileBytes(mine / "Photos\\holiday.jpg"), "jpg");
        EXPECT_EQ(ReadFileBytes(mine / "letter.txt"), "dear");
      }
      const bool gone = !Exists(sim / "Tarvolen\\RGW");
      EXPECT_EQ(o.files, gone ? "Deleted!" : "Error!");
      EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, Key(kInstallerKey)), !gone);
      EXPECT_EQ(gone, !Exists(link));
      EXPECT_TRUE(Exists(sim / "Tarvolen\\Other\\keep.txt"));
      rgw::test::RemoveFolderLink(link);
    }
  }
}

// Started where a user finds it, inside the product folder and with that folder as its current
// folder, the tool hands the removal to its copy in the temporary folder and ends; the copy
// removes the whole folder, says so, and is gone itself once it has ended.
TEST_F(RemoverTest, StartedFromInsideTheProductFolderItStillRemovesAllOfIt) {
  TempFolder sim;
  MakeProductTree(sim.path());
  const std::string product = sim / "Tarvolen\\RGW";
  for (const char* name : {"RGWDeleter.exe", "RGWHelp.exe", "RGWRemote.exe", "RGWConfig.exe", "NeskCli.dll"}) {
    SetFileAttributesA((product + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(CopyFileA(DistProgram().c_str(), (product + "\\" + name).c_str(), FALSE)) << name;
  }
  MakeKey(HKEY_LOCAL_MACHINE, Key(kProductKey), Values{{"Language", "0"}});
  MakeKey(HKEY_LOCAL_MACHINE, Key(kInstallerKey), Values{{"SceneryCFG_Path_FS9", sim.path()}});

  Deleter first(product + "\\RGWDeleter.exe", product.c_str());
  ASSERT_TRUE(first.Ready());
  const DWORD firstId = first.ProcessId();
  ASSERT_TRUE(first.drv().Click(first.Ctl("Button1")));
  ASSERT_EQ(WaitForSingleObject(first.Process(), 30000), WAIT_OBJECT_0);  // it ended by itself
  DWORD copyId = rgw::test::ChildOf(firstId);
  ASSERT_NE(copyId, 0u);
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string copyFile = std::string(temp) + "RGWDeleter-" + std::to_string(firstId) + ".exe";
  {
    Deleter copy(Deleter::Attached{}, copyId);
    ASSERT_TRUE(copy.Ready());
    auto box = copy.drv().WaitMessageBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Ramp Ground Works removed from registry and hard-drive!");
    EXPECT_EQ(copy.drv().Caption(copy.Ctl("lblRGWRE")), "Deleted!");
    EXPECT_EQ(copy.drv().Caption(copy.Ctl("lblRGWRegistryEntries")), "Deleted!");
    EXPECT_FALSE(Exists(product));
    EXPECT_TRUE(Exists(sim / "Tarvolen\\Other\\keep.txt"));
    EXPECT_TRUE(Exists(copyFile));
    EXPECT_TRUE(copy.drv().AnswerMessageBox(*box, IDOK));
    for (const auto& [root, path] : ProductKeys::All()) EXPECT_FALSE(KeyExists(root, path)) << path;
    ASSERT_TRUE(copy.drv().ClickMenu(copy.Main(), "Close1"));
    ASSERT_EQ(WaitForSingleObject(copy.Process(), 30000), WAIT_OBJECT_0);
  }
  EXPECT_TRUE(rgw::test::WaitUntil([&] { return !Exists(copyFile); }, 5s)) << copyFile;
}

// The per-user key goes from the running user's own hive in HKEY_USERS; another user's hive
// (the identifier older builds had fixed) is left alone.
TEST_F(RemoverTest, PerUserKeyOfTheRunningUserOnly) {
  const std::string own = test::UserSid() + "\\" + Key(kUserSettingsKey);
  const std::string foreign = std::string(kForeignSid) + "\\" + Key(kUserSettingsKey);
  bool foreignHiveExisted = KeyExists(HKEY_USERS, kForeignSid);
  MakeKey(HKEY_USERS, own + "\\Window", Values{{"Top", "1"}});
  MakeKey(HKEY_USERS, foreign + "\\Window", Values{{"Top", "2"}});
  Deleter d;
  ASSERT_TRUE(d.Ready());
  auto o = d.Delete();
  EXPECT_EQ(o.registry, "Deleted!");
  EXPECT_FALSE(KeyExists(HKEY_USERS, own));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Key(kUserSettingsKey)));
  EXPECT_TRUE(KeyExists(HKEY_USERS, foreign + "\\Window"));
  test::RemoveKeyTree(HKEY_USERS, foreign);
  if (!foreignHiveExisted) test::RemoveKeyTree(HKEY_USERS, kForeignSid);
}

// About hides the main window; a click on its picture or label, or its close box, brings the
// main window back; Close ends the program.
TEST_F(RemoverTest, AboutFormReturnsToTheMainWindow) {
  Deleter d;
  ASSERT_TRUE(d.Ready());
  Driver& drv = d.drv();
  auto clickAboutThen = [&](const char* control) {
    SCOPED_TRACE(control ? control : "close box");
    ASSERT_TRUE(drv.ClickMenu(d.Main(), "About1"));
    HWND about = drv.FindForm("Vestrel_About");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(drv.Shown(about));
    EXPECT_EQ(drv.Caption(about), "About");
    EXPECT_FALSE(drv.Shown(d.Main()));
    ASSERT_TRUE(control ? drv.Click(drv.FindControl(about, control)) : drv.Close(about));
    EXPECT_TRUE(drv.Shown(d.Main()));
    HWND still = drv.FindForm("Vestrel_About");
    EXPECT_TRUE(still == nullptr || !drv.Shown(still));
  };
  clickAboutThen("Image1");
  clickAboutThen("Label2");
  clickAboutThen(nullptr);
  clickAboutThen("Image2");
  ASSERT_TRUE(drv.ClickMenu(d.Main(), "Close1"));
  ASSERT_EQ(WaitForSingleObject(d.Process(), 30000), WAIT_OBJECT_0);
}

}  // namespace
}  // namespace rgw::remover
