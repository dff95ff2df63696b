// Reading the add-on compatibility file (which file, which keys apply to which simulator, how
// values are cut) and finding the add-on among the areas of the scenery library.
#include <gtest/gtest.h>

#include "addon_fixture.h"

namespace rgw::manager::test {
namespace {

using List = std::vector<std::string>;

// One file with the forms the reader must cope with: a comment line, an empty line, blanks around
// a key and its value, a key in mixed case, keys with an empty value, an unknown key, and keys
// with the suffix 9 or X.
const char* kFullFile =
    "; an add-on compatibility file\r\n"
    "   name=Sample Field.BGL  \r\n"
    "\r\n"
    "SOURCE=kabc\r\n"
    "SOURCEX=kabc_x\r\n"
    "SEARCH=a.bgl,!b,c|d.bmp\r\n"
    "DEFAULT=Addons\\Sample\r\n"
    "ADD=new1.bgl\r\n"
    "ADD=\r\n"
    "REPLACE=old1\r\n"
    "REPLACE9=old9\r\n"
    "REPLACEX=oldx\r\n"
    "DISABLE=dis1\r\n"
    "REMOVE9=rem9\r\n"
    "COPYDEST=scenery\\a.bgl,scenery\\b.bgl\r\n"
    "Modify=mod1;&H10;1;2;TRUE\r\n"
    "SODE=Jet.xml,Sample\r\n"
    "SIMOBJ=jet.mdl,SimObjects\\Jet\r\n"
    "INFO=line one#line two.BGL#x.bgl\r\n"
    "VARIATION=A Standard\r\n"
    "VARIATION=\r\n"
    "VARIATION=B Winter.BGL\r\n"
    "OTHER=ignored\r\n";

// A key without suffix counts for both simulators, 9 only for FS2004 and X only for FSX. REPLACE,
// REPLACE9 and REPLACEX therefore give OLD1 and OLD9 under FS2004 but OLD1 and OLDX under FSX.
// SODE and SIMOBJ carry no suffix and still stay empty under FS2004.
TEST(AddonFileReading, KeysApplyByTheirSimulator) {
  struct Case {
    std::uint16_t fsType;
    std::string source;
    // The lists that differ between the two simulators; the remaining expectations are the same
    // for both and stand in the loop.
    List replace, remove, sode, simobj;
  } cases[] = {
      {kFSTypeFS2004, "KABC", {"OLD1", "OLD9"}, {"REM9"}, {}, {}},
      {kFSTypeFSX, "KABC_X", {"OLD1", "OLDX"}, {}, {"JET.XML,SAMPLE"}, {"JET.MDL,SIMOBJECTS\\JET"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fsType);
    AddonFixture f(c.fsType);
    // Only the plain file name exists, so the FSX round also shows that FSX reads it when there is
    // no file of its own.
    f.Put("Tarvolen\\RGW\\AIRPORT\\RGWA_KABC.CFG", kFullFile);
    cAddonCFG cfg(f.Context());
    ASSERT_TRUE(cfg.ReadCfGFile("RGWA_KABC"));
    EXPECT_EQ(cfg.scnname, "Sample Field");
    // SOURCE and SOURCEX fill the same field: under FSX the result is KABC_X, because SOURCEX
    // stands after SOURCE and applies there.
    EXPECT_EQ(cfg.srcPath, f.sim.values.AppPath + "\\AIRPORT\\" + c.source);
    // List values come out in upper case and without .BGL, so "a.bgl" becomes "A". Other
    // extensions stay, and "C|D.BMP" remains one term because only the comma separates.
    EXPECT_EQ(cfg.searchName, (List{"A", "!B", "C|D.BMP"}));
    // DEFAULT is given relative to the simulator folder, and FSPath is put before it.
    EXPECT_EQ(cfg.destPath, f.sim.values.FSPath + "\\ADDONS\\SAMPLE");
    // The second ADD line has no value and must not leave an empty entry in the list.
    EXPECT_EQ(cfg.AddFile, List{"NEW1"});
    EXPECT_EQ(cfg.replaceFile, c.replace);
    EXPECT_EQ(cfg.removeFile, c.remove);
    EXPECT_EQ(cfg.DisableFile, List{"DIS1"});
    EXPECT_EQ(cfg.copyDFile, List{"SCENERY\\A,SCENERY\\B"});
    EXPECT_EQ(cfg.ModiFile, List{"MOD1;&H10;1;2;TRUE"});
    EXPECT_EQ(cfg.SodeFile, c.sode);
    EXPECT_EQ(cfg.SimObjFile, c.simobj);
    // Each # becomes a line break. The text keeps its case, and only an upper-case .BGL is cut:
    // "line two.BGL" loses it while "x.bgl" stays whole.
    EXPECT_EQ(cfg.info, "line one\r\nline two\r\nx.bgl");
    // Names of variations keep their case too, and the line without a value is dropped.
    EXPECT_EQ(cfg.Variations, (List{"A Standard", "B Winter"}));
    EXPECT_TRUE(cfg.VariAvailable);
    // Reading alone does not look for the add-on; that is left to FindInstAddon.
    EXPECT_EQ(cfg.pathfound, kAddonNotSearched);
    EXPECT_TRUE(f.dialogs.shown.empty());
  }
}

// FSX takes the _X file first and falls back to the plain one, while FS2004 ignores an _X file
// even when it is the only one. The last row is that case: nothing is read and the name stays
// empty.
TEST(AddonFileReading, FsxPrefersItsOwnFileAndAMissingFileNeedsNoAddon) {
  struct Case {
    std::uint16_t fsType;
    bool plain, fsx;
    bool read;
    std::string name;
  } cases[] = {
      {kFSTypeFSX, true, true, true, "fsx file"},
      {kFSTypeFS2004, true, true, true, "plain file"},
      {kFSTypeFSX, true, false, true, "plain file"},
      {kFSTypeFS2004, false, true, false, ""},
  };
  for (const Case& c : cases) {
    AddonFixture f(c.fsType);
    if (c.plain) f.Put("Tarvolen\\RGW\\AIRPORT\\RGWA_KABC.CFG", "NAME=plain file\r\n");
    if (c.fsx) f.Put("Tarvolen\\RGW\\AIRPORT\\RGWA_KABC_X.CFG", "NAME=fsx file\r\n");
    cAddonCFG cfg(f.Context());
    EXPECT_EQ(cfg.ReadCfGFile("RGWA_KABC"), c.read);
    EXPECT_EQ(cfg.scnname, c.name);
    // With no file there is no add-on to look for, so the state is set to found at once and a
    // later search is skipped.
    EXPECT_EQ(cfg.pathfound, c.read ? kAddonNotSearched : kAddonFound);
    EXPECT_TRUE(f.dialogs.shown.empty());
  }
}

// The file exists but cannot be opened, which must be told to the user, unlike a missing file,
// which is passed over in silence.
TEST(AddonFileReading, AFileThatCannotBeOpenedIsReported) {
  AddonFixture f;
  f.Put("Tarvolen\\RGW\\AIRPORT\\RGWA_KABC.CFG", "NAME=x\r\n");
  // Share mode 0 refuses any further opening while this handle lives, so the reader meets a
  // sharing violation.
  HANDLE lock = CreateFileA(f.Path("Tarvolen\\RGW\\AIRPORT\\RGWA_KABC.CFG").c_str(),
                            GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  cAddonCFG cfg(f.Context());
  EXPECT_FALSE(cfg.ReadCfGFile("RGWA_KABC"));
  // Released before the ASSERT below, which leaves the test on failure and would otherwise leave
  // the file locked.
  CloseHandle(lock);
  ASSERT_EQ(f.dialogs.ShownTitles(), List{"Application Error"});
  // rfind with position 0 tests for a prefix; what follows it is left open here.
  EXPECT_EQ(f.dialogs.shown[0].text.rfind("Error in ReadCfgFile: ", 0), 0u);
  EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Error);
  EXPECT_EQ(cfg.scnname, "");
}

// GetName returns what follows the first "=", so "A=b=c" gives "b=c", and a line without "=" gives
// an empty value. Blanks at the ends go, and so does each upper-case .BGL, not just the last:
// "A.BGLB.BGL" gives "AB".
TEST(AddonFileReading, ValuesAndLists) {
  struct NameCase {
    std::string line, value;
  } names[] = {
      {"NAME= Field X.BGL ", "Field X"}, {"NAME=x.bgl", "x.bgl"}, {"NAME", ""},
      {"A=b=c", "b=c"},                  {"S=A.BGLB.BGL", "AB"},
  };
  for (const NameCase& c : names) EXPECT_EQ(cAddonCFG::GetName(c.line), c.value) << c.line;

  // Splitting keeps blanks and empty items between commas, but a comma at the end adds nothing:
  // "A,,B" has three items and "A,B," two. Empty text and a lone comma both give one empty item.
  struct ListCase {
    std::string text;
    List items;
  } lists[] = {
      {"", {""}},           {"A", {"A"}},           {"A,B", {"A", "B"}},
      {"A,,B", {"A", "", "B"}}, {"A,B,", {"A", "B"}}, {" A , B", {" A ", " B"}},
      {",", {""}},
  };
  for (const ListCase& c : lists) {
    // The old item shows that the list is replaced and not added to.
    List list{"old"};
    cAddonCFG::GetStringList(c.text, list);
    EXPECT_EQ(list, c.items) << c.text;
  }
}

// The add-on's location: the library's areas are searched in order for the search terms.
TEST(AddonLocation, SearchTermsAreTestedInTheirFolder) {
  // Terms A, !B and C|D.BMP: the third is tested in TEXTURE as a whole, C gets ".BGL".
  struct Case {
    List files;
    // Row 3 fails because SCENERY\B.BGL exists and !B asks for its absence. Row 4 has C.BGL and
    // D.BMP, but in SCENERY, where the third term does not look. Row 5 lacks A.BGL, and in row 6
    // "C" has no extension.
    bool found;
  } cases[] = {
      {{"SCENERY\\A.BGL", "TEXTURE\\D.BMP"}, true},
      {{"SCENERY\\A.BGL", "TEXTURE\\C.BGL"}, true},
      {{"SCENERY\\A.BGL", "TEXTURE\\C.BGL", "SCENERY\\B.BGL"}, false},
      {{"SCENERY\\A.BGL", "SCENERY\\D.BMP", "SCENERY\\C.BGL"}, false},
      {{"TEXTURE\\D.BMP"}, false},
      {{"SCENERY\\A.BGL", "TEXTURE\\C"}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    AddonFixture f;
    f.AddArea("Addons\\Sample");
    // The files are hidden system files, so the search has to find those as well.
    for (const std::string& file : cases[i].files)
      f.Put("Addons\\Sample\\" + file, "x", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    cAddonCFG cfg(f.Context());
    cfg.searchName = {"A", "!B", "C|D.BMP"};
    EXPECT_EQ(cfg.FindInstAddon("RGWA_KABC"), cases[i].found);
    EXPECT_EQ(cfg.pathfound, cases[i].found ? kAddonFound : kAddonNotFound);
    EXPECT_EQ(f.library.SCNDIR[0].HasAddon, cases[i].found);
    // The area's SCENERY folder becomes destPath only on success; otherwise the field keeps its
    // empty value.
    EXPECT_EQ(cfg.destPath, cases[i].found ? f.Path("Addons\\Sample\\SCENERY") : "");
  }
}

// Each of the five areas holds the file searched for, so only their flags and their order decide.
// Off, Broken and Default are passed over, First is taken, and Second is not marked.
TEST(AddonLocation, FirstUsableAreaInLibraryOrderIsTaken) {
  AddonFixture f;
  // AddArea returns a reference into the vector SCNDIR, so it is used at once: the next call may
  // move the entries.
  f.AddArea("Off").active = false;
  f.AddArea("Broken").err = 2;
  f.AddArea("Default").defDir = true;
  f.AddArea("First", "First");
  f.library.SCNDIR.back().Pfad += "\\";  // a trailing "\" in the area's folder is dropped
  f.AddArea("Second");
  for (const char* area : {"Off", "Broken", "Default", "First", "Second"})
    f.Put(std::string(area) + "\\SCENERY\\A.BGL", "x");
  cAddonCFG cfg(f.Context());
  cfg.searchName = {"A"};
  EXPECT_TRUE(cfg.FindInstAddon("RGWA_KABC"));
  // The position in SCNDIR counts from 0 and is not the area's ID, which the fixture sets to 4 for
  // this entry.
  EXPECT_EQ(cfg.dPathfound, std::vector<std::size_t>{3});
  EXPECT_EQ(cfg.destPath, f.Path("First\\SCENERY"));
  std::vector<bool> has;
  for (const cScnCfgEntry& e : f.library.SCNDIR) has.push_back(e.HasAddon);
  EXPECT_EQ(has, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_TRUE(f.dialogs.shown.empty());

  // The answer is kept for the run: the add-on going away later changes nothing.
  DeleteFileA(f.Path("First\\SCENERY\\A.BGL").c_str());
  EXPECT_TRUE(cfg.FindInstAddon("RGWA_KABC"));
}

TEST(AddonLocation, MarkerFileCacheSceneryAndTheEmptyTermList) {
  {  // The marker file names the area whatever the terms say; a cache scenery is warned of.
    AddonFixture f;
    cScnCfgEntry& area = f.AddArea("Cached", "Cached Field");
    area.RemoteS = "\\\\server\\share";
    // An empty file is enough, since it is the name, the add-on's name with .TXT, that counts.
    f.Put("Cached\\SCENERY\\RGWA_KABC.TXT", "");
    cAddonCFG cfg(f.Context());
    cfg.searchName = {"MISSING"};
    EXPECT_TRUE(cfg.FindInstAddon("RGWA_KABC"));
    ASSERT_EQ(f.dialogs.ShownTitles(), List{"Warning!"});
    EXPECT_EQ(f.dialogs.shown[0].text,
              "Warning: Scenery Cached Field is marked as 'Cache Scenery', which can generate "
              "Problems.\nPlease check the Scenery Library and click 'use direct' for this "
              "Scenery entry");
    EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Error);
  }
  {  // No search terms: any area holds, unless the file changes add-on files.
    // Without terms nothing proves that an area is the right one. That is accepted as long as no
    // file would be changed; a single REPLACE entry turns the answer to not found.
    for (bool withOperations : {false, true}) {
      AddonFixture f;
      f.AddArea("Any");
      cAddonCFG cfg(f.Context());
      if (withOperations) cfg.replaceFile = {"X"};
      EXPECT_EQ(cfg.FindInstAddon("RGWA_KABC"), !withOperations);
    }
  }
}

// The library has no areas here, so the search itself cannot succeed. For this one package name,
// in upper or lower case, an existing destPath folder is then taken instead; row 3 shows that
// another airport does not get this fallback.
TEST(AddonLocation, TheKpdxPackageFallsBackToItsDefaultFolder) {
  struct Case {
    std::string filename;
    bool defaultExists, found;
  } cases[] = {
      {"rgwa_kpdx_fts", true, true},
      {"RGWA_KPDX_FTS", false, false},
      {"RGWA_KABC", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filename);
    AddonFixture f;
    if (c.defaultExists) f.sim.MakeArea("Addons\\Kpdx", false);
    cAddonCFG cfg(f.Context());
    cfg.searchName = {"A"};
    cfg.destPath = f.Path("Addons\\Kpdx");
    EXPECT_EQ(cfg.FindInstAddon(c.filename), c.found);
    // \SCENERY is added to the default folder only when the fallback is taken, so a failed search
    // leaves destPath as it was.
    EXPECT_EQ(cfg.destPath, f.Path(c.found ? "Addons\\Kpdx\\SCENERY" : "Addons\\Kpdx"));
  }
}

// The failed read sets the state to found, and FindInstAddon then answers true without touching
// the library: the area stays unmarked although it would have been accepted for an empty term
// list.
TEST(AddonLocation, AnAirportWithoutAddonFileNeverSearches) {
  AddonFixture f;
  f.AddArea("Any").active = true;
  cAddonCFG cfg(f.Context());
  EXPECT_FALSE(cfg.ReadCfGFile("RGWA_NONE"));
  EXPECT_TRUE(cfg.FindInstAddon("RGWA_NONE"));
  EXPECT_FALSE(f.library.SCNDIR[0].HasAddon);
}

}  // namespace
}  // namespace rgw::manager::test
