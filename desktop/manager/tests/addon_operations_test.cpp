// The add-on file operations on real files: what each list's entries do to the add-on's
// folders, that a second run does no harm, what a failure reports and stops, and what
// switching the airport off gives back.
#include <gtest/gtest.h>

#include <functional>

#include "addon_fixture.h"

namespace rgw::manager::test {
namespace {

using List = std::vector<std::string>;

// These paths are relative to the simulator folder, as Put, Get and Has expect, and end in a
// backslash so that a file name can follow directly.
const std::string kScenery = "Addons\\Sample\\SCENERY\\";
const std::string kTexture = "Addons\\Sample\\TEXTURE\\";
const std::string kSource = "Tarvolen\\RGW\\AIRPORT\\KABC\\";

// An airport whose add-on was found in Addons\Sample.
struct Airport : AddonFixture {
  // Context() hands out pointers to members of the base, which is complete before this member is
  // built. An Airport must stay in place for as long as its cfg is used.
  cAddonCFG cfg{Context()};
  // Sets by hand what reading a compatibility file would supply, so that a test only fills the
  // lists it is about.
  explicit Airport(std::uint16_t fsType = kFSTypeFS2004) : AddonFixture(fsType) {
    AddArea("Addons\\Sample");
    sim.MakeArea("Addons\\Sample\\TEXTURE", false);
    sim.MakeArea("Tarvolen\\RGW\\AIRPORT\\KABC", false);
    cfg.icao = "KABC";
    cfg.scnname = "Sample Field";
    cfg.srcPath = Path("Tarvolen\\RGW\\AIRPORT\\KABC");
    Put(kScenery + "RGWA_KABC.TXT", "");  // the marker file names the add-on's area
  }
  // Runs the operations as a change made by the user, not as the start-up, so a missing add-on
  // would be shown as a message.
  int Activate() { return cfg.CheckAddon("RGWA_KABC", true, false); }
  // The one message shown so far, as "title|text".
  std::string Message() const {
    // Joins whatever was shown, closing each message with ";". An empty result thus means no
    // message at all, and an extra one spoils the comparison.
    std::string all;
    for (const Shown& s : dialogs.shown) all += s.title + "|" + s.text + ";";
    return all;
  }
};

// The two bytes as they stand in the file, low byte first: 0x7FFF becomes FF 7F.
std::string Word(std::uint16_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// The backup of a .BGL swaps the extension, X.BGL to X.RGW; another file gets .RGW added, Y.BMP to
// Y.BMP.RGW. Bitmaps are looked for in TEXTURE beside SCENERY, while the product's files all lie
// in one source folder.
TEST(AddonOperations, ReplaceAndAddKeepTheFirstBackupAndUseTheTextureFolder) {
  Airport a;
  // The attributes must not keep the file from being replaced.
  a.Put(kScenery + "X.BGL", "addon x", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  a.Put(kTexture + "Y.BMP", "addon y");
  a.Put(kSource + "X.BGL", "product x");
  a.Put(kSource + "Y.BMP", "product y");
  a.Put(kSource + "Y.BMP.FSX", "fsx y");  // only for FSX
  a.Put(kSource + "N.BGL", "product n");
  a.cfg.replaceFile = {"X", "Y.BMP"};
  a.cfg.AddFile = {"N"};
  // In the second run X.BGL is already the product's file. Backing it up again would overwrite the
  // add-on's original, so the expectations are the same for both runs.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(a.Activate(), 0);
    EXPECT_EQ(a.Get(kScenery + "X.BGL"), "product x");
    EXPECT_EQ(a.Get(kScenery + "X.RGW"), "addon x");
    EXPECT_EQ(a.Get(kTexture + "Y.BMP"), "product y");
    EXPECT_EQ(a.Get(kTexture + "Y.BMP.RGW"), "addon y");
    EXPECT_EQ(a.Get(kScenery + "N.BGL"), "product n");
    // ADD makes no backup, not even in the second run, when N.BGL already exists.
    EXPECT_FALSE(a.Has(kScenery + "N.RGW"));
  }
  EXPECT_EQ(a.Message(), "");
}

// A source file with .FSX added goes before the plain one, and is written under the plain name.
TEST(AddonOperations, FsxTakesTheFsxOnlyReplacement) {
  Airport a(kFSTypeFSX);
  a.Put(kTexture + "Y.BMP", "addon y");
  a.Put(kSource + "Y.BMP", "product y");
  a.Put(kSource + "Y.BMP.FSX", "fsx y");
  a.cfg.replaceFile = {"Y.BMP"};
  EXPECT_EQ(a.Activate(), 0);
  EXPECT_EQ(a.Get(kTexture + "Y.BMP"), "fsx y");
}

// Both paths start at the add-on's own folder, not at SCENERY, with the source first and the
// target second. An existing target keeps its content, and a missing source is passed over without
// an error.
TEST(AddonOperations, CopyInsideTheAddonOnlyWhenTheTargetIsMissing) {
  Airport a;
  a.Put("Addons\\Sample\\SCENERY\\A.BGL", "a");
  a.Put("Addons\\Sample\\SCENERY\\C.BGL", "c");
  a.Put("Addons\\Sample\\TEXTURE\\D.BGL", "old d");
  a.cfg.copyDFile = {"SCENERY\\A.BGL,TEXTURE\\B.BGL", "SCENERY\\C.BGL,TEXTURE\\D.BGL",
                     "SCENERY\\MISSING.BGL,TEXTURE\\E.BGL"};
  EXPECT_EQ(a.Activate(), 0);
  EXPECT_EQ(a.Get(kTexture + "B.BGL"), "a");
  EXPECT_EQ(a.Get(kTexture + "D.BGL"), "old d");
  EXPECT_FALSE(a.Has(kTexture + "E.BGL"));
}

// DISABLE and REMOVE both rename the .BGL to .RGW, but switching off gives back only what DISABLE
// took. R1 therefore stays away after deactivation.
TEST(AddonOperations, DisableRenamesAndDeactivationGivesOnlyDisabledFilesBack) {
  Airport a;
  a.Put(kScenery + "D1.BGL", "d1", FILE_ATTRIBUTE_READONLY);
  a.Put(kScenery + "D1.RGW", "stale backup", FILE_ATTRIBUTE_HIDDEN);
  a.Put(kScenery + "D2.BGL", "d2");
  a.Put(kScenery + "R1.BGL", "r1");
  a.cfg.DisableFile = {"D1", "D2", "GONE"};
  a.cfg.removeFile = {"R1"};
  // The second run finds no .BGL to rename and must leave the .RGW of the first alone. GONE was
  // never there, which is no error either.
  for (int run = 0; run < 2; ++run) EXPECT_EQ(a.Activate(), 0);
  EXPECT_FALSE(a.Has(kScenery + "D1.BGL"));
  EXPECT_EQ(a.Get(kScenery + "D1.RGW"), "d1");  // the stale backup went to the recycle bin
  EXPECT_EQ(a.Get(kScenery + "D2.RGW"), "d2");
  EXPECT_EQ(a.Get(kScenery + "R1.RGW"), "r1");

  a.Put(kScenery + "D2.BGL", "new d2");  // a .BGL of that name exists again: D2 stays
  EXPECT_EQ(a.cfg.DeaktivateAddon(), 0);
  EXPECT_EQ(a.Get(kScenery + "D1.BGL"), "d1");
  EXPECT_FALSE(a.Has(kScenery + "D1.RGW"));
  EXPECT_EQ(a.Get(kScenery + "D2.BGL"), "new d2");
  EXPECT_EQ(a.Get(kScenery + "D2.RGW"), "d2");
  EXPECT_FALSE(a.Has(kScenery + "R1.BGL"));
  EXPECT_EQ(a.Message(), "");
}

// An entry is file;offset;old value;new value;flag, with 16-bit values in decimal or hex.
// "M;2;1;2;FALSE" on the bytes a b 01 00 z compares the word at offset 2 with 1 and writes 02 00
// over it, leaving z alone. A word that already holds the new value counts as done, so the patch
// can be repeated.
TEST(AddonOperations, PatchWritesTheNewValueOnlyOverTheOldOne) {
  const std::string file = kScenery + "M.BGL";
  struct Case {
    std::string entry;
    std::string before;  // "" = no file
    // -9 is a word that is neither the old nor the new value, -2 a missing file; the flag TRUE or
    // -1 turns both into 0. -8 is an offset with fewer than two bytes left, -5 an entry whose flag
    // is missing or empty.
    int code;
    std::string after;
  } cases[] = {
      {"M;2;1;2;FALSE", "ab" + Word(1) + "z", 0, "ab" + Word(2) + "z"},
      {"M;&H2;&H1;&H2;0", "ab" + Word(1), 0, "ab" + Word(2)},
      {"M;2;-1;&H7FFF;FALSE", "ab" + Word(0xFFFF), 0, "ab" + Word(0x7FFF)},
      {"M;2;1;&HFFFF;FALSE", "ab" + Word(1), 0, "ab" + Word(0xFFFF)},
      {"M;2;1;2;FALSE", "ab" + Word(2), 0, "ab" + Word(2)},
      {"M;2;1;2;FALSE", "ab" + Word(7), -9, "ab" + Word(7)},
      {"M;2;1;2;TRUE", "ab" + Word(7), 0, "ab" + Word(7)},
      {"M;2;1;2;-1", "ab" + Word(7), 0, "ab" + Word(7)},
      {"M;9;1;2;FALSE", "ab" + Word(1), -8, "ab" + Word(1)},
      {"M;3;1;2;FALSE", "ab" + Word(1), -8, "ab" + Word(1)},  // one byte left at the offset
      {"M;2;1;2;TRUE", "", 0, ""},
      {"M;2;1;2;FALSE", "", -2, ""},
      {"M;2;1;2", "ab" + Word(1), -5, "ab" + Word(1)},
      {"M;2;1;2;", "ab" + Word(1), -5, "ab" + Word(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry + " on " + std::to_string(c.before.size()) + " bytes");
    Airport a;
    if (!c.before.empty()) a.Put(file, c.before, FILE_ATTRIBUTE_READONLY);
    a.cfg.ModiFile = {c.entry};
    // This entry has no matching folder and brings a message without stopping the run, which makes
    // it a sign that the patch before it let the run go on.
    a.cfg.SimObjFile = {"NOT.MDL,NOWHERE"};  // runs only when the patch went through
    EXPECT_EQ(a.Activate(), c.code);
    EXPECT_EQ(a.Has(file) ? a.Get(file) : "", c.after);
    // The backup is there even when the patch was then refused with -8 or -9. Only the incomplete
    // entry, -5, is left out of this check.
    if (!c.before.empty() && c.code != -5) {
      EXPECT_EQ(a.Get(kScenery + "M.RGW"), c.before);
    }
    // On success the only message is the one from the SIMOBJ entry; on failure the only one is the
    // patch's own, which shows that the run ended there.
    if (c.code == 0) {
      EXPECT_EQ(a.dialogs.ShownTitles(), List{"Error Modify SimObj Addonfiles"});
    } else {
      EXPECT_EQ(a.Message(), "Error Modify Addonfiles|Error while modify scenery:\nSample Field\n"
                             "Addonfile <M.BGL> errorcode:" + std::to_string(c.code) + ";");
    }
  }
}

// REPLACE, ADD, COPYDEST and REMOVE are worked off before DISABLE, and SIMOBJ after it. A failure
// in the first four thus leaves the DISABLE entry undone, while one in SIMOBJ comes too late to
// hold it back.
TEST(AddonOperations, TheFirstFailureStopsTheRunAndNamesItsEntry) {
  struct Case {
    // Sets up one failure on a fresh airport. The message names the entry with .BGL added,
    // whatever the entry holds, except for SIMOBJ, where it stands as written.
    std::function<void(Airport&)> set;
    std::string message;
    bool laterRuns;  // the DISABLE entry after the failing list
  } cases[] = {
      {[](Airport& a) { a.cfg.replaceFile = {"NOSRC"}; },
       "Error Copy Addonfiles|Error while replace scenery:\nSample Field\n"
       "Addonfile <NOSRC.BGL> errorcode:-4;", false},
      {[](Airport& a) { a.cfg.AddFile = {"NOSRC.DDS"}; },
       "Error Copy Addonfiles|Error while copy scenery:\nSample Field\n"
       "Addonfile <NOSRC.DDS.BGL> errorcode:-4;", false},
      {[](Airport& a) {
         // The target's folder is a file: the copy fails.
         a.Put(kScenery + "A.BGL", "a");
         a.Put("Addons\\Sample\\BLOCK", "a file");
         a.cfg.copyDFile = {"SCENERY\\A.BGL,BLOCK\\B.BGL"};
       },
       "Error Copy Addonfiles|Error while copy File:\nSample Field\n"
       "Addonfile <SCENERY\\A.BGL,BLOCK\\B.BGL.BGL> errorcode:-5;", false},
      {[](Airport& a) {
         // A folder of the backup's name: the rename fails.
         a.Put(kScenery + "D.BGL", "d");
         CreateDirectoryA(a.Path(kScenery + "D.RGW").c_str(), nullptr);
         a.cfg.removeFile = {"D"};
       },
       "Error Copy Addonfiles|Error while disable scenery:\nSample Field\n"
       "Addonfile <D.BGL> errorcode:-5;", false},
      {[](Airport& a) { a.cfg.SimObjFile = {"JET.MDL,SIMOBJECTS\\JET"}; },
       "Error Modify Addonfiles|Error while modify SimObject file:\nSample Field\n"
       "Addonfile <JET.MDL> errorcode:-10;", true},
      {[](Airport& a) { a.cfg.SimObjFile = {"JET,SIMOBJECTS\\JET"}; },
       "Error Modify Addonfiles|Error while modify SimObject file:\nSample Field\n"
       "Addonfile <JET> errorcode:-5;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Airport a;
    // The add-on's model is present but the product has none to put in its place: that is -10. The
    // name without .MDL gives -5.
    a.Put("SimObjects\\Jet\\JET.MDL", "addon jet");
    a.Put(kScenery + "LATER.BGL", "later");
    c.set(a);
    a.cfg.DisableFile.push_back("LATER");
    EXPECT_NE(a.Activate(), 0);
    EXPECT_EQ(a.Message(), c.message);
    // DISABLE renames LATER.BGL, so the file is gone exactly when that list was reached.
    EXPECT_EQ(a.Has(kScenery + "LATER.BGL"), !c.laterRuns);
  }
}

// Entries that cannot be taken apart: a COPYDEST without target, a MODIFY with a wrong offset or
// without any semicolon, a SIMOBJ without folder. They end in the general error message of
// CheckAddon and in -1, not in the message of their list.
TEST(AddonOperations, BrokenEntriesAreUnexpectedErrors) {
  for (const char* which : {"COPYDEST", "MODIFY-NUMBER", "MODIFY-NOSEMI", "SIMOBJ"}) {
    SCOPED_TRACE(which);
    Airport a;
    const std::string w = which;
    if (w == "COPYDEST") a.cfg.copyDFile = {"SCENERY\\A.BGL"};
    if (w == "MODIFY-NUMBER") a.cfg.ModiFile = {"M;X2;1;2;FALSE"};
    if (w == "MODIFY-NOSEMI") a.cfg.ModiFile = {"M"};
    if (w == "SIMOBJ") a.cfg.SimObjFile = {"JET.MDL"};
    EXPECT_EQ(a.Activate(), -1);
    ASSERT_EQ(a.dialogs.ShownTitles(), List{"Application Error"});
    EXPECT_EQ(a.dialogs.shown[0].text.rfind("Error in CheckAddon: ", 0), 0u);
  }
}

// At the start-up the airport is added to the list deactError and no message appears; otherwise
// the user is told at once, in the language set. The result is -1 in both cases.
TEST(AddonOperations, NotFoundAddonIsListedAtStartAndReportedOtherwise) {
  struct Case {
    bool onStart;
    std::int16_t lang;
    std::string deactError, message;
  } cases[] = {
      {true, 0, "- KABC Sample Field\n", ""},
      {false, 0, "",
       "Activate Airport|Addon Scenery \"Sample Field\" not found or are not active. Please "
       "install or activate in the Scenery Library first;"},
      {false, 1, "",
       "Activate Airport|Addon Scenery \"Sample Field\" nicht gefunden oder sind nicht aktiv. "
       "Bitte zuerst installieren oder aktivieren in der Scenery Library.;"},
  };
  for (const Case& c : cases) {
    Airport a;
    a.sim.values.lang = c.lang;
    // The marker would name the area whatever the terms say, so it has to go before the search can
    // fail.
    DeleteFileA(a.Path(kScenery + "RGWA_KABC.TXT").c_str());
    a.cfg.searchName = {"NOT_THERE"};
    a.cfg.replaceFile = {"X"};
    EXPECT_EQ(a.cfg.CheckAddon("RGWA_KABC", true, c.onStart), -1);
    EXPECT_EQ(a.deactError, c.deactError);
    EXPECT_EQ(a.Message(), c.message);
    EXPECT_EQ(a.cfg.pathfound, kAddonNotFound);
  }
}

// With the second argument false the add-on is only located: destPath is filled, but the DISABLE
// entry is not carried out.
TEST(AddonOperations, FoundWithoutAddfilesChangesNothing) {
  Airport a;
  a.Put(kScenery + "D.BGL", "d");
  a.cfg.DisableFile = {"D"};
  EXPECT_EQ(a.cfg.CheckAddon("RGWA_KABC", false, false), 0);
  EXPECT_EQ(a.Get(kScenery + "D.BGL"), "d");
  EXPECT_EQ(a.cfg.destPath, a.Path("Addons\\Sample\\SCENERY"));
}

// The add-on's model is kept beside the product's as .ORGbeforeRGW and moved back on switching
// off. The folder is given relative to the simulator folder.
TEST(AddonOperations, SimObjectSwapAndRestore) {
  Airport a(kFSTypeFSX);
  a.Put("SimObjects\\Jet\\JET.MDL", "addon jet", FILE_ATTRIBUTE_READONLY);
  a.Put(kSource + "JET.mdl", "product jet");
  // Blanks around the folder, a doubled backslash and a third field do no harm to the first entry.
  a.cfg.SimObjFile = {"JET.MDL, SIMOBJECTS\\\\JET ,IGNORED", "GONE.MDL,SIMOBJECTS\\GONE"};
  // As with REPLACE, the second run must not take the product's model for the add-on's and
  // overwrite the backup.
  for (int run = 0; run < 2; ++run) EXPECT_EQ(a.Activate(), 0);
  EXPECT_EQ(a.Get("SimObjects\\Jet\\JET.MDL"), "product jet");
  EXPECT_EQ(a.Get("SimObjects\\Jet\\JET.ORGbeforeRGW"), "addon jet");
  // The second entry's folder is missing: told each run, and the activation goes on.
  EXPECT_EQ(a.dialogs.ShownTitles(),
            (List{"Error Modify SimObj Addonfiles", "Error Modify SimObj Addonfiles"}));
  EXPECT_EQ(a.dialogs.shown[0].text,
            "Error while modify SimObj file:\nSample Field\nRGW expect a SimObj MDL File for "
            "this Addon!\nTo prevent double Jetways the config need to be replace.\nBut "
            "SimObject or Addonconfig could not be found");

  EXPECT_EQ(a.cfg.DeaktivateAddon(), 0);
  EXPECT_EQ(a.Get("SimObjects\\Jet\\JET.MDL"), "addon jet");
  EXPECT_FALSE(a.Has("SimObjects\\Jet\\JET.ORGbeforeRGW"));
  EXPECT_EQ(a.cfg.DeaktivateAddon(), 0);  // nothing left to give back
  EXPECT_EQ(a.Get("SimObjects\\Jet\\JET.MDL"), "addon jet");
}

// An entry is file,folder, with the folder below each SODE root. The product's files come from
// AIRPORT\SODE, and each root keeps its own backup, so both get their own file back.
TEST(AddonOperations, SodeFilesAreSwappedInEveryInstalledGeneration) {
  Airport a(kFSTypeFSX);
  // The program file is what makes this folder count as an installation of the old generation.
  a.Put("SODE\\SimObjectDisplayEngine.EXE", "");
  a.Put("Common\\12bPilot\\SODE\\xml\\JET.xml", "new addon");
  a.Put("SODE\\xml\\JET.xml", "old addon");
  a.Put("Tarvolen\\RGW\\AIRPORT\\SODE\\JET.xml", "product");
  a.sode = FindSodeIn(a.sim.values.FSPath, a.Path("Common"));
  ASSERT_EQ(a.sode.SodeRootOld, a.Path("SODE"));
  ASSERT_EQ(a.sode.SodeRootNew, a.Path("Common\\12bPilot\\SODE"));
  // Three messages result. The old root comes first and reports MISSING, which it has but the
  // product lacks, and BROKEN; the new root has no MISSING.xml and reports only BROKEN. ABSENT
  // names a folder neither root has and is passed over in silence.
  a.cfg.SodeFile = {"JET.XML,XML", "MISSING.XML,XML", "BROKEN", "ABSENT.XML,NOFOLDER"};
  a.Put("SODE\\xml\\MISSING.xml", "addon only");
  EXPECT_EQ(a.Activate(), 0);
  EXPECT_EQ(a.Get("SODE\\xml\\JET.xml"), "product");
  EXPECT_EQ(a.Get("SODE\\xml\\JET.ORGbeforeRGW"), "old addon");
  EXPECT_EQ(a.Get("Common\\12bPilot\\SODE\\xml\\JET.xml"), "product");
  EXPECT_EQ(a.Get("Common\\12bPilot\\SODE\\xml\\JET.ORGbeforeRGW"), "new addon");
  // The product lacks MISSING.xml (old root only has it) and BROKEN is malformed: told, and on.
  EXPECT_EQ(a.dialogs.ShownTitles(),
            (List{"Error Modify SODE Addonfiles, Errorcode:-1",
                  "Error Modify SODE Addonfiles, Errorcode:-1",
                  "Error Modify SODE Addonfiles, Errorcode:-1"}));
  EXPECT_EQ(a.dialogs.shown[0].text,
            "Error while modify Sode 1.2.x Configfile:\nSample Field\nRGW expect a SODE "
            "Configuration for this Addon!\nTo prevent double Jetways the config need to be "
            "replace.\nBut Sode or Sode-Addonconfig could not be found or could not be replaced.");
  EXPECT_EQ(a.dialogs.shown[0].icon, MessageIcon::Information);
  EXPECT_EQ(a.dialogs.shown[2].text.substr(0, 41), "Error while modify Sode 1.3.x Configfile:");

  // The list of shown messages only grows, so it is emptied before the titles of the deactivation
  // are compared.
  a.dialogs.shown.clear();
  EXPECT_EQ(a.cfg.DeaktivateAddon(), 0);
  EXPECT_EQ(a.Get("SODE\\xml\\JET.xml"), "old addon");
  EXPECT_EQ(a.Get("Common\\12bPilot\\SODE\\xml\\JET.xml"), "new addon");
  EXPECT_FALSE(a.Has("SODE\\xml\\JET.ORGbeforeRGW"));
  EXPECT_EQ(a.dialogs.ShownTitles(),
            (List{"Error Deactivate Airport", "Error Deactivate Airport"}));  // BROKEN, twice
  EXPECT_EQ(a.dialogs.shown[0].text,
            "Error while restore Sode Configfile:\nSample Field\nAddonfile <BROKEN.BGL> "
            "errorcode:-1");
}

// With no root found the entries are not even parsed for errors: BROKEN, which brings a message
// when SODE is there, brings none here.
TEST(AddonOperations, WithoutSodeTheSodeEntriesAreSkippedSilently) {
  Airport a(kFSTypeFSX);
  a.sode = FindSodeIn(a.sim.values.FSPath, a.Path("Common"));
  EXPECT_FALSE(a.sode.Any());
  a.Put("SODE\\xml\\JET.xml", "addon");  // no SODE program beside it: not an installation
  a.cfg.SodeFile = {"JET.XML,XML", "BROKEN"};
  EXPECT_EQ(a.Activate(), 0);
  EXPECT_EQ(a.cfg.DeaktivateAddon(), 0);
  EXPECT_EQ(a.Get("SODE\\xml\\JET.xml"), "addon");
  EXPECT_EQ(a.Message(), "");
}

// Disabled files are restored before the SimObjects, so a failure there leaves the model's backup
// where it is.
TEST(AddonOperations, FailingRestoreStopsDeactivation) {
  Airport a;
  a.Put(kScenery + "D1.RGW", "d1");
  a.Put("SimObjects\\Jet\\JET.ORGbeforeRGW", "addon jet");
  a.cfg.DisableFile = {"D1"};
  a.cfg.SimObjFile = {"JET.MDL,SIMOBJECTS\\JET"};
  // Before the add-on's place is known, no disabled file is looked for.
  EXPECT_EQ(a.cfg.DeaktivateAddon(), 0);
  EXPECT_TRUE(a.Has(kScenery + "D1.RGW"));
  // Written again so that the backup is surely there for the second call, whatever the first one
  // did with it.
  a.Put("SimObjects\\Jet\\JET.ORGbeforeRGW", "addon jet");
  ASSERT_TRUE(a.cfg.FindInstAddon("RGWA_KABC"));
  // A folder of the restored file's name makes the rename fail.
  ASSERT_TRUE(CreateDirectoryA(a.Path(kScenery + "D1.BGL").c_str(), nullptr));
  // Only the sign of the code is fixed here; the message must carry the same number.
  const int code = a.cfg.DeaktivateAddon();
  EXPECT_LT(code, 0);
  ASSERT_EQ(a.dialogs.ShownTitles(), List{"Error Deactivate Airport"});
  EXPECT_EQ(a.dialogs.shown[0].text, "Error while restore scenery:\nSample Field\n"
                                     "Addonfile <D1.BGL> errorcode:" + std::to_string(code));
  // Still there, so the deactivation stopped before it reached the SIMOBJ entry.
  EXPECT_TRUE(a.Has("SimObjects\\Jet\\JET.ORGbeforeRGW"));
}

// The whole path from the file to the switched-off airport. The source folder and the marker that
// the fixture provides are taken away first, so both the source and the add-on's place must come
// from the file's SOURCE and SEARCH lines.
TEST(AddonOperations, ReadFindAndActivateFromTheShippedFile) {
  Airport a;
  a.cfg.srcPath.clear();
  DeleteFileA(a.Path(kScenery + "RGWA_KABC.TXT").c_str());
  a.Put("Tarvolen\\RGW\\AIRPORT\\RGWA_KABC.CFG",
        "NAME=Sample Field\r\nSOURCE=KABC\r\nSEARCH=KABC_AP\r\nREPLACE=KABC_AP.BGL\r\n"
        "DISABLE=KABC_OBJ\r\n");
  a.Put(kScenery + "KABC_AP.BGL", "addon ap");
  a.Put(kScenery + "KABC_OBJ.BGL", "addon obj");
  a.Put(kSource + "KABC_AP.BGL", "product ap");
  EXPECT_TRUE(a.cfg.ReadCfGFile("RGWA_KABC"));
  // The term KABC_AP finds SCENERY\KABC_AP.BGL. The same file is then replaced, with the add-on's
  // version kept as KABC_AP.RGW, and KABC_OBJ is renamed.
  EXPECT_EQ(a.Activate(), 0);
  EXPECT_EQ(a.Get(kScenery + "KABC_AP.BGL"), "product ap");
  EXPECT_EQ(a.Get(kScenery + "KABC_AP.RGW"), "addon ap");
  EXPECT_EQ(a.Get(kScenery + "KABC_OBJ.RGW"), "addon obj");
  EXPECT_TRUE(a.library.SCNDIR[0].HasAddon);
  EXPECT_EQ(a.cfg.DeaktivateAddon(), 0);
  EXPECT_EQ(a.Get(kScenery + "KABC_OBJ.BGL"), "addon obj");
  EXPECT_EQ(a.Message(), "");
}

}  // namespace
}  // namespace rgw::manager::test
