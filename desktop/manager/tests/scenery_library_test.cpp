// Reading and writing the scenery library file: the fixtures of both simulators, the key
// lines, broken headers, where the file is looked for, the written form, and the backup and
// replacement with their failures; the simulator folder the manager derives from its own.
#include <gtest/gtest.h>

#include "common/special_folders.h"
#include "library_fixture.h"
#include "manager/scenery_library.h"
#include "recording_dialogs.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

// Gives the raw bytes of a file in the scenery test data, line ends included, so that comparisons
// with Render and with the written file are exact. A fixture that cannot be found shows up as the
// text "<missing>", which the first test rules out before it trusts the bytes.
std::string Fixture(const std::string& name) {
  return ReadFileBytes(std::string(RGW_TESTDATA) + "/scenery/" + name);
}

// The round trip holds only because the fixture already has the form that Render writes: its line
// ends, key order and blank lines must stay as they are when the fixture is edited.
TEST(SceneryLibrary, ReadsTheFs2004FixtureAndWritesItBackByteForByte) {
  SimFolder sim;
  const std::string bytes = Fixture("fs2004_scenery.cfg");
  ASSERT_NE(bytes, "<missing>");
  sim.WriteLibrary(bytes);
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  ASSERT_TRUE(cfg.Load());
  EXPECT_EQ(cfg.FilePath, sim.Library());
  EXPECT_EQ(cfg.CFGPath, sim.temp.path());
  ASSERT_EQ(cfg.SCNDIR.size(), 4u);
  EXPECT_EQ(cfg.Other.size(), 5u);
  const cScnCfgEntry& world = cfg.SCNDIR[0];
  EXPECT_EQ(world.ID, 1);
  EXPECT_EQ(world.Title, "Default Terrain");
  EXPECT_TRUE(world.active && world.Required && world.defDir && !world.Cache);
  EXPECT_EQ(world.Pfad, sim.temp / "Scenery\\World");
  // A key the reader has no field for is kept as a whole line in the entry's own Other and comes
  // back out of Render, so a rewrite does not lose settings of the simulator.
  EXPECT_EQ(world.Other, std::vector<std::string>{"Texture_ID=1"});
  EXPECT_TRUE(cfg.SCNDIR[1].Cache);
  EXPECT_EQ(cfg.SCNDIR[2].Pfad, "D:\\Addon Scenery\\Old");
  EXPECT_FALSE(cfg.SCNDIR[2].active);
  // This area resolves to the product folder itself, so the library already has its product area.
  // The next test relies on that when it expects Check("ADD") to change nothing.
  EXPECT_EQ(cfg.SCNDIR[3].Pfad, sim.values.AppPath);
  EXPECT_EQ(cfg.SCNDIR[3].Layer, 4);
  EXPECT_EQ(cfg.Render(), bytes);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST(SceneryLibrary, AnUnchangedLibraryIsNotRewrittenAndGetsNoBackup) {
  SimFolder sim;
  const std::string bytes = Fixture("fs2004_scenery.cfg");
  sim.WriteLibrary(bytes);
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  // Check is called without a Load before it, because it reads the library itself. With nothing to
  // add or correct, Changed stays false and neither the rewrite nor the backup takes place.
  EXPECT_TRUE(cfg.Check("ADD"));
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(cfg.Changed);
  EXPECT_EQ(ReadFileBytes(sim.Library()), bytes);
  EXPECT_TRUE(sim.Backups().empty());
}

// The FSX library lies in the all-users application data folder of the test's own prefix.
class FsxLibrary : public ::testing::Test {
 protected:
  // CreateDirectoryA makes one level at a time, so the parent comes first. The results are ignored
  // because a folder left from an earlier run makes the call fail and is just as good.
  void SetUp() override {
    folder_ = GetSpecialFolder(kCommonAppData) + "\\Microsoft\\FSX";
    CreateDirectoryA((GetSpecialFolder(kCommonAppData) + "\\Microsoft").c_str(), nullptr);
    CreateDirectoryA(folder_.c_str(), nullptr);
    file_ = folder_ + "\\SCENERY.CFG";
  }
  // The folder lies outside the SimFolder's temporary one and outlasts the test. A backup left in
  // it would be counted by the next run, which expects exactly one.
  void TearDown() override {
    DeleteFileA(file_.c_str());
    for (const FoundEntry& e : FindEntries(folder_ + "\\scenery-RGW-*.cfg", kFileMask))
      DeleteFileA((folder_ + "\\" + e.name).c_str());
  }
  std::string folder_, file_;
};

TEST_F(FsxLibrary, ReadsTheFsxFixtureWritesItBackAndBacksUpBesideIt) {
  // With the FSX type the library is looked for in folder_, not in the temporary simulator folder,
  // which here only supplies the other values.
  SimFolder sim(kFSTypeFSX);
  const std::string bytes = Fixture("fsx_scenery.cfg");
  ASSERT_TRUE(WriteFileBytes(file_, bytes));
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  ASSERT_TRUE(cfg.Load());
  EXPECT_EQ(cfg.CFGPath, folder_);
  ASSERT_EQ(cfg.SCNDIR.size(), 3u);
  EXPECT_EQ(cfg.Render(), bytes);  // no empty Remote= lines for FSX
  // Switching the cached area off rewrites the file beside its backup.
  cfg.SCNDIR[1].ActiveS = "FALSE";
  // Only the text ActiveS was changed, not the flag active, and the file still ends up with
  // Active=FALSE: the written line comes from the text, so code that switches an area must set
  // ActiveS.
  ASSERT_TRUE(cfg.SaveCfg(cfg.FilePath));
  const auto backups = sim.Backups(folder_);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(ReadFileBytes(backups[0]), bytes);
  std::string expected = bytes;
  // The searched text starts at the title so that it can only hit the cached area. A bare
  // "Active=TRUE" could match an earlier area first.
  const std::string from = "Title=Cached Area\r\nLayer=2\r\nActive=TRUE";
  expected.replace(expected.find(from), from.size(), "Title=Cached Area\r\nLayer=2\r\nActive=FALSE");
  EXPECT_EQ(ReadFileBytes(file_), expected);
}

TEST(SceneryLibrary, AMessyFileIsUnderstoodAndWrittenInTheFixedForm) {
  SimFolder sim;
  sim.WriteLibrary(Fixture("messy_scenery.cfg"));
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  ASSERT_TRUE(cfg.Load());
  EXPECT_TRUE(cfg.Changed);  // the header without "]" forces a rewrite
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Error in Scenery.cfg. ']' missing in line: [Area.012. Error corrected!");
  EXPECT_EQ(dialogs.shown[0].title, "Scenery.cfg Error");
  EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Information);
  ASSERT_EQ(cfg.SCNDIR.size(), 2u);
  const cScnCfgEntry& a = cfg.SCNDIR[0];
  // The number is parsed to 12, but the header keeps its own spelling: Render below still writes
  // [Area.012] with the leading zero and [area.2] in lower case.
  EXPECT_EQ(a.ID, 12);
  EXPECT_EQ(a.Title, "My Airport");
  EXPECT_EQ(a.Layer, 7);
  EXPECT_TRUE(a.active);
  EXPECT_EQ(a.ActiveS, "TRUE");
  EXPECT_EQ(a.Pfad, "D:\\Addon Scenery\\X");
  EXPECT_EQ(a.LocalS, "D:\\Addon Scenery\\X");
  // Pfad is the resolved folder without the closing "scenery" part, while LocalS keeps the text of
  // the line. Render writes LocalS, so the relative path goes back to the file as it was.
  EXPECT_EQ(cfg.SCNDIR[1].Pfad, sim.temp / "Addon Scenery\\Airport");
  EXPECT_EQ(cfg.SCNDIR[1].ID, 2);
  // The fixed form puts a blank line before each area and the keys in the order Title, Layer,
  // Active, Required, Local, Remote, with unknown lines such as Exclude=1 last. A key without a
  // value is still written, as the second area's empty Required= shows.
  EXPECT_EQ(cfg.Render(), CrLf("[General]\nTitle=World\n"
                               "\n[Area.012]\nTitle=My Airport\nLayer=7\nActive=TRUE\n"
                               "Required=FALSE\nLocal=D:\\Addon Scenery\\X\nRemote=\nExclude=1\n"
                               "\n[area.2]\nTitle=Second\nLayer=8\nActive=FALSE\nRequired=\n"
                               "Local=Addon Scenery\\Airport\\scenery\nRemote=\n"));
}

// What a fresh entry holds after one key line. A non-empty pfadBelowFs is joined to the simulator
// folder to give the expected Pfad; otherwise pfad is taken as it stands, so two empty strings
// expect an empty path.
struct KeyCase {
  const char* line;
  const char* title;
  const char* pfadBelowFs;  // "" when absolute
  const char* pfad;
  bool active, defDir, cache;
  const char* localS;
};

TEST(SceneryLibrary, KeyLines) {
  const KeyCase cases[] = {
      {"active = true ", "", "", "", true, false, false, ""},
      {"Active=", "", "", "", false, false, false, ""},
      {"ACTIVE=yes", "", "", "", false, false, false, ""},
      {"Title =  A [Area.9] title ", "A [Area.9] title", "", "", false, false, false, ""},
      {"Local=D:Addon Scenery\\X", "", "", "D:\\Addon Scenery\\X", false, false, false,
       "D:\\Addon Scenery\\X"},
      {"Local=Addon Scenery\\Airport\\scenery", "", "Addon Scenery\\Airport", "", false, false,
       false, "Addon Scenery\\Airport\\scenery"},
      {"Local=sCeNeRy\\World\\", "", "sCeNeRy\\World", "", false, true, false,
       "sCeNeRy\\World\\"},
      {"Local=E:\\Sc\\\\Deep\\SCENERY\\", "", "", "E:\\Sc\\Deep", false, false, false,
       "E:\\Sc\\\\Deep\\SCENERY\\"},
      {"Local=", "", "", "", false, false, false, ""},
      {"Remote=\\\\srv\\c", "", "", "", false, false, true, ""},
      {"L", "", "", "", false, false, false, ""},
      {"Local=Q", "", "Q", "", false, false, false, "Q"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.line);
    SimFolder sim;
    RecordingDialogs dialogs;
    cScnCfgEntry e;
    // True is also the answer for a line that means nothing, such as "L". The header cases below
    // show what gives false.
    EXPECT_TRUE(e.AddData(c.line, sim.values, dialogs));
    EXPECT_EQ(e.Title, c.title);
    const std::string pfad = *c.pfadBelowFs ? sim.values.FSPath + "\\" + c.pfadBelowFs : c.pfad;
    // Pfad of a cached area is left open here: the Remote row has no expected path, so the
    // comparison is skipped.
    if (!e.Cache) {
      EXPECT_EQ(e.Pfad, pfad);
    }
    EXPECT_EQ(e.active, c.active);
    EXPECT_EQ(e.defDir, c.defDir);
    EXPECT_EQ(e.Cache, c.cache);
    EXPECT_EQ(e.LocalS, c.localS);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(e.Area.empty());
  }
}

// What a fresh entry holds after one header line. A false result does not mean the area is lost:
// err tells a repaired header (0) from one beyond repair (2).
struct HeaderCase {
  const char* line;
  bool result;
  std::int32_t id;
  const char* area;
  std::int16_t err;
  const char* message;  // "" for none
};

TEST(SceneryLibrary, HeaderLines) {
  // Without the closing bracket the number decides: "[Area.012" gives 12, so the bracket is added
  // to Area, while "[Area.x" and "[Area.0" give 0 and stay as they are with err 2. With the
  // bracket present even "[Area.]" passes with ID 0. A number too large for 32 bits stops at
  // 2147483647 instead of wrapping.
  const HeaderCase cases[] = {
      {"[Area.012]", true, 12, "[Area.012]", 0, ""},
      {"  [ area . 7 ]  ", true, 7, "  [ area . 7 ]  ", 0, ""},
      {"[Area.012", false, 12, "[Area.012]", 0, "Error corrected!"},
      {"[Area.x", false, 0, "[Area.x", 2, "Error can not be corrected!"},
      {"[Area.0", false, 0, "[Area.0", 2, "Error can not be corrected!"},
      {"[Area.99999999999999]", true, 2147483647, "[Area.99999999999999]", 0, ""},
      {"[Area.]", true, 0, "[Area.]", 0, ""},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.line);
    SimFolder sim;
    RecordingDialogs dialogs;
    cScnCfgEntry e;
    // Set beforehand so that the check further down can see a header beyond repair switch the
    // entry off, while a repaired one leaves it on.
    e.active = true;
    EXPECT_EQ(e.AddData(c.line, sim.values, dialogs), c.result);
    EXPECT_EQ(e.ID, c.id);
    EXPECT_EQ(e.Area, c.area);
    EXPECT_EQ(e.err, c.err);
    if (*c.message) {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_NE(dialogs.shown[0].text.find(c.message), std::string::npos);
      EXPECT_EQ(dialogs.shown[0].icon, c.err ? MessageIcon::Error : MessageIcon::Information);
      EXPECT_EQ(e.active, c.err == 0);
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
    }
  }
}

TEST(SceneryLibrary, AHeaderWithLeadingBlanksStartsItsOwnArea) {
  SimFolder sim;
  // If the indented header were taken for an ordinary line, Title=Two and Layer=2 would overwrite
  // the values of the first area.
  sim.WriteLibrary(CrLf("[Area.001]\nTitle=One\nLayer=1\n  [Area.002]\nTitle=Two\nLayer=2\n"));
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  ASSERT_TRUE(cfg.Load());
  ASSERT_EQ(cfg.SCNDIR.size(), 2u);
  EXPECT_EQ(cfg.SCNDIR[0].Title, "One");
  EXPECT_EQ(cfg.SCNDIR[1].Title, "Two");
  EXPECT_EQ(cfg.SCNDIR[1].ID, 2);
}

TEST(SceneryLibrary, NewSceneryCfgIsPreferredAndTheOtherFileLeftAlone) {
  SimFolder sim;
  // This file does contain the product area and newscenery.cfg does not, so the area added below
  // proves that the decision was made on newscenery.cfg.
  const std::string plain = CrLf(std::string(kGeneral) + AreaBlock("001", "Plain", 1, true, "Tarvolen\\RGW"));
  sim.WriteLibrary(plain);
  WriteFileBytes(sim.temp / "newscenery.cfg", CrLf(std::string(kGeneral) + AreaBlock("001", "New", 1, false, "X")));
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  ASSERT_TRUE(cfg.Check("ADD"));  // no product area in it: one is added
  EXPECT_EQ(cfg.FilePath, sim.temp / "newscenery.cfg");
  EXPECT_EQ(ReadFileBytes(sim.Library()), plain);
  EXPECT_NE(ReadFileBytes(sim.temp / "newscenery.cfg").find("Title=RGW Basepack"), std::string::npos);
}

TEST(SceneryLibrary, NoLibraryFile) {
  SimFolder sim;
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  EXPECT_FALSE(cfg.Check("ADD"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "No Scenery.cfg found, check Installation Path of RGW");
  EXPECT_EQ(dialogs.shown[0].title, "Error!");
  EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Error);
}

TEST(SceneryLibrary, ALibraryThatCannotBeOpenedIsRefusedAndKept) {
  SimFolder sim;
  const std::string bytes = CrLf(std::string(kGeneral) + AreaBlock("001", "A", 1, true, "X"));
  sim.WriteLibrary(bytes);
  // Share mode 0 shuts out every other open, even for reading, so the load itself fails. The
  // handle has to be closed before the test reads the bytes back.
  HANDLE lock = CreateFileA(sim.Library().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  EXPECT_FALSE(cfg.Check("ADD"));
  CloseHandle(lock);
  EXPECT_EQ(dialogs.ShownTitles(), std::vector<std::string>{"Error!"});
  EXPECT_EQ(dialogs.shown[0].text, "Error to open Scenery.cfg file");
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(ReadFileBytes(sim.Library()), bytes);
  EXPECT_TRUE(sim.Backups().empty());
}

TEST(SceneryLibrary, RemoteLinesFollowTheSimulator) {
  // Only the high byte of the type counts: 0x0905 >> 8 is 9, so an empty Remote= line is written
  // for it as for FS2004, but not for FSX. A Remote with a value is written for all three.
  for (std::uint16_t type : {kFSTypeFS2004, std::uint16_t(0x0905), kFSTypeFSX}) {
    SimFolder sim(type);
    cScnCfgEntry e;
    e.Area = "[Area.001]";
    std::string out;
    e.WriteData(out, sim.values);
    EXPECT_EQ(out.find("Remote=") != std::string::npos, (type >> 8) == 9) << type;
    e.RemoteS = "\\\\srv";
    out.clear();
    e.WriteData(out, sim.values);
    EXPECT_NE(out.find("\r\nRemote=\\\\srv\r\n"), std::string::npos);
  }
}

TEST(SceneryLibrary, BackupNameCarriesDateAndTime) {
  SYSTEMTIME t{};
  t.wYear = 2011; t.wMonth = 3; t.wDay = 14; t.wHour = 9; t.wMinute = 30; t.wSecond = 5;
  // Each part is padded to a fixed width, so 9:30:05 becomes 093005 and the names sort by time.
  // The second is the finest unit, so two backups within one second would get the same name.
  EXPECT_EQ(BackupName("C:\\FS", t), "C:\\FS\\scenery-RGW-20110314093005.cfg");
}

TEST(SceneryLibrary, AFailedBackupLeavesTheFileUntouched) {
  SimFolder sim;
  const std::string bytes = CrLf(std::string(kGeneral) + AreaBlock("001", "A", 1, true, "X"));
  sim.WriteLibrary(bytes);
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  ASSERT_TRUE(cfg.Load());
  // A backup folder below a plain file cannot exist.
  WriteFileBytes(sim.temp / "plain", "x");
  // Only the backup folder is moved. SaveCfg still gets the path of the real library, so the
  // unchanged bytes below show that a failed backup ends the save before the library is written.
  cfg.CFGPath = sim.temp / "plain\\sub";
  cfg.SCNDIR[0].Title = "Changed";
  EXPECT_FALSE(cfg.SaveCfg(cfg.FilePath));
  EXPECT_EQ(dialogs.ShownTitles(), std::vector<std::string>{"Error!"});
  EXPECT_EQ(dialogs.shown[0].text, "Error while creating Backup of Scenery.cfg");
  EXPECT_EQ(ReadFileBytes(sim.Library()), bytes);
}

TEST(SceneryLibrary, ABackupThatDiffersFromTheFileStopsTheRewrite) {
  SimFolder sim;
  const std::string bytes = CrLf(std::string(kGeneral) + AreaBlock("001", "A", 1, true, "X"));
  sim.WriteLibrary(bytes);
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  ASSERT_TRUE(cfg.Load());
  cfg.SCNDIR[0].Title = "Changed";
  // Stale backups under the names of the next few seconds, held open so that the copy cannot
  // replace them: whichever name the rewrite takes, its backup is not what the file holds.
  std::vector<HANDLE> held;
  SYSTEMTIME now;
  // Local time, because the backup names are built from it. The conversions to FILETIME and back
  // apply no time zone, so it stays local.
  GetLocalTime(&now);
  FILETIME start;
  SystemTimeToFileTime(&now, &start);
  // Covers the current second and the three after it. SaveCfg has to take its time within that
  // span, or it would find a free name and succeed.
  for (int second = 0; second < 4; ++second) {
    ULARGE_INTEGER at{};
    at.LowPart = start.dwLowDateTime;
    at.HighPart = start.dwHighDateTime;
    // A FILETIME counts units of 100 nanoseconds, so 10000000 of them are one second. Adding here
    // rather than to wSecond carries over correctly: 09:30:59 plus one second gives 093100, not
    // 093060.
    at.QuadPart += uint64_t(second) * 10000000u;
    FILETIME ft{at.LowPart, at.HighPart};
    SYSTEMTIME t;
    FileTimeToSystemTime(&ft, &t);
    const std::string name = BackupName(cfg.CFGPath, t);
    ASSERT_TRUE(WriteFileBytes(name, "stale backup"));
    // Sharing for reading only lets the stale file be read and compared, but neither overwritten
    // nor deleted.
    held.push_back(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(held.back(), INVALID_HANDLE_VALUE);
  }
  EXPECT_FALSE(cfg.SaveCfg(cfg.FilePath));
  for (HANDLE h : held) CloseHandle(h);
  EXPECT_EQ(dialogs.ShownTitles(), std::vector<std::string>{"Error!"});
  EXPECT_EQ(dialogs.shown[0].text, "Error while creating Backup of Scenery.cfg");
  EXPECT_EQ(ReadFileBytes(sim.Library()), bytes);
}

TEST(SceneryLibrary, AFailedRewriteKeepsTheOriginalAndItsBackup) {
  SimFolder sim;
  const std::string bytes = CrLf(std::string(kGeneral) + AreaBlock("001", "A", 1, true, "X"));
  sim.WriteLibrary(bytes);
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  ASSERT_TRUE(cfg.Load());
  cfg.SCNDIR[0].Title = "Changed";
  // Another program holds the file open for reading: it can be copied, not replaced.
  HANDLE lock = CreateFileA(sim.Library().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(cfg.SaveCfg(cfg.FilePath));
  CloseHandle(lock);
  EXPECT_EQ(dialogs.ShownTitles(), std::vector<std::string>{"Error!"});
  EXPECT_EQ(dialogs.shown[0].text, "Error writing the newScenery.cfg");
  EXPECT_EQ(ReadFileBytes(sim.Library()), bytes);
  // The backup is made before the replacement is tried and is not removed when that fails, so one
  // good copy is left beside the untouched original.
  const auto backups = sim.Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(ReadFileBytes(backups[0]), bytes);
}

// The library is replaced as opening it for writing would treat it: a read-only file is
// refused with the rewrite's message and keeps its bytes and attributes; a hidden one is
// rewritten and stays hidden.
TEST(SceneryLibrary, AReadOnlyLibraryIsRefusedAndAHiddenOneStaysHidden) {
  SimFolder sim;
  const std::string bytes = CrLf(std::string(kGeneral) + AreaBlock("001", "A", 1, true, "X"));
  for (DWORD attrs : {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN}}) {
    SCOPED_TRACE(attrs);
    // The round before leaves the file read-only, which would make WriteLibrary fail. In the first
    // round there is no file yet and the failing call does no harm, so its result is not checked.
    SetFileAttributesA(sim.Library().c_str(), FILE_ATTRIBUTE_NORMAL);
    sim.WriteLibrary(bytes);
    ASSERT_TRUE(SetFileAttributesA(sim.Library().c_str(), attrs));
    RecordingDialogs dialogs;
    cScnCfg cfg(sim.values, dialogs);
    ASSERT_TRUE(cfg.Load());
    cfg.SCNDIR[0].Title = "Changed";
    EXPECT_FALSE(cfg.SaveCfg(cfg.FilePath));
    EXPECT_EQ(dialogs.ShownTitles(), std::vector<std::string>{"Error!"});
    EXPECT_EQ(dialogs.shown[0].text, "Error writing the newScenery.cfg");
    EXPECT_EQ(ReadFileBytes(sim.Library()), bytes);
    // The mask 7 keeps the read-only (1), hidden (2) and system (4) bits and drops others such as
    // the archive bit, which Windows sets by itself when a file is written.
    EXPECT_EQ(GetFileAttributesA(sim.Library().c_str()) & 7, attrs);
  }
  // The file still has its old bytes from the last round. Setting hidden alone also takes the
  // read-only bit away, which is what lets the save below succeed.
  ASSERT_TRUE(SetFileAttributesA(sim.Library().c_str(), FILE_ATTRIBUTE_HIDDEN));
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  ASSERT_TRUE(cfg.Load());
  cfg.SCNDIR[0].Title = "Changed";
  ASSERT_TRUE(cfg.SaveCfg(cfg.FilePath));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_NE(ReadFileBytes(sim.Library()).find("Title=Changed\r\n"), std::string::npos);
  EXPECT_EQ(GetFileAttributesA(sim.Library().c_str()) & 7, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

// The simulator folder is the product folder without its tail only.
TEST(ManagerValues, SimulatorFolderIsTheProductFolderWithoutItsTail) {
  // The path contains "Tarvolen\RGW" twice. Cutting at the first match would leave C:\Games, so
  // only the end may be removed, and the lower-case tail shows that case does not matter there.
  const ManagerValues v = ValuesForProductFolder("C:\\Games\\Tarvolen\\RGW-Old\\FS9\\tarvolen\\rgw", kFSTypeFS2004);
  EXPECT_EQ(v.FSPath, "C:\\Games\\Tarvolen\\RGW-Old\\FS9");
  EXPECT_EQ(v.NeskoraPath, "C:\\Games\\Tarvolen\\RGW-Old\\FS9\\Neskora");
  // The scenery path hangs on the product folder in its given spelling, while the Neskora path
  // above hangs on the shortened simulator folder.
  EXPECT_EQ(v.SceneryPath, "C:\\Games\\Tarvolen\\RGW-Old\\FS9\\tarvolen\\rgw\\SCENERY");
}

}  // namespace
}  // namespace rgw::manager::test
