// The start-up's maintenance of the product folder on real files in a temporary simulator
// folder: which obsolete files go and which stay, the early stop at a file that cannot be
// deleted, the TNCM package repair and its hint, the FSX switch of the airport data files,
// and the attribute reset.
#include <windows.h>

#include <gtest/gtest.h>

#include "library_fixture.h"
#include "manager/maintenance.h"
#include "recording_dialogs.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

// Files below the product folder, made with their folders.
struct Product {
  // Gives each Product a fresh simulator folder, so files of one case cannot affect the next.
  SimFolder sim;
  std::string Path(const std::string& relative) const { return sim.values.AppPath + "\\" + relative; }
  void File(const std::string& relative, const std::string& bytes = "x", DWORD attributes = 0) const {
    const std::string path = Path(relative);
    // Starts behind AppPath, which the fixture has already made, and creates the folder in front
    // of each further backslash. For "DLLS\NESKORA\bin\NeskNet.dll" that is DLLS, DLLS\NESKORA and
    // DLLS\NESKORA\bin.
    for (std::size_t i = sim.values.AppPath.size() + 1; (i = path.find('\\', i)) != std::string::npos; ++i)
      CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    // A failed ASSERT leaves only this function; the calling test is marked as failed but goes on.
    ASSERT_TRUE(WriteFileBytes(path, bytes)) << path;
    // Comes after the write, because a read-only file could not be opened for writing.
    if (attributes) SetFileAttributesA(path.c_str(), attributes);
  }
  bool Exists(const std::string& relative) const {
    return GetFileAttributesA(Path(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
};

// The lists pair near misses. RGW-AB-CD-1.BMP stays in TEXTURE but goes from TEXTURE\OLD,
// NeskCore2004.DLL stays in DLLS\FS9 but goes from DLLS\MODULES, and RGW_L0005V1.BGL stays where
// RGW_L0000V1.BGL goes. Mixed upper and lower case in both lists shows that the case of a name
// does not decide.
TEST(Maintenance, ObsoleteFilesGoAndCurrentOnesStay) {
  Product p;
  const char* removed[] = {
      "DATA\\OLD.DAT",                 "DATA\\README.TXT",           "TEXTURE\\XYZ.BMP",
      "TEXTURE\\RGW-VH-AB-1.BMP",      "TEXTURE\\rgw-gs-ab-1.bmp",   "TEXTURE\\RGW-ABC-D-1.BMP",
      "TEXTURE\\RGW-AB-CDE-1.BMP",     "TEXTURE\\rgw-ab-cd.bmp",     "TEXTURE\\OLD\\RGW-AB-CD-1.BMP",
      "SCENERY\\RGW_L0000V1.BGL",      "SCENERY\\rgw_le00v2.bgl",    "SCENERY\\RGW_LF00V1.BGL",
      "history_deu.pdf",               "RELNOTE_220_ENG.PDF",        "DLLS\\MODULES\\NeskCore2004.DLL",
      "DLLS\\NESKORA\\bin\\NeskNet.dll", "AIRPORT\\RGWA_EBBR_DFS_X.CFG"};
  const char* kept[] = {"DATA\\DATA_EDDF.DAT",        "DATA\\data_lowd.dat",      "TEXTURE\\RGW-AB-CD-1.BMP",
                        "TEXTURE\\rgw-ab-cd-2.bmp",   "SCENERY\\RGW_L0005V1.BGL", "SCENERY\\RGW_BASE.BGL",
                        "relnote_ENG.pdf",            "relnote_DEU.pdf",          "DLLS\\FS9\\NeskCore2004.DLL",
                        "AIRPORT\\RGWA_EBBR_DFS.CFG"};
  for (const char* f : removed) p.File(f);
  for (const char* f : kept) p.File(f);
  p.File("DATA\\LOCKED.DAT", "x", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  // Set only now, as the folder first exists once the removed files have been made. It checks that
  // attributes on a folder do not keep it from being deleted either.
  SetFileAttributesA(p.Path("DLLS\\NESKORA").c_str(), FILE_ATTRIBUTE_HIDDEN);

  EXPECT_TRUE(DeleteObsoleteFiles(p.sim.values));
  for (const char* f : removed) EXPECT_FALSE(p.Exists(f)) << f;
  for (const char* f : kept) EXPECT_TRUE(p.Exists(f)) << f;
  EXPECT_FALSE(p.Exists("DATA\\LOCKED.DAT"));  // reset first, then deleted
  // The folders themselves must go as well, not just the files in them.
  EXPECT_FALSE(p.Exists("TEXTURE\\OLD"));
  EXPECT_FALSE(p.Exists("DLLS\\MODULES"));
  EXPECT_FALSE(p.Exists("DLLS\\NESKORA"));
  // A second run finds nothing more to do.
  EXPECT_TRUE(DeleteObsoleteFiles(p.sim.values));
  for (const char* f : kept) EXPECT_TRUE(p.Exists(f)) << f;
}

// One obsolete file is put in each of three folders and the one in DATA is blocked. That the other
// two are still there afterwards shows both the early stop and that DATA is handled before TEXTURE
// and SCENERY.
TEST(Maintenance, AFileThatCannotBeDeletedEndsTheCleanUp) {
  Product p;
  p.File("DATA\\OLD.DAT");
  p.File("TEXTURE\\XYZ.BMP");
  p.File("SCENERY\\RGW_L0000V1.BGL");
  // Held open without delete sharing: the delete fails.
  HANDLE held = CreateFileA(p.Path("DATA\\OLD.DAT").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteObsoleteFiles(p.sim.values));
  // Closed before the checks, since the second run below can delete the file only when no handle
  // blocks it.
  CloseHandle(held);
  EXPECT_TRUE(p.Exists("TEXTURE\\XYZ.BMP"));
  EXPECT_TRUE(p.Exists("SCENERY\\RGW_L0000V1.BGL"));
  // The next start finishes the work.
  EXPECT_TRUE(DeleteObsoleteFiles(p.sim.values));
  EXPECT_FALSE(p.Exists("DATA\\OLD.DAT"));
  EXPECT_FALSE(p.Exists("TEXTURE\\XYZ.BMP"));
  EXPECT_FALSE(p.Exists("SCENERY\\RGW_L0000V1.BGL"));
}

// The misnamed files end in FTL, the correct one in FLT. The box is expected only when the
// misnamed file was in SCENERY and the correct one is not there; a copy in AIRPORT alone is
// removed silently.
TEST(Maintenance, MisnamedTncmPackageIsRemovedWithItsHint) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    int lang;
    std::vector<const char*> gone, stay;
    const char* hintTitle;  // nullptr: no box
  };
  // The last case shows that the name is compared exactly, although Windows would open the file
  // under either spelling.
  const Case cases[] = {
      {"all three, correct file missing",
       {"AIRPORT\\RGWA_TNCM_FTL.BGL", "AIRPORT\\RGWA_TNCM_FTL.CFG", "SCENERY\\RGWA_TNCM_FTL.BGL"},
       0,
       {"AIRPORT\\RGWA_TNCM_FTL.BGL", "AIRPORT\\RGWA_TNCM_FTL.CFG", "SCENERY\\RGWA_TNCM_FTL.BGL"},
       {},
       "TNCM FlyTampa Error corrected!"},
      {"German hint", {"SCENERY\\RGWA_TNCM_FTL.BGL"}, 1, {"SCENERY\\RGWA_TNCM_FTL.BGL"}, {},
       "TNCM FlyTampa Fehler behoben!"},
      {"correct file already active",
       {"SCENERY\\RGWA_TNCM_FTL.BGL", "SCENERY\\RGWA_TNCM_FLT.BGL"},
       0,
       {"SCENERY\\RGWA_TNCM_FTL.BGL"},
       {"SCENERY\\RGWA_TNCM_FLT.BGL"},
       nullptr},
      {"only the package store", {"AIRPORT\\RGWA_TNCM_FTL.BGL"}, 0, {"AIRPORT\\RGWA_TNCM_FTL.BGL"}, {}, nullptr},
      {"name spelled in lower case is not the misnamed file",
       {"SCENERY\\rgwa_tncm_ftl.bgl"},
       0,
       {},
       {"SCENERY\\rgwa_tncm_ftl.bgl"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, together with the recorder below, so the box count belongs to this
    // case alone.
    Product p;
    p.sim.values.lang = static_cast<std::int16_t>(c.lang);
    for (const char* f : c.files) p.File(f);
    RecordingDialogs dialogs;
    RepairTncmFiles(p.sim.values, dialogs);
    for (const char* f : c.gone) EXPECT_FALSE(p.Exists(f)) << f;
    for (const char* f : c.stay) EXPECT_TRUE(p.Exists(f)) << f;
    if (c.hintTitle) {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].title, c.hintTitle);
      EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Information);
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
    }
  }
}

// Each airport stands for one state: EDDF has both forms and is switched, EDDM has only a leftover
// .FS9 file, KJFK has no FSX form and keeps its file, and LOWW has an FSX form without a .DAT to
// replace.
TEST(Maintenance, FsxFormsOfTheDataFilesTakeTheirPlace) {
  Product p;
  // Rebuilds the values for FSX on the same product folder, so Path and File still lead to the
  // folders already made.
  p.sim.values = ValuesForProductFolder(p.sim.values.AppPath, kFSTypeFSX);
  p.File("DATA\\DATA_EDDF.DAT", "fs9 form");
  p.File("DATA\\DATA_EDDF.FSX", "fsx form", FILE_ATTRIBUTE_READONLY);
  p.File("DATA\\DATA_EDDM.FS9", "left from the last switch", FILE_ATTRIBUTE_READONLY);
  p.File("DATA\\DATA_KJFK.DAT", "no fsx form");
  p.File("DATA\\DATA_LOWW.FSX", "no data file");
  RecordingDialogs dialogs;
  // True is expected although LOWW cannot be switched: that failure is reported in a box and does
  // not make the whole run fail.
  EXPECT_TRUE(CheckDataFSX(p.sim.values, dialogs));
  EXPECT_EQ(ReadFileBytes(p.Path("DATA\\DATA_EDDF.DAT")), "fsx form");
  // The old data file is kept under .FS9, while the FSX form has moved to .DAT and so no longer
  // exists under its own name.
  EXPECT_EQ(ReadFileBytes(p.Path("DATA\\DATA_EDDF.FS9")), "fs9 form");
  EXPECT_FALSE(p.Exists("DATA\\DATA_EDDF.FSX"));
  // The leftover goes even though it is read-only.
  EXPECT_FALSE(p.Exists("DATA\\DATA_EDDM.FS9"));
  EXPECT_EQ(ReadFileBytes(p.Path("DATA\\DATA_KJFK.DAT")), "no fsx form");
  // The FSX form without a data file: its message, and it stays.
  ASSERT_EQ(dialogs.shown.size(), 1u);
  // The message has the path without its extension and no space in front of it; the text is
  // compared exactly.
  EXPECT_EQ(dialogs.shown[0].text, "Application error in CheckDataFSX: Error rename file" + p.Path("DATA\\DATA_LOWW"));
  EXPECT_EQ(dialogs.shown[0].title, "Application Error");
  EXPECT_TRUE(p.Exists("DATA\\DATA_LOWW.FSX"));
  EXPECT_GE(dialogs.events, 3);
}

// Three attribute sets that block a write are cleared in turn, then a file with nothing to clear
// and a missing file are tried.
TEST(Maintenance, MakeWritableResetsOnlyWhatBlocksAWrite) {
  constexpr DWORD kBlocking = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  Product p;
  const std::string file = p.Path("FILE.DAT");
  for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE}, DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
                           DWORD{FILE_ATTRIBUTE_HIDDEN}}) {
    // Writes the same file again in each round, which works only because the round before left it
    // writable.
    p.File("FILE.DAT");
    SetFileAttributesA(file.c_str(), attributes);
    EXPECT_TRUE(MakeWritable(file)) << attributes;
    // Only the blocking bits are looked at, so this leaves open what happens to the archive bit of
    // the first set.
    EXPECT_EQ(GetFileAttributesA(file.c_str()) & kBlocking, 0u) << attributes;
  }
  // Nothing to do: the archive bit stays.
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(MakeWritable(file));
  EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  // A missing file counts as success, so a caller can use this before creating a file.
  EXPECT_TRUE(MakeWritable(p.Path("MISSING.DAT")));
}

}  // namespace
}  // namespace rgw::manager::test
