// The elevation decision and the VirtualStore repair on real folders: a temporary local
// application data folder whose VirtualStore holds copies of the product and simulator folders.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "common/file_operations.h"
#include "common/special_folders.h"
#include "library_fixture.h"
#include "manager/virtual_store.h"
#include "recording_dialogs.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::TempFolder;
using rgw::test::WriteFileBytes;
using List = std::vector<std::string>;

// Each elevation case feeds in a product folder and a policy value and compares the resulting
// flags, while each repair case lays out files, runs the check once and then reads the disk and
// the recorded dialogs back. Put and Has do the disk work, and Store holds the paths of one
// mirrored installation. A case builds its own Store, so files and dialogs from one layout cannot
// influence the next. The last case works in the user's real local application data folder and has
// to clean up after itself.
void Put(const std::string& path, const std::string& bytes, DWORD attributes = 0) {
  SHCreateDirectoryExA(nullptr, path.substr(0, path.rfind('\\')).c_str(), nullptr);
  WriteFileBytes(path, bytes);
  // Attributes are set last, because a file that is already read-only cannot be opened for
  // writing.
  if (attributes) SetFileAttributesA(path.c_str(), attributes);
}
// Only the attribute lookup has to succeed, so folders, hidden files and read-only files count as
// present too.
bool Has(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(Elevation, DecidedByTheFolderAndTheAccountControlValue) {
  const std::string inside = "C:\\Program Files\\Games\\FS9\\Tarvolen\\RGW";
  struct Case {
    std::string appPath;
    // Holds a number, a text or nothing. Inside Program Files only the number 0 turns elevation
    // off; 1, a missing value and even the text "0" all ask for it.
    RegistryValue lua;
    bool inProgramFiles, needsElevation;
  } cases[] = {
      {inside, std::int32_t{0}, true, false},
      {inside, std::int32_t{1}, true, true},
      {inside, RegistryValue{}, true, true},
      {inside, std::string("0"), true, true},
      {"D:\\Games\\FS9\\Tarvolen\\RGW", std::int32_t{1}, false, false},
  };
  for (const Case& c : cases) {
    RecordingDialogs dialogs;
    ManagerValues values = ValuesForProductFolder(c.appPath, kFSTypeFS2004);
    ElevationState state;
    // The folder is passed in lower case while the product path has "Program Files", so the
    // comparison must ignore case.
    EXPECT_TRUE(VistaPrgCheckWith(values, dialogs, "c:\\program files", c.lua, state));
    EXPECT_EQ(state.InProgramFiles, c.inProgramFiles) << c.appPath;
    EXPECT_EQ(state.NeedsElevation, c.needsElevation) << c.appPath;
    EXPECT_TRUE(dialogs.shown.empty());
  }
  RecordingDialogs dialogs;
  ElevationState state;
  // With no Program Files folder to compare against, the check reports failure and leaves
  // InProgramFiles false.
  EXPECT_FALSE(VistaPrgCheckWith(ValuesForProductFolder(inside, kFSTypeFS2004), dialogs, "",
                                 std::int32_t{1}, state));
  ASSERT_EQ(dialogs.ShownTitles(), List{"Error in VistaPrgCheck"});
  EXPECT_EQ(dialogs.shown[0].text, "Can not get Folder of 'Program Files'");
  EXPECT_FALSE(state.InProgramFiles);
}

TEST(Elevation, ReadsThisMachinesFolderAndPolicy) {
  // The test prefix has Program Files and the policy value EnableLUA = 0.
  ASSERT_EQ(ReadRegistry(HKEY_LOCAL_MACHINE,
                         "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
                         "EnableLUA"),
            RegistryValue(std::int32_t{0}));
  RecordingDialogs dialogs;
  ElevationState state;
  ManagerValues values =
      ValuesForProductFolder(GetSpecialFolder(kProgramFiles) + "\\FS9\\Tarvolen\\RGW", kFSTypeFS2004);
  // Unlike the table-driven case, this one takes both inputs from the machine, which is why the
  // policy value is asserted first.
  EXPECT_TRUE(VistaPrgCheck(values, dialogs, state));
  EXPECT_TRUE(state.InProgramFiles);
  EXPECT_FALSE(state.NeedsElevation);
}

TEST(VirtualStore, CopyPaths) {
  // The drive is dropped and the product path is upper-cased below VirtualStore, while the local
  // folder keeps its case.
  const std::string product = ProductCopyPath("C:\\Users\\u\\AppData\\Local",
                                              "C:\\Program Files\\FS9\\Tarvolen\\RGW");
  EXPECT_EQ(product, "C:\\Users\\u\\AppData\\Local\\VirtualStore\\PROGRAM FILES\\FS9\\TARVOLEN\\RGW");
  // Cuts the last two folders, TARVOLEN\RGW, and returns the whole remaining path in upper case.
  EXPECT_EQ(SimulatorCopyPath(product), "C:\\USERS\\U\\APPDATA\\LOCAL\\VIRTUALSTORE\\PROGRAM FILES\\FS9");
}

// A product folder and a local application data folder whose VirtualStore mirrors it.
struct Store {
  SimFolder sim;
  TempFolder local;
  RecordingDialogs dialogs;
  // Both flags are set by hand, so the repair runs although the product lies in a temporary
  // folder.
  ElevationState inProgramFiles{true, true};
  // P is the store's copy of the product folder and S its copy of the simulator folder, two levels
  // above P.
  std::string P, S;
  Store() {
    P = ProductCopyPath(local.path(), sim.values.AppPath);
    S = SimulatorCopyPath(P);
  }
  bool Check() { return VistaCheckIn(sim.values, dialogs, inProgramFiles, local.path()); }
  // Relative to the real simulator folder, so product files need the prefix Tarvolen\RGW.
  std::string Real(const std::string& relative) const { return sim.temp / relative; }
};

TEST(VirtualStore, NothingToDoWithoutACopyOrOutsideProgramFiles) {
  {
    Store s;
    Put(s.S + "\\G3D.DLL", "stale");
    // Clearing the flags must be enough to skip the repair: G3D.DLL, which is moved in other
    // cases, has to stay.
    s.inProgramFiles = {};
    EXPECT_TRUE(s.Check());
    EXPECT_TRUE(Has(s.S + "\\G3D.DLL"));
  }
  {
    Store s;  // no VirtualStore folder at all
    EXPECT_TRUE(s.Check());
    EXPECT_TRUE(s.dialogs.shown.empty());
  }
  {
    Store s;  // a VirtualStore, but no copy of this simulator in it
    CreateDirectoryA((s.local / "VirtualStore").c_str(), nullptr);
    // A neighbour of the mirrored path, to show that the repair does not reach into other
    // programs' copies.
    Put(s.local / "VirtualStore\\OTHER\\G3D.DLL", "other");
    EXPECT_TRUE(s.Check());
    EXPECT_TRUE(Has(s.local / "VirtualStore\\OTHER\\G3D.DLL"));
  }
  {
    Store s;
    // An empty local folder is reported, yet the result is true, so this problem does not stop the
    // start.
    EXPECT_TRUE(VistaCheckIn(s.sim.values, s.dialogs, s.inProgramFiles, ""));
    ASSERT_EQ(s.dialogs.ShownTitles(), List{"Error in VistaCheck"});
    EXPECT_EQ(s.dialogs.shown[0].text,
              "Can not get Application Files Path! RGW maybe not working correct!");
  }
}

TEST(VirtualStore, ProductAndSimulatorFilesGoBackToTheirPlaces) {
  Store s;
  // Hidden and read-only copies must be found, copied and deleted like plain ones.
  constexpr DWORD kHiddenReadOnly = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY;
  Put(s.P + "\\SCENERY\\RGW_OLD.BGL", "stale");
  Put(s.P + "\\SCENERY\\RGWA_KABC.BGL", "store airport", kHiddenReadOnly);
  Put(s.P + "\\SCENERY\\KEEP.BGL", "keep");
  Put(s.P + "\\DATA\\RGWA_KABC.DAT", "store data");
  Put(s.P + "\\RGWDATA.DAT", "store aircraft", FILE_ATTRIBUTE_READONLY);
  Put(s.P + "\\RGWHelp.ini", "stale");
  Put(s.P + "\\SUB\\keep.txt", "keep");
  Put(s.S + "\\MODULES\\NeskCore2004.DLL", "stale");
  Put(s.S + "\\MODULES\\Other.DLL", "other");
  Put(s.S + "\\Neskora\\NeskCore.Cfg", "store core cfg", FILE_ATTRIBUTE_HIDDEN);
  Put(s.S + "\\G3D.DLL", "store g3d");
  // These three already exist with other content, so copying back has to overwrite them. G3D.DLL
  // has no counterpart and must be created.
  Put(s.Real("Tarvolen\\RGW\\SCENERY\\RGWA_KABC.BGL"), "real airport");
  Put(s.Real("Tarvolen\\RGW\\RGWDATA.DAT"), "real aircraft");
  Put(s.Real("Neskora\\NeskCore.Cfg"), "real core cfg");

  EXPECT_TRUE(s.Check());
  EXPECT_EQ(ReadFileBytes(s.Real("Tarvolen\\RGW\\SCENERY\\RGWA_KABC.BGL")), "store airport");
  EXPECT_EQ(ReadFileBytes(s.Real("Tarvolen\\RGW\\RGWDATA.DAT")), "store aircraft");
  EXPECT_EQ(ReadFileBytes(s.Real("Neskora\\NeskCore.Cfg")), "store core cfg");
  EXPECT_EQ(ReadFileBytes(s.Real("G3D.DLL")), "store g3d");
  EXPECT_FALSE(Has(s.Real("Tarvolen\\RGW\\DATA\\RGWA_KABC.DAT")));  // deleted, not copied
  for (const char* gone : {"\\SCENERY\\RGW_OLD.BGL", "\\SCENERY\\RGWA_KABC.BGL",
                           "\\DATA\\RGWA_KABC.DAT", "\\RGWDATA.DAT", "\\RGWHelp.ini"})
    EXPECT_FALSE(Has(s.P + gone)) << gone;
  for (const char* gone : {"\\MODULES\\NeskCore2004.DLL", "\\Neskora\\NeskCore.Cfg", "\\G3D.DLL"})
    EXPECT_FALSE(Has(s.S + gone)) << gone;
  // Files the repair does not know stay in the store, even when they sit beside files it removes.
  EXPECT_TRUE(Has(s.P + "\\SCENERY\\KEEP.BGL"));
  EXPECT_TRUE(Has(s.P + "\\SUB\\keep.txt"));
  EXPECT_TRUE(Has(s.S + "\\MODULES\\Other.DLL"));
  EXPECT_TRUE(s.dialogs.shown.empty());
  EXPECT_TRUE(s.dialogs.asked.empty());
}

TEST(VirtualStore, SceneryLibraryCopiesAreMovedOnlyOnYes) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    Store s;
    // The answer is keyed by the dialog title, and this one entry decides both questions.
    s.dialogs.answers["Scenery.cfg found in Virtual Store"] = yes;
    Put(s.S + "\\SCENERY.CFG", "store library", FILE_ATTRIBUTE_READONLY);
    Put(s.S + "\\NEWSCENERY.CFG", "store new library");
    Put(s.Real("SCENERY.CFG"), "own library");
    Put(s.Real("NEWSCENERY.CFG"), "own new library");
    EXPECT_TRUE(s.Check());
    ASSERT_EQ(s.dialogs.asked.size(), 2u);
    EXPECT_EQ(s.dialogs.asked[0].text,
              "RGW has detect a SCENERY.CFG in the Virtual Store! This can gernerate problems "
              "With Sceneries!\nShould RGW copy this file to the FS Main-Path?");
    // The first 31 characters reach exactly to the end of the file name; the rest of the text is
    // not compared.
    EXPECT_EQ(s.dialogs.asked[1].text.substr(0, 31), "RGW has detect a NEWSCENERY.CFG");
    EXPECT_EQ(ReadFileBytes(s.Real("SCENERY.CFG")), yes ? "store library" : "own library");
    EXPECT_EQ(ReadFileBytes(s.Real("NEWSCENERY.CFG")), yes ? "store new library" : "own new library");
    // On yes, the user's own library survives under this name before the store's copy replaces it;
    // on no, no backup may appear.
    EXPECT_EQ(Has(s.Real("SCENERY.RGWoldcfg")), yes);
    if (yes) {
      EXPECT_EQ(ReadFileBytes(s.Real("SCENERY.RGWoldcfg")), "own library");
    }
    EXPECT_EQ(Has(s.S + "\\SCENERY.CFG"), !yes);
    EXPECT_EQ(Has(s.S + "\\NEWSCENERY.CFG"), !yes);
  }
}

TEST(VirtualStore, AFileThatCannotBeCopiedStaysAndTheStartStops) {
  Store s;
  Put(s.P + "\\RGWDATA.DAT", "store aircraft");
  Put(s.P + "\\RGWHelp.ini", "later step");
  Put(s.Real("Tarvolen\\RGW\\RGWDATA.DAT"), "real aircraft");
  // Share mode 0 keeps every other open out, so copying over this file must fail.
  HANDLE lock = CreateFileA(s.Real("Tarvolen\\RGW\\RGWDATA.DAT").c_str(), GENERIC_READ, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  const bool result = s.Check();
  // Closed before the checks, since the real file could not be read while the lock is held.
  CloseHandle(lock);
  EXPECT_FALSE(result);
  ASSERT_EQ(s.dialogs.ShownTitles(), List{"Error in Check Virtual Strore"});
  EXPECT_EQ(s.dialogs.shown[0].text.rfind("Error while Fixing Virtual Store: ", 0), 0u);
  // The store's copy may only go after a successful copy, otherwise the sole version of its
  // content would be lost.
  EXPECT_EQ(ReadFileBytes(s.P + "\\RGWDATA.DAT"), "store aircraft");
  EXPECT_EQ(ReadFileBytes(s.Real("Tarvolen\\RGW\\RGWDATA.DAT")), "real aircraft");
  // Still present because the repair ends at the first failure and never reaches this later step.
  EXPECT_TRUE(Has(s.P + "\\RGWHelp.ini"));
}

TEST(VirtualStore, RepairsInThisUsersOwnVirtualStore) {
  SimFolder sim;
  RecordingDialogs dialogs;
  const std::string local = GetSpecialFolder(kLocalAppData);
  // Stops here if the folder is unknown, before any path is built from an empty root.
  ASSERT_FALSE(local.empty());
  const std::string S = SimulatorCopyPath(ProductCopyPath(local, sim.values.AppPath));
  Put(S + "\\G3D.DLL", "store g3d");
  EXPECT_TRUE(VistaCheck(sim.values, dialogs, ElevationState{true, true}));
  EXPECT_EQ(ReadFileBytes(sim.temp / "G3D.DLL"), "store g3d");
  EXPECT_FALSE(Has(S + "\\G3D.DLL"));
  // No temporary folder removes this copy, so the test deletes it itself.
  RemoveTree(S);
}

}  // namespace
}  // namespace rgw::manager::test
