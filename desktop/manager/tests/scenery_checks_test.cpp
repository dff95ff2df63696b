// The checks and repairs of the scenery library, each with its question answered Yes and No:
// what is asked, what is shown, what the file holds afterwards and whether a backup was made.
#include <gtest/gtest.h>

#include <memory>

#include "common/file_operations.h"
#include "library_fixture.h"
#include "manager/scenery_library.h"
#include "recording_dialogs.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;
using Titles = std::vector<std::string>;

// Drives cScnCfg over small library files in a temporary folder and compares the outcome byte for
// byte. A test builds the library from AreaBlock pieces, hands RunCheck its answers and gets back
// an Outcome with the recorded dialogs, the check object and the file text before and after.
// ExpectBackupOf and ExpectUntouched cover the two endings: a rewrite with a backup, or an
// unchanged file without one. Tests that try both answers make a new SimFolder in the loop body,
// so no file or backup carries over. kProduct is the relative spelling of the folder in
// sim.values.AppPath.
const std::string kProduct = "Tarvolen\\RGW";

// Member order matters: members are destroyed in reverse, so cfg goes before the dialogs object it
// was constructed with.
struct Outcome {
  // Held on the heap so that the recorder keeps its address when the Outcome is moved out of
  // RunCheck.
  std::unique_ptr<RecordingDialogs> dialogs = std::make_unique<RecordingDialogs>();
  std::unique_ptr<cScnCfg> cfg;
  bool result = false;
  std::string before, after;
  // Compares contents only; a rewrite with identical bytes does not show here, which is why
  // ExpectUntouched looks for backups as well.
  bool rewritten() const { return before != after; }
};

// Writes the library (LF line ends become CR LF), runs the whole check with the answers
// given by question title, and reports what happened.
Outcome RunCheck(SimFolder& sim, const std::string& library, std::map<std::string, bool> answers) {
  Outcome o;
  // Keeps the converted text, not the argument, because the file is later compared with it byte
  // for byte.
  o.before = CrLf(library);
  sim.WriteLibrary(o.before);
  // The answers must be in place before Check runs, since it asks its questions during the call.
  o.dialogs->answers = std::move(answers);
  o.cfg = std::make_unique<cScnCfg>(sim.values, *o.dialogs);
  o.result = o.cfg->Check("ADD");
  o.after = ReadFileBytes(sim.Library());
  return o;
}

// A rewrite leaves exactly one backup holding the file as it was.
void ExpectBackupOf(const SimFolder& sim, const Outcome& o) {
  // The ASSERT guards backups[0] against an empty list. On failure it leaves only this helper, and
  // the calling test goes on.
  const auto backups = sim.Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(ReadFileBytes(backups[0]), o.before);
}

void ExpectUntouched(const SimFolder& sim, const Outcome& o) {
  EXPECT_FALSE(o.rewritten());
  EXPECT_TRUE(sim.Backups().empty());
}

// Renumbering sorts by the old layer and breaks ties by file order. Layers 5, 5, 3, 9 become 2, 3,
// 1, 4: C had the lowest, A precedes B in the file, and the product stays on top. The area numbers
// are not touched.
TEST(SceneryChecks, DuplicateLayersAreRenumberedOnYes) {
  for (bool yes : {true, false}) {
    // Adds the current answer to failure messages, as both passes run through the same lines.
    SCOPED_TRACE(yes);
    SimFolder sim;
    const std::string lib = std::string(kGeneral) + AreaBlock("001", "A", 5, true, "Scenery\\A") +
                            AreaBlock("002", "B", 5, true, "Scenery\\B") +
                            AreaBlock("003", "C", 3, true, "Scenery\\C") +
                            AreaBlock("004", "RGW Basepack", 9, true, kProduct);
    Outcome o = RunCheck(sim, lib, {{"Error in Scenery Library!", yes}});
    EXPECT_TRUE(o.result);
    // An ASSERT, because asked[0] is read next and must exist.
    ASSERT_EQ(o.dialogs->AskedTitles(), Titles{"Error in Scenery Library!"});
    const Asked& q = o.dialogs->asked[0];
    EXPECT_EQ(q.text,
              "RGWHelp has detected following Error(s) in the Scenery.cfg:\n\n- duplicate Layer "
              "(Prios)\n\nShould RGWHelp correct the Library, otherwise you could have Scenery "
              "display problems in FS?");
    EXPECT_EQ(q.icon, AskIcon::Stop);
    EXPECT_TRUE(q.foreground);
    if (yes) {
      EXPECT_EQ(o.after, CrLf(std::string(kGeneral) + AreaBlock("001", "A", 2, true, "Scenery\\A") +
                              AreaBlock("002", "B", 3, true, "Scenery\\B") +
                              AreaBlock("003", "C", 1, true, "Scenery\\C") +
                              AreaBlock("004", "RGW Basepack", 4, true, kProduct)));
      ExpectBackupOf(sim, o);
      EXPECT_EQ(o.dialogs->ShownTitles(), Titles{"Scenery Library"});
      EXPECT_EQ(o.dialogs->shown[0].text, "Scenery Library successful updated, please restart FS");
    } else {
      ExpectUntouched(sim, o);
      EXPECT_TRUE(o.dialogs->shown.empty());
    }
  }
}

// Area numbers are given out again from 001 in file order, for the whole list and not just the
// clashing pair: 003, 003, 010, 011 become 001 to 004. The layers 1 to 4 are already distinct and
// stay as they are.
TEST(SceneryChecks, DuplicateAreaNumbersFollowTheFileOrderOnYes) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    SimFolder sim;
    const std::string lib = AreaBlock("003", "A", 1, true, "Scenery\\A") +
                            AreaBlock("003", "B", 2, true, "Scenery\\B") +
                            AreaBlock("010", "C", 3, true, "Scenery\\C") +
                            AreaBlock("011", "RGW Basepack", 4, true, kProduct);
    Outcome o = RunCheck(sim, lib, {{"Error in Scenery Library!", yes}});
    EXPECT_TRUE(o.result);
    ASSERT_EQ(o.dialogs->asked.size(), 1u);
    // Duplicate layers and duplicate numbers share one question title, so the text has to show
    // which error was found. The number error must be listed and the layer error must not.
    EXPECT_NE(o.dialogs->asked[0].text.find("- duplicate Area ID's\n\n"), std::string::npos);
    EXPECT_EQ(o.dialogs->asked[0].text.find("Layer (Prios)"), std::string::npos);
    if (yes) {
      EXPECT_EQ(o.after, CrLf(AreaBlock("001", "A", 1, true, "Scenery\\A") +
                              AreaBlock("002", "B", 2, true, "Scenery\\B") +
                              AreaBlock("003", "C", 3, true, "Scenery\\C") +
                              AreaBlock("004", "RGW Basepack", 4, true, kProduct)));
      ExpectBackupOf(sim, o);
    } else {
      ExpectUntouched(sim, o);
    }
  }
}

TEST(SceneryChecks, AThousandAreasGetFourDigitHeaders) {
  SimFolder sim;
  std::string lib;
  // All blocks carry number 001 but distinct layers 1 to 999, so the numbers are the only error.
  for (int i = 1; i <= 999; ++i) lib += AreaBlock("001", "A" + std::to_string(i), i, true, "Scenery\\A");
  lib += AreaBlock("001", "RGW Basepack", 1000, true, kProduct);
  Outcome o = RunCheck(sim, lib, {{"Error in Scenery Library!", true}});
  EXPECT_TRUE(o.result);
  // The width applies to the whole list: with 1000 areas even the first header gets four digits.
  // Index 99 is the hundredth area, hence 0100.
  EXPECT_EQ(o.cfg->SCNDIR.front().Area, "[Area.0001]");
  EXPECT_EQ(o.cfg->SCNDIR[99].Area, "[Area.0100]");
  EXPECT_EQ(o.cfg->SCNDIR.back().Area, "[Area.1000]");
  // The list in memory was checked above; this confirms that the wide header also reached the
  // file.
  EXPECT_NE(o.after.find("\r\n[Area.0001]\r\nTitle=A1\r\n"), std::string::npos);
}

// Of two active areas on one folder, the one with the lower layer is switched off: X1 at 20 gives
// way to X2 at 40. The second loop variable makes X1 inactive, and then neither answer matters.
TEST(SceneryChecks, ActiveAreasSharingAFolderKeepTheHighestLayerOnYes) {
  for (bool firstActive : {true, false}) {
    for (bool yes : {true, false}) {
      SCOPED_TRACE(testing::Message() << firstActive << yes);
      SimFolder sim;
      sim.MakeArea("Addon\\X", true);
      const std::string x1 = sim.temp / "Addon\\X";
      // The same folder as x1 written differently, in lower case and with the scenery subfolder
      // appended. The comparison has to see through both.
      const std::string x2 = sim.temp / "addon\\x\\scenery";
      const std::string lib = AreaBlock("001", "X1", 20, firstActive, x1) +
                              AreaBlock("002", "X2", 40, true, x2) +
                              AreaBlock("003", "RGW Basepack", 50, true, kProduct);
      const std::string title = "Duplicate Directories in Scenery Library!";
      Outcome o = RunCheck(sim, lib, {{title, yes}});
      EXPECT_TRUE(o.result);
      if (!firstActive) {  // an inactive area sharing the folder is no duplicate
        EXPECT_TRUE(o.dialogs->asked.empty());
        ExpectUntouched(sim, o);
        continue;
      }
      ASSERT_EQ(o.dialogs->AskedTitles(), Titles{title});
      // X2 is listed without its scenery suffix but in its own lower case, so the question shows
      // the shortened path and not the text from the file.
      EXPECT_EQ(o.dialogs->asked[0].text,
                "RGWHelp detect duplicate active Areas link to the same Directory.\n"
                "20 - X1-" + x1 + "\n40 - X2-" + sim.temp.path() + "\\addon\\x\n" +
                std::string(52, '-') + "\n" +
                "Should RGWHelp deactivate the lower Area' in the Library?\n"
                "Otherwise, you could have Scenery display and framerate problems in FS.");
      if (yes) {
        // Only the Active value of X1 changes; X2 keeps its Local path with the suffix.
        EXPECT_EQ(o.after, CrLf(AreaBlock("001", "X1", 20, false, x1) +
                                AreaBlock("002", "X2", 40, true, x2) +
                                AreaBlock("003", "RGW Basepack", 50, true, kProduct)));
        ExpectBackupOf(sim, o);
      } else {
        ExpectUntouched(sim, o);
      }
    }
  }
}

TEST(SceneryChecks, AnActiveAreaWithoutSceneryFolderIsSwitchedOffOnYes) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    SimFolder sim;
    sim.MakeArea("Addon\\Empty", false);
    sim.MakeArea("Addon\\Good", true);
    // One area qualifies for the question. Good has its scenery folder, Own tree lies under
    // Scenery, Off is inactive, and Cached has a Remote path. Cached is written out by hand to
    // give it that path.
    const std::string lib =
        AreaBlock("001", "Empty", 1, true, "Addon\\Empty") +
        AreaBlock("002", "Good", 2, true, "Addon\\Good") +
        AreaBlock("003", "Own tree", 3, true, "Scenery\\Missing") +  // never asked
        AreaBlock("004", "Off", 4, false, "Addon\\Gone") +           // never asked
        "\n[Area.005]\nTitle=Cached\nLayer=5\nActive=TRUE\nRequired=FALSE\nLocal=Addon\\Gone\n"
        "Remote=\\\\srv\\x\n" +  // never asked
        AreaBlock("006", "RGW Basepack", 6, true, kProduct);
    const std::string title = "DirCheck: Error in SCENERY.CFG!";
    Outcome o = RunCheck(sim, lib, {{title, yes}});
    EXPECT_TRUE(o.result);
    ASSERT_EQ(o.dialogs->AskedTitles(), Titles{title});
    EXPECT_EQ(o.dialogs->asked[0].text,
              "RGWHelp can not find a SCENERY subdirectory in a active Area:\n\n'Empty' - " +
                  (sim.temp / "Addon\\Empty") +
                  "\n\nThis will generate errors. Should RGWHelp deactivate this Area?");
    EXPECT_EQ(o.dialogs->asked[0].icon, AskIcon::None);
    // A lower bound: the library has six areas, and further ProcessEvents calls do no harm to the
    // test.
    EXPECT_GE(o.dialogs->events, 6);
    if (yes) {
      // Starts from the original text so that any other changed byte fails the comparison. The
      // search covers three lines to hit this one block; if it found nothing, replace would throw.
      std::string expected = o.before;
      const std::string from = "Title=Empty\r\nLayer=1\r\nActive=TRUE";
      // The spelling is part of the expectation: this repair writes False, while switching off the
      // older generation writes FALSE.
      expected.replace(expected.find(from), from.size(), "Title=Empty\r\nLayer=1\r\nActive=False");
      EXPECT_EQ(o.after, expected);
      ExpectBackupOf(sim, o);
    } else {
      ExpectUntouched(sim, o);
      // After a No the area stays active, but its entry in the list still carries the error mark.
      EXPECT_EQ(o.cfg->SCNDIR[0].err, 1);
      EXPECT_TRUE(o.cfg->SCNDIR[0].active);
    }
  }
}

// Four files separate the cases: a product file in a foreign area, another file beside it, a
// product file in the product folder and one in the older generation's folder. Only the first may
// go, and only on Yes.
TEST(SceneryChecks, ProductFilesInAForeignAreaAreDeletedOnYes) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    SimFolder sim;
    sim.MakeArea("Addon\\Foreign", true);
    sim.MakeArea("Tarvolen\\RGW3", true);
    const std::string foreign = sim.temp / "Addon\\Foreign\\SCENERY\\RGWA_EDDF_001.BGL";
    const std::string other = sim.temp / "Addon\\Foreign\\SCENERY\\OTHER.BGL";
    const std::string own = sim.values.AppPath + "\\SCENERY\\RGWA_EDDM_001.BGL";
    const std::string rgw3 = sim.temp / "Tarvolen\\RGW3\\SCENERY\\RGWA_LOWW_001.BGL";
    for (const std::string& f : {foreign, other, own, rgw3}) WriteFileBytes(f, "bgl");
    // Read-only and hidden attributes must not keep the file from being deleted.
    SetFileAttributesA(foreign.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    // The product has layer 3, the highest, so no question about its position interferes. The last
    // area is titled Third, so its title does not give it away as the older generation.
    const std::string lib = AreaBlock("001", "Foreign", 1, true, "Addon\\Foreign") +
                            AreaBlock("002", "RGW Basepack", 3, true, kProduct) +
                            AreaBlock("003", "Third", 2, true, "Tarvolen\\RGW3");
    const std::string title = "RGW - Files in wrong position";
    Outcome o = RunCheck(sim, lib, {{title, yes}});
    EXPECT_TRUE(o.result);
    ASSERT_EQ(o.dialogs->AskedTitles(), Titles{title});
    EXPECT_NE(o.dialogs->asked[0].text.find("'Foreign' - " + (sim.temp / "Addon\\Foreign")),
              std::string::npos);
    EXPECT_EQ(FileExists(foreign), !yes);
    EXPECT_TRUE(FileExists(other) && FileExists(own) && FileExists(rgw3));
    // Deleting files does not rewrite the library; switching the older generation off does.
    std::string expected = o.before;
    // This change is expected for both answers, so the library is rewritten even when the files
    // are kept.
    const std::string from = "Title=Third\r\nLayer=2\r\nActive=TRUE";
    expected.replace(expected.find(from), from.size(), "Title=Third\r\nLayer=2\r\nActive=FALSE");
    EXPECT_EQ(o.after, expected);
  }
}

// An inactive product area does not count as present, yet its layer does. The new area gets number
// 008, one above the highest number 007, and layer 31, one above the highest layer 30. The
// inactive entry remains unchanged.
TEST(SceneryChecks, AMissingProductAreaIsAppendedWithoutAQuestion) {
  SimFolder sim;
  const std::string lib = std::string(kGeneral) + AreaBlock("007", "A", 12, true, "Scenery\\A") +
                          AreaBlock("002", "Off product", 30, false, kProduct);
  Outcome o = RunCheck(sim, lib, {});
  EXPECT_TRUE(o.result);
  EXPECT_TRUE(o.dialogs->asked.empty());
  EXPECT_TRUE(o.dialogs->shown.empty());  // no success message
  EXPECT_EQ(o.after, CrLf(lib + "\n[Area.008]\nTitle=RGW Basepack\nLayer=31\nActive=TRUE\n"
                                "Required=FALSE\nLocal=Tarvolen\\RGW\nRemote=\n"));
  ExpectBackupOf(sim, o);
}

// The product must have the highest layer. A No makes Check return false and leaves the file
// alone, even though the renumbering had been accepted.
TEST(SceneryChecks, AProductAreaBelowTheTopIsMovedUpOnYesAndDisablesTheStartOnNo) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    SimFolder sim;
    // Duplicate layers accepted first: on No at the product question they are dropped too.
    const std::string lib = AreaBlock("001", "RGW Basepack", 2, true, kProduct) +
                            AreaBlock("002", "A", 7, true, "Scenery\\A") +
                            AreaBlock("003", "B", 7, true, "Scenery\\B");
    Outcome o = RunCheck(sim, lib, {{"Scenery Library!", yes}, {"Error in Scenery Library!", true}});
    EXPECT_EQ(o.result, yes);
    EXPECT_EQ(o.dialogs->AskedTitles(), (Titles{"Error in Scenery Library!", "Scenery Library!"}));
    EXPECT_EQ(o.dialogs->asked[1].text, sim.values.ErrText(16));
    EXPECT_TRUE(o.dialogs->shown.empty());
    if (yes) {
      // Two steps lead here: renumbering turns 2, 7, 7 into 1, 2, 3, then the product moves to one
      // above the highest, 4. Layer 1 is left vacant.
      EXPECT_EQ(o.after, CrLf(AreaBlock("001", "RGW Basepack", 4, true, kProduct) +
                              AreaBlock("002", "A", 2, true, "Scenery\\A") +
                              AreaBlock("003", "B", 3, true, "Scenery\\B")));
      ExpectBackupOf(sim, o);
    } else {
      ExpectUntouched(sim, o);
    }
  }
}

// The last product area in file order is kept, whatever its layer: RGW 2 at 3 survives although
// Old RGW has 5. A No stops the start.
TEST(SceneryChecks, SeveralProductAreasAreMergedIntoTheLastOnYes) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    SimFolder sim;
    const std::string lib =
        AreaBlock("001", "Old RGW", 5, true, kProduct) +
        AreaBlock("002", "A", 1, true, "Scenery\\A") +
        "\n[Area.003]\nTitle=RGW 2\nLayer=3\nActive=TRUE\nRequired=TRUE\n"
        "Remote=\\\\srv\\rgw\nLocal=" + sim.values.AppPath + "\\\n";
    // Both share the product folder: the duplicate-folder question comes first (No here).
    const std::string title = "RGW Basepack muti entries";
    Outcome o = RunCheck(sim, lib, {{title, yes}});
    EXPECT_EQ(o.result, yes);
    EXPECT_EQ(o.dialogs->AskedTitles(), (Titles{"Duplicate Directories in Scenery Library!", title}));
    if (yes) {
      // The kept area gets the standard title, the relative product path and layer 6, one above
      // the highest, 5. Its server path is gone, and Old RGW is switched off with its layer
      // unchanged.
      EXPECT_EQ(o.after, CrLf(AreaBlock("001", "Old RGW", 5, false, kProduct) +
                              AreaBlock("002", "A", 1, true, "Scenery\\A") +
                              AreaBlock("003", "RGW Basepack", 6, true, kProduct)));
      ExpectBackupOf(sim, o);
      EXPECT_TRUE(o.dialogs->shown.empty());
    } else {
      ExpectUntouched(sim, o);
    }
  }
}

// This repair does not ask; it reports what it did, and Check still succeeds. The area keeps its
// layer and place in the file.
TEST(SceneryChecks, AnActiveOlderGenerationIsSwitchedOff) {
  SimFolder sim;
  sim.MakeArea("Tarvolen\\RGW3", true);
  const std::string lib = AreaBlock("001", "RGW 3", 1, true, "Tarvolen\\RGW3") +
                          AreaBlock("002", "RGW Basepack", 2, true, kProduct);
  Outcome o = RunCheck(sim, lib, {});
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.dialogs->ShownTitles(), Titles{"RGW 3.x Found!"});
  EXPECT_EQ(o.dialogs->shown[0].text, "RGW 3.x was found active, is now deactivated!");
  EXPECT_EQ(o.after, CrLf(AreaBlock("001", "RGW 3", 1, false, "Tarvolen\\RGW3") +
                          AreaBlock("002", "RGW Basepack", 2, true, kProduct)));
  ExpectBackupOf(sim, o);
}

// Builds its values by hand instead of using SimFolder, because the product has to sit in a folder
// with another name. The only reaction is a message and a false result.
TEST(SceneryChecks, AProductOutsideTheProductFolderStopsTheStart) {
  rgw::test::TempFolder temp;
  ManagerValues values = ValuesForProductFolder(temp / "Elsewhere", kFSTypeFS2004);
  values.errtext = EnglishErrText();
  // Parent first: CreateDirectoryA does not create missing intermediate folders.
  CreateDirectoryA((temp / "Elsewhere").c_str(), nullptr);
  CreateDirectoryA((temp / "Elsewhere\\SCENERY").c_str(), nullptr);
  const std::string before =
      CrLf(AreaBlock("001", "RGW Basepack", 1, true, temp / "Elsewhere"));
  WriteFileBytes(temp / "Elsewhere\\scenery.cfg", before);
  RecordingDialogs dialogs;
  cScnCfg cfg(values, dialogs);
  EXPECT_FALSE(cfg.Check("ADD"));
  EXPECT_EQ(dialogs.ShownTitles(), Titles{"RGW Installdirectory incorrect!"});
  EXPECT_EQ(ReadFileBytes(temp / "Elsewhere\\scenery.cfg"), before);
}

// The library repeats both an area number and a layer, which under ADD would raise the question
// about errors. START must pass over them, ask nothing and leave Changed unset.
TEST(SceneryChecks, OnlyAddRunsTheListChecks) {
  SimFolder sim;
  sim.WriteLibrary(CrLf(AreaBlock("001", "A", 1, true, "Scenery\\A") +
                        AreaBlock("001", "RGW Basepack", 1, true, kProduct)));
  RecordingDialogs dialogs;
  cScnCfg cfg(sim.values, dialogs);
  EXPECT_TRUE(cfg.Check("START"));
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_FALSE(cfg.Changed);
}

}  // namespace
}  // namespace rgw::manager::test
