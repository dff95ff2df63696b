// The airport collection on real product folders: the start-up check (stale copies, changed
// packages, missing add-ons), the offer to switch on inactive airports, ticks, save, re-copy,
// all off, the list's filter and the export.
#include "manager/airport_activation.h"

#include <gtest/gtest.h>

#include "airport_fixture.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

// The airport folder with the activation of one run and windows that record what they show.
struct Activation : AirportFolder {
  // Answer of the first callback, which the refusal tests flip between calls on the same
  // Activation.
  bool running = false;
  int runningChecks = 0;
  std::string variationLetter;  // the letter the user picks ("" = keeps SVari)
  std::vector<std::string> chosenFor, infos;
  // The AirportFolder base is built before this member, so sim, dialogs and context already exist
  // here. The three callbacks capture this, so an Activation has to stay where it was built: in a
  // copy they would still write to the old object.
  AirportActivation act{sim.values, dialogs, context,
                        {[this](bool show) {
                           // The expectation runs in every test, so a call that asks with show set
                           // to false fails whichever test triggered it.
                           EXPECT_TRUE(show);
                           ++runningChecks;
                           return running;
                         },
                         [this](cAirport& a) {
                           // Records Name from the package header ("EDDF Frankfurt"), while Find
                           // and Names work with Filename ("RGWA_EDDF_RGW").
                           chosenFor.push_back(a.Name);
                           if (!variationLetter.empty()) a.SVari = variationLetter;
                         },
                         [this](const std::string& text) { infos.push_back(text); }}};

  explicit Activation(std::uint16_t fsType = kFSTypeFS2004) : AirportFolder(fsType) {}

  // The ASSERT leaves just this helper when writing fails; the test itself goes on with the
  // failure recorded. Without bytes the package is the PackageBytes default.
  void Put(const std::string& file, const PackageBytes& bytes = {}) {
    ASSERT_TRUE(WriteFileBytes(Airport(file), bytes.Build()));
  }
  // Filename carries no extension. The result is null for a package that was not loaded, and
  // otherwise points into a record owned by act.apt, so it must not be deleted. Sorting apt moves
  // the owners, not the records.
  cAirport* Find(const std::string& filename) {
    for (auto& a : act.apt)
      if (a->Filename == filename) return a.get();
    return nullptr;
  }
  // Keeps the order of the rows, so comparisons against a literal list also check how the airports
  // are sorted.
  std::vector<std::string> Names(const std::vector<cAirport*>& rows) const {
    std::vector<std::string> n;
    for (const cAirport* a : rows) n.push_back(a->Filename);
    return n;
  }
};

// The flag says which simulators a package serves: 0x10 is FS9, 0x20 is FSX and the default 0x30
// is both, as the columns in the export test show. An Activation runs as FS2004 by default, so a
// package with 0x20 cannot be used there.
PackageBytes Pkg(const std::string& name, const std::string& id = "0006", float version = 2.5f,
                 std::int16_t flag = 0x30) {
  PackageBytes b;
  b.name = name;
  b.id = id;
  b.version = version;
  b.flag = flag;
  return b;
}

TEST(CheckAirport, BringsTheCopiesInScenery_UpToDate) {
  // Files and flags must come out the same in both modes; the resync run differs in keeping the
  // missing add-on to itself instead of showing a box.
  for (bool resync : {false, true}) {
    SCOPED_TRACE(resync ? "resync" : "normal");
    Activation f;
    f.sim.values.firstload = true;
    f.sim.values.ResyncMode = resync;
    f.Put("RGWA_EDDF_RGW.BGL", Pkg("EDDF Frankfurt"));
    // The package has version 3.0 and its copy below 2.0, with name and ID equal, so the version
    // is what makes this copy outdated.
    f.Put("RGWA_EDDM_RGW.BGL", Pkg("EDDM Muenchen", "0007", 3.0f));
    f.Put("RGWA_LOWW_RGW.BGL", Pkg("LOWW Wien", "0008"));
    f.Put("RGWA_LSZH_RGW.BGL", Pkg("LSZH Zuerich", "0009"));
    f.Put("RGWA_KJFK_RGW.BGL", Pkg("KJFK New York", "0010", 2.5f, 0x20));  // FSX only
    // Wien needs an add-on that is not in the library.
    ASSERT_TRUE(WriteFileBytes(f.Airport("RGWA_LOWW_RGW.CFG"), "NAME=Vienna Add-on\r\nSEARCH=AFCAD_LOWW\r\n"));
    const std::string eddf = Pkg("EDDF Frankfurt").Build();
    // From here each file in SCENERY sets up one case: equal to its package, older version, equal
    // but lacking its add-on, unreadable header, wrong simulator, and no package at all.
    ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDF_RGW.BGL"), eddf));                       // current
    ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDM_RGW.BGL"), Pkg("EDDM Muenchen", "0007", 2.0f).Build()));
    ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_LOWW_RGW.BGL"), Pkg("LOWW Wien", "0008").Build()));
    ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_LSZH_RGW.BGL"), "a copy whose header is broken"));
    ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_KJFK_RGW.BGL"), "not for this simulator"));
    ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_XXXX_OLD.BGL"), "package gone"));
    ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_XXXX_OLD.VAR"), "VARIATION=A\r\n"));

    ASSERT_TRUE(f.act.CheckAirport());
    // KJFK is counted although this simulator cannot use it, while the lone copy XXXX creates no
    // record.
    ASSERT_EQ(f.act.apt.size(), 5u);
    EXPECT_FALSE(f.sim.values.firstload);
    // A copy in SCENERY is what marks an airport as switched on, even when its content is outdated
    // or broken. LSZH therefore stays on and its 29 or so bytes of junk are replaced by the
    // package.
    for (const char* on : {"RGWA_EDDF_RGW", "RGWA_EDDM_RGW", "RGWA_LSZH_RGW"}) {
      EXPECT_TRUE(f.Find(on)->act && f.Find(on)->newact) << on;
      EXPECT_EQ(ReadFileBytes(f.Scenery(std::string(on) + ".BGL")), ReadFileBytes(f.Airport(std::string(on) + ".BGL")))
          << on;
    }
    // Its copy was identical to the package, so the missing add-on alone switches it off. Both
    // flags have to drop, or the next save would see a difference between wanted and actual state.
    EXPECT_FALSE(f.Find("RGWA_LOWW_RGW")->act || f.Find("RGWA_LOWW_RGW")->newact);
    // Stale and unusable copies went; a companion of a stale copy stays.
    EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{"RGWA_EDDF_RGW.BGL", "RGWA_EDDM_RGW.BGL",
                                                          "RGWA_LSZH_RGW.BGL", "RGWA_XXXX_OLD.VAR"}));
    // The text is collected in resync mode too, where no box shows it.
    EXPECT_EQ(f.act.DeactError(), "- LOWW Vienna Add-on\n");
    if (resync) {
      EXPECT_TRUE(f.dialogs.shown.empty());
    } else {
      ASSERT_EQ(f.dialogs.shown.size(), 1u);
      EXPECT_EQ(f.dialogs.shown[0].title, "Activate Airport");
      EXPECT_EQ(f.dialogs.shown[0].text,
                "The following Addon(s) are not found or are not active:\n\n- LOWW Vienna Add-on\n\n"
                "Please install or activate them in the Scenery Library first");
    }
  }
}

// A library of ten packages with one that cannot be read in the middle: the nine others are
// loaded, checked and listed, and one box names the file that was left out. A second package
// with a name already known is left out the same way. The copy in SCENERY of a package that
// was left out is not touched.
TEST(CheckAirport, LeavesOutUnreadablePackagesAndNamesThem) {
  struct Case {
    const char* what;
    PackageBytes bad;
    std::string line;  // the box's line of the file left out, after its path
  } cases[] = {
      {"header without version marker", [] { PackageBytes b = Pkg("EDDM Muenchen"); b.marker = false; return b; }(),
       ""},
      {"header without name", [] { PackageBytes b = Pkg(""); return b; }(), ""},
      {"name already known", Pkg("EDDF Frankfurt 00", "0099"), " (the airport EDDF Frankfurt 00 is already known from "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Activation f;
    f.sim.values.firstload = true;
    // Nine good packages A00 to A04 and A06 to A09 surround the bad B05. Each has its own name and
    // ID: i = 1 gives "EDDF Frankfurt 01" with "0001". The duplicate case takes the name of A00
    // but the ID 0099, so the name is what collides.
    for (int i = 0; i < 10; ++i) {
      const std::string n = "0" + std::to_string(i);
      if (i == 5) f.Put("RGWA_EDDF_B05.BGL", c.bad);
      else f.Put("RGWA_EDDF_A" + n + ".BGL", Pkg("EDDF Frankfurt " + n, "00" + n));
    }
    ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDF_A01.BGL"), Pkg("EDDF Frankfurt 01", "0001").Build()));
    ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDF_B05.BGL"), "the copy of the package left out"));
    ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_XXXX_OLD.BGL"), "stale"));
    EXPECT_TRUE(f.act.CheckAirport());
    // The duplicate case gives nine as well: ten readable packages, two of which share one record.
    EXPECT_EQ(f.act.apt.size(), 9u);
    EXPECT_EQ(f.act.ListedAirports(false).size(), 9u);
    EXPECT_TRUE(f.Find("RGWA_EDDF_A09"));
    // Of two packages with one name, the one the folder listing gives later is left out.
    std::string leftOut = "RGWA_EDDF_B05", line = c.line;
    if (!line.empty()) {
      // Both sides are negated to turn the pointers into bools, so the comparison is an exclusive
      // or: exactly one of the two was loaded. The test accepts either, since the order of the
      // folder listing is not fixed.
      ASSERT_TRUE(!f.Find("RGWA_EDDF_A00") != !f.Find("RGWA_EDDF_B05"));
      if (!f.Find("RGWA_EDDF_A00")) leftOut = "RGWA_EDDF_A00";
      // The message names the file that won. With A00 left out, the line ends in "already known
      // from RGWA_EDDF_B05.BGL)".
      line += (leftOut == "RGWA_EDDF_A00" ? "RGWA_EDDF_B05" : "RGWA_EDDF_A00") + std::string(".BGL)");
    }
    EXPECT_EQ(f.Find(leftOut), nullptr);
    EXPECT_TRUE(f.Find("RGWA_EDDF_A01")->act);  // the later steps ran
    EXPECT_FALSE(f.sim.values.firstload);
    // Holds whichever duplicate was left out: names are compared, not contents, so it makes no
    // difference if a loaded B05 had its junk copy replaced.
    EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{"RGWA_EDDF_A01.BGL", "RGWA_EDDF_B05.BGL"}));
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].title, "Read Error!");
    EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(f.dialogs.shown[0].text, "The following airport files could not be read and are left out:\n\n- " +
                                           f.Airport(leftOut + ".BGL") + line +
                                           "\n\nPlease install these airports again.");
  }
}

TEST(ActivateInactiveAirports, ListsFourteenNamesAndSwitchesAllOnOnYes) {
  for (int mode = 0; mode < 3; ++mode) {  // No, Yes, resync
    SCOPED_TRACE(mode);
    Activation f;
    f.sim.values.ResyncMode = mode == 2;
    // Answers are looked up by the title of the question, so this string has to match the title in
    // the code letter for letter.
    f.dialogs.answers["Inaktive Airport found!"] = mode == 1;
    std::string names;
    for (int i = 0; i < 16; ++i) {
      // i = 0 gives KAAA and i = 15 gives KPAA. The codes must differ, because two packages of one
      // code cannot be ticked together and fewer than 16 copies would result.
      const std::string code = "K" + std::string(1, char('A' + i)) + "AA";
      f.Put("RGWA_" + code + "_RGW.BGL", Pkg(code + " Airport", "00" + std::to_string(10 + i)));
      // The question lists 14 names at most; the 15th and 16th airport are covered by the "..."
      // that follows them.
      if (i < 14) names += "- " + code + " Airport\n";
    }
    ASSERT_TRUE(f.act.CheckAirport());
    f.act.ActivateInactiveAirports();
    // The search for add-ons runs before the question, so the flag is set for No and for resync as
    // well. These packages have no CFG and thus need no add-on.
    for (const auto& a : f.act.apt) EXPECT_TRUE(a->Addonfound);
    if (mode == 2) {
      EXPECT_TRUE(f.dialogs.asked.empty());
    } else {
      ASSERT_EQ(f.dialogs.asked.size(), 1u);
      EXPECT_EQ(f.dialogs.asked[0].icon, AskIcon::Information);
      const std::string& text = f.dialogs.asked[0].text;
      EXPECT_NE(text.find("\nwhich are inactive (OFF) RGWHelp for this FS:\n\n" + names + "...\n\n"
                          "Should RGWHelp activate this Airports for the FS?"),
                std::string::npos)
          << text;
    }
    // Resync switches on all 16 without asking, and the next check shows that it also skips the
    // save message.
    EXPECT_EQ(f.SceneryFiles().size(), mode == 0 ? 0u : 16u);
    EXPECT_EQ(f.dialogs.ShownTitles(), mode == 1 ? std::vector<std::string>{"Save...!"}
                                                 : std::vector<std::string>{});
  }
}

TEST(AirportTicks, OnePackageOfACodeAtATimeAndRefusalsWhileTheSimulatorRuns) {
  Activation f;
  f.Put("RGWA_EDDF_OLD.BGL", Pkg("EDDF Frankfurt old", "0001"));
  f.Put("RGWA_EDDF_NEW.BGL", Pkg("EDDF Frankfurt new", "0002"));
  ASSERT_TRUE(WriteFileBytes(f.Airport("RGWA_EDDF_NEW.CFG"), "NAME=Frankfurt Add-on\r\nINFO=Thanks to#the sponsor\r\n"));
  // The CFG of the new package names an add-on, so its marker file has to be in a library area for
  // the package to count as complete.
  f.AddonArea("RGWA_EDDF_NEW");
  ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDF_OLD.BGL"), Pkg("EDDF Frankfurt old", "0001").Build()));
  ASSERT_TRUE(f.act.CheckAirport());
  // Both references are used again after the save, so the test relies on SaveAirportChanges
  // keeping the same records.
  cAirport& older = *f.Find("RGWA_EDDF_OLD");
  cAirport& newer = *f.Find("RGWA_EDDF_NEW");
  ASSERT_TRUE(older.act);

  f.running = true;
  EXPECT_EQ(f.act.ItemCheck(newer, true), TickResult::Refused);
  EXPECT_FALSE(newer.newact);
  f.running = false;
  // The airport was not ticked, so there is nothing to do. The count below stays at 1 from the
  // refused tick, which shows that this case returns without asking about the simulator.
  EXPECT_EQ(f.act.ItemCheck(newer, false), TickResult::Unchanged);
  EXPECT_EQ(f.runningChecks, 1);

  // This result tells the caller that a second row changed: the old EDDF package lost its tick and
  // the list has to show that.
  EXPECT_EQ(f.act.ItemCheck(newer, true), TickResult::TakenAndOthers);
  EXPECT_TRUE(newer.newact);
  EXPECT_FALSE(older.newact);
  EXPECT_TRUE(older.act);  // only the save moves files
  // The "#" in the INFO line becomes a line break in the text handed to the window.
  EXPECT_EQ(f.infos, (std::vector<std::string>{"Thanks to\r\nthe sponsor"}));
  EXPECT_EQ(f.dialogs.ShownTitles(), (std::vector<std::string>{"Important Info!"}));

  ASSERT_TRUE(f.act.SaveAirportChanges());
  EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{"RGWA_EDDF_NEW.BGL"}));
  EXPECT_EQ(f.dialogs.ShownTitles(), (std::vector<std::string>{"Important Info!", "Save...!"}));

  // Unticking is allowed while the simulator runs; the hint comes once per run.
  f.running = true;
  EXPECT_EQ(f.act.ItemCheck(newer, false), TickResult::Taken);
  EXPECT_EQ(f.infos.size(), 2u);  // the information text also on untick
  EXPECT_EQ(f.dialogs.ShownTitles(), (std::vector<std::string>{"Important Info!", "Save...!"}));
}

TEST(AirportTicks, TickedAndUntickedBeforeSavingGivesTheAddonItsFilesBack) {
  Activation f;
  const std::string file = "RGWA_EDDF_RGW";
  f.Put(file + ".BGL", Pkg("EDDF Frankfurt"));
  ASSERT_TRUE(WriteFileBytes(f.Airport(file + ".CFG"), "NAME=Frankfurt Add-on\r\nDISABLE=AFCAD_EDDF\r\n"));
  f.AddonArea(file);
  // Kept without extension because the file is switched off by renaming it from .BGL to .RGW and
  // back.
  const std::string afcad = f.sim.temp / ("Addon\\" + file + "\\SCENERY\\AFCAD_EDDF");
  ASSERT_TRUE(WriteFileBytes(afcad + ".BGL", "afcad"));
  ASSERT_TRUE(f.act.CheckAirport());
  cAirport& a = *f.Find(file);
  EXPECT_EQ(f.act.ItemCheck(a, true), TickResult::Taken);
  EXPECT_EQ(ReadFileBytes(afcad + ".RGW"), "afcad");  // the tick adapted the add-on at once
  EXPECT_EQ(ReadFileBytes(afcad + ".BGL"), "<missing>");
  EXPECT_EQ(f.act.ItemCheck(a, false), TickResult::Taken);
  EXPECT_EQ(ReadFileBytes(afcad + ".BGL"), "afcad");
  EXPECT_EQ(ReadFileBytes(afcad + ".RGW"), "<missing>");
  // Wanted and actual state are equal again, so the save has nothing to copy.
  ASSERT_TRUE(f.act.SaveAirportChanges());
  EXPECT_TRUE(f.SceneryFiles().empty());
}

TEST(SaveAirportChanges, TheOldPackageGivesASharedAddonBackBeforeTheNewOneAdaptsIt) {
  Activation f;
  f.sim.values.firstload = true;  // the start-up applies the active package's operations again
  for (const char* file : {"RGWA_EDDF_OLD", "RGWA_EDDF_NEW"}) {
    // "RGWA_EDDF_" has ten characters, so file + 10 is "OLD" or "NEW" and file[10] is its first
    // letter. The IDs differ too, which leaves the code EDDF and the add-on as what the packages
    // share.
    f.Put(std::string(file) + ".BGL", Pkg(std::string("EDDF Frankfurt ") + (file + 10), file[10] == 'O' ? "0001" : "0002"));
    ASSERT_TRUE(WriteFileBytes(f.Airport(std::string(file) + ".CFG"), "NAME=Frankfurt Add-on\r\nDISABLE=AFCAD_EDDF\r\n"));
  }
  f.AddonArea("RGWA_EDDF_OLD");
  const std::string addon = f.sim.temp / "Addon\\RGWA_EDDF_OLD\\SCENERY\\";
  ASSERT_TRUE(WriteFileBytes(addon + "RGWA_EDDF_NEW.TXT", ""));  // both packages name this add-on
  ASSERT_TRUE(WriteFileBytes(addon + "AFCAD_EDDF.BGL", "afcad"));
  ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDF_OLD.BGL"), ReadFileBytes(f.Airport("RGWA_EDDF_OLD.BGL"))));
  ASSERT_TRUE(f.act.CheckAirport());
  // Precondition for the rest: the start-up has switched the AFCAD file off on behalf of the old
  // package.
  ASSERT_EQ(ReadFileBytes(addon + "AFCAD_EDDF.RGW"), "afcad");
  ASSERT_EQ(f.act.ItemCheck(*f.Find("RGWA_EDDF_NEW"), true), TickResult::TakenAndOthers);
  // Whatever order the folder listing gave, the new package is saved last.
  std::sort(f.act.apt.begin(), f.act.apt.end(),
            [](const auto& a, const auto& b) { return a->Filename < b->Filename; });  // NEW before OLD
  // With NEW first in apt, a save in plain list order would adapt the add-on for NEW and then let
  // OLD rename the file back to .BGL. The old package has to be undone first, so that .RGW is what
  // remains.
  ASSERT_TRUE(f.act.SaveAirportChanges());
  EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{"RGWA_EDDF_NEW.BGL"}));
  EXPECT_EQ(ReadFileBytes(addon + "AFCAD_EDDF.RGW"), "afcad");
  EXPECT_EQ(ReadFileBytes(addon + "AFCAD_EDDF.BGL"), "<missing>");
}

TEST(SaveAirportChanges, AskForTheVariationOfAnAirportThatGoesOn) {
  Activation f;
  const std::string file = "RGWA_EDDF_RGW";
  f.Put(file + ".BGL", Pkg("EDDF Frankfurt"));
  ASSERT_TRUE(WriteFileBytes(f.Airport(file + ".CFG"),
                             "NAME=Frankfurt Add-on\r\nVARIATION=A - Summer\r\nVARIATION=B - Winter\r\n"));
  f.AddonArea(file);
  // The name is built from the package ID 0006 and the variation letter B. Saving copies this file
  // to DATA_0006.DAT, the one without a letter.
  ASSERT_TRUE(WriteFileBytes(f.App("DATA\\DATA_0006.B"), "winter data"));
  ASSERT_TRUE(f.act.CheckAirport());
  f.variationLetter = "B";
  ASSERT_EQ(f.act.ItemCheck(*f.Find(file), true), TickResult::Taken);
  ASSERT_TRUE(f.act.SaveAirportChanges());
  EXPECT_EQ(f.chosenFor, (std::vector<std::string>{"EDDF Frankfurt"}));
  EXPECT_EQ(ReadFileBytes(f.Scenery(file + ".VAR")), "VARIATION=B\r\n");
  EXPECT_EQ(ReadFileBytes(f.App("DATA\\DATA_0006.DAT")), "winter data");
  // Nothing changed: no chooser, no message.
  const std::size_t shown = f.dialogs.shown.size();
  // The chooser belongs to airports that are being switched on; this one is already on, so a
  // second save must stay silent.
  ASSERT_TRUE(f.act.SaveAirportChanges());
  EXPECT_EQ(f.chosenFor.size(), 1u);
  EXPECT_EQ(f.dialogs.shown.size(), shown);
}

TEST(ListedAirports, FilterAndTheSecondNuernbergPackage) {
  Activation f;
  f.Put("RGWA_EDDN_002.BGL", Pkg("EDDN Nuernberg", "0002"));
  f.Put("RGWA_EDDN_006.BGL", Pkg("EDDN Nuernberg classic", "0006"));
  f.Put("RGWA_LOWW_RGW.BGL", Pkg("LOWW Wien", "0008"));
  // Loaded but in neither list, since it serves FSX and the test runs as FS2004.
  f.Put("RGWA_KJFK_RGW.BGL", Pkg("KJFK New York", "0010", 2.5f, 0x20));
  ASSERT_TRUE(WriteFileBytes(f.Airport("RGWA_LOWW_RGW.CFG"), "NAME=Vienna Add-on\r\nSEARCH=AFCAD_LOWW\r\n"));
  ASSERT_TRUE(f.act.CheckAirport());
  f.dialogs.answers["Inaktive Airport found!"] = false;
  f.act.ActivateInactiveAirports();  // sets Addonfound
  // With false the filter lets Wien through despite its missing add-on; with true it drops out.
  // The classic Nuernberg package is hidden in both as long as it has no tick.
  EXPECT_EQ(f.Names(f.act.ListedAirports(false)),
            (std::vector<std::string>{"RGWA_EDDN_002", "RGWA_LOWW_RGW"}));
  EXPECT_EQ(f.Names(f.act.ListedAirports(true)), (std::vector<std::string>{"RGWA_EDDN_002"}));
  // Set directly instead of through ItemCheck, so nothing but the listing rule is exercised.
  f.Find("RGWA_EDDN_006")->newact = true;  // ticked, it stays listed
  EXPECT_EQ(f.Names(f.act.ListedAirports(true)),
            (std::vector<std::string>{"RGWA_EDDN_002", "RGWA_EDDN_006"}));
}

TEST(AllAirports, ResyncAndAllOffAreRefusedWhileTheSimulatorRuns) {
  Activation f;
  f.Put("RGWA_EDDF_RGW.BGL", Pkg("EDDF Frankfurt"));
  f.Put("RGWA_LOWW_RGW.BGL", Pkg("LOWW Wien", "0008"));
  ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDF_RGW.BGL"), Pkg("EDDF Frankfurt").Build()));
  ASSERT_TRUE(f.act.CheckAirport());
  // Ticked but not saved: newact is true, act is false and no copy exists yet. The refused calls
  // must leave it that way.
  cAirport& ticked = *f.Find("RGWA_LOWW_RGW");
  ASSERT_EQ(f.act.ItemCheck(ticked, true), TickResult::Taken);
  // Emptied so that the check below proves the refusals themselves show no box.
  f.dialogs.shown.clear();

  f.running = true;
  EXPECT_FALSE(f.act.Resync());
  EXPECT_FALSE(f.act.SetAllOff());
  EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{"RGWA_EDDF_RGW.BGL"}));
  EXPECT_TRUE(f.dialogs.shown.empty());

  f.running = false;
  ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDF_RGW.BGL"), "damaged copy"));
  EXPECT_TRUE(f.act.Resync());  // every wanted airport copied again, the ticked one too
  EXPECT_EQ(ReadFileBytes(f.Scenery("RGWA_EDDF_RGW.BGL")), ReadFileBytes(f.Airport("RGWA_EDDF_RGW.BGL")));
  EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{"RGWA_EDDF_RGW.BGL", "RGWA_LOWW_RGW.BGL"}));
  EXPECT_EQ(f.dialogs.ShownTitles(), (std::vector<std::string>{"Save...!"}));

  // After the resync this airport is on, so act is reset by hand while its copy stays in SCENERY.
  // SetAllOff goes by act: it passes over this airport and leaves both file and tick alone, but
  // removes EDDF.
  f.Find("RGWA_LOWW_RGW")->act = false;  // as if ticked but not yet saved
  EXPECT_TRUE(f.act.SetAllOff());
  EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{"RGWA_LOWW_RGW.BGL"}));
  EXPECT_TRUE(f.Find("RGWA_LOWW_RGW")->newact);  // keeps its tick
  EXPECT_FALSE(f.Find("RGWA_EDDF_RGW")->newact);
}

TEST(ExportAirportList, WritesEveryAirportAndReportsFailures) {
  Activation f;
  f.Put("RGWA_EDDF_RGW.BGL", Pkg("EDDF Frankfurt", "0006", 2.5f, 0x10));
  f.Put("RGWA_KJFK_RGW.BGL", Pkg("KJFK New York", "0010", 2.5f, 0x20));
  ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDF_RGW.BGL"), Pkg("EDDF Frankfurt", "0006", 2.5f, 0x10).Build()));
  ASSERT_TRUE(f.act.CheckAirport());
  f.act.ExportAirportList();
  const std::string csv = f.App("RGW Airportlist.csv");
  // The columns after the name are Active, FS9 and FSX. EDDF has flag 0x10 and a copy in SCENERY,
  // hence "X;X;;"; KJFK has 0x20 and no copy, hence ";;X;". KJFK is exported although this
  // simulator cannot use it.
  EXPECT_EQ(ReadFileBytes(csv),
            "ICAO;Name;Active;FS9;FSX\r\nEDDF;EDDF Frankfurt;X;X;;\r\nKJFK;KJFK New York;;;X;\r\n");
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].text, csv + " created successfull");
  EXPECT_EQ(f.dialogs.shown[0].title, "Airport list successful!");

  // The file must go first, because a directory cannot be created under a name that is taken.
  ASSERT_TRUE(DeleteFileA(csv.c_str()));
  ASSERT_TRUE(CreateDirectoryA(csv.c_str(), nullptr));  // cannot be opened as a file
  f.act.ExportAirportList();
  ASSERT_EQ(f.dialogs.shown.size(), 2u);
  // The failure message gives the bare file name, whereas the success message gives the full path.
  EXPECT_EQ(f.dialogs.shown[1].text, "Error to open CSV file: RGW Airportlist.csv");
  EXPECT_EQ(f.dialogs.shown[1].title, "Error!");
  EXPECT_EQ(f.dialogs.shown[1].icon, MessageIcon::Error);
}

}  // namespace
}  // namespace rgw::manager::test
