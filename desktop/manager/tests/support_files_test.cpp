// The support collection on real files: the information file line by line for FS2004 and
// FSX, the copies under their expected names, missing files listed as not found, the folder
// emptied before a second run, and the case of no simulator.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include "library_fixture.h"
#include "manager/support_files.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::TempFolder;
using rgw::test::WriteFileBytes;

struct Collection {
  SimFolder sim;
  TempFolder roaming, common;
  SupportFolders folders{roaming.path(), common.path()};
  explicit Collection(std::uint16_t fsType) : sim(fsType) {}
  // Makes each parent folder in turn, then writes the file. The search starts at 3 to skip the
  // drive: for C:\T\a.txt it finds the backslash at 4 and creates C:\T. Folders that exist already
  // are passed over, as the result is ignored.
  void File(const std::string& path, const std::string& bytes) {
    for (std::size_t i = 3; (i = path.find('\\', i)) != std::string::npos; ++i)
      CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(path, bytes)) << path;
  }
  // Without a name this gives the support folder itself.
  std::string Support(const std::string& name = "") const {
    return sim.values.AppPath + "\\SUPPORT" + (name.empty() ? "" : "\\" + name);
  }
  std::string Info() const { return ReadFileBytes(Support("Supportinfo.txt")); }
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

TEST(SupportFiles, Fs2004InformationAndCopies) {
  Collection c(kFSTypeFS2004);
  c.File(c.roaming.path() + "\\Microsoft\\FS9\\fs9.cfg", "fs9 settings");
  c.File(c.sim.temp / "SCENERY.CFG", "library");
  c.File(c.sim.temp / "NEWSCENERY.CFG", "new library");
  ASSERT_TRUE(CollectSupportFiles(c.sim.values, c.folders));
  const std::string& fs = c.sim.values.FSPath;
  // The whole text is compared, so the order of the lines, the width of the labels and the closing
  // line end are all fixed here.
  EXPECT_EQ(c.Info(), Lines({"Active FS............: FS2004", "Version of g3d.dll...: 0.0.0.0",
                             "FS Installpath.......: " + fs, "RGW Installpath......: " + c.sim.values.AppPath,
                             "FS9.CFG Path.........: " + c.roaming.path() + "\\Microsoft\\FS9",
                             "Scenery.CFG Path.....: " + fs, std::string(69, '-'), "Files saved:", "FS9.CFG SAVED",
                             "SCENERY.CFG SAVED", "NEWSCENERY.CFG SAVED"}));
  EXPECT_EQ(ReadFileBytes(c.Support("FS9.CFG")), "fs9 settings");
  EXPECT_EQ(ReadFileBytes(c.Support("NEWSCENERY.CFG")), "new library");
  std::vector<std::string> names;
  for (const FoundEntry& e : FindEntries(c.Support("*.*"), kFileMask)) names.push_back(e.name);
  // A folder listing has no promised order, so the names are sorted before the comparison.
  // Comparing the full list also catches any file that should not be there.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"FS9.CFG", "NEWSCENERY.CFG", "SCENERY.CFG", "Supportinfo.txt"}));
}

TEST(SupportFiles, FsxMissingFilesAndASecondRun) {
  Collection c(kFSTypeFSX);
  c.File(c.roaming.path() + "\\Microsoft\\FSX\\FSX.CFG", "fsx settings");
  c.File(c.roaming.path() + "\\Microsoft\\FSX\\DLL.XML", "loader");
  ASSERT_TRUE(CollectSupportFiles(c.sim.values, c.folders));
  std::string info = c.Info();
  EXPECT_NE(info.find("Active FS............: FSX\r\n"), std::string::npos);
  EXPECT_NE(info.find("FSX.CFG and XML Path.: " + c.roaming.path() + "\\Microsoft\\FSX\r\n"), std::string::npos);
  EXPECT_NE(info.find("Scenery.CFG Path.....: " + c.common.path() + "\\Microsoft\\FSX\r\n"), std::string::npos);
  // One search across several lines checks their order as well as their text. A missing file gets
  // its line and does not make the collection fail.
  EXPECT_NE(info.find("Files saved:\r\nFSX.CFG SAVED\r\nDLL.XML SAVED\r\nSCENERY.CFG NOT FOUND\r\n"),
            std::string::npos)
      << info;

  // The second run empties the folder first: the old copy of DLL.XML and a stray file go.
  c.File(c.Support("stray.txt"), "x");
  DeleteFileA((c.roaming.path() + "\\Microsoft\\FSX\\DLL.XML").c_str());
  // The source is spelled Scenery.cfg here; file names ignore case on Windows, and the copy is
  // listed under its upper-case name.
  c.File(c.common.path() + "\\Microsoft\\FSX\\Scenery.cfg", "fsx library");
  ASSERT_TRUE(CollectSupportFiles(c.sim.values, c.folders));
  info = c.Info();
  EXPECT_NE(info.find("FSX.CFG SAVED\r\nDLL.XML NOT FOUND\r\nSCENERY.CFG SAVED\r\n"), std::string::npos) << info;
  // "<missing>" is what ReadFileBytes gives for an absent file, so these two lines check that the
  // old copies are gone.
  EXPECT_EQ(ReadFileBytes(c.Support("DLL.XML")), "<missing>");
  EXPECT_EQ(ReadFileBytes(c.Support("stray.txt")), "<missing>");
  EXPECT_EQ(ReadFileBytes(c.Support("SCENERY.CFG")), "fsx library");
}

TEST(SupportFiles, NoSimulatorIsAFailureWithItsLine) {
  Collection c(kFSTypeFS2004);
  // The type still says FS2004; it is the two flags that decide whether there is a simulator.
  c.sim.values.IsFS9 = c.sim.values.IsFSX = false;
  EXPECT_FALSE(CollectSupportFiles(c.sim.values, c.folders));
  // The information file is written even on failure, and it ends after this line.
  EXPECT_EQ(c.Info(), "Active FS............: non\r\n");
  // A product folder that cannot hold the support folder.
  c.sim.values.AppPath = c.sim.temp / "missing\\deeper";
  // The flag is set again so that the failure below comes from the folder and not from the missing
  // simulator.
  c.sim.values.IsFS9 = true;
  EXPECT_FALSE(CollectSupportFiles(c.sim.values, c.folders));
}

}  // namespace
}  // namespace rgw::manager::test
