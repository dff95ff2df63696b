// The product airport records on real folders: package headers read from built package
// files, the list and export lines, and activation, deactivation and variations as files
// copied into and removed from the product's SCENERY folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <algorithm>
#include <optional>
#include <random>

#include "common/file_operations.h"
#include "airport_fixture.h"
#include "manager/airport_records.h"
#include "recording_dialogs.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

// Each case builds a package, writes it into its own AIRPORT folder and checks what init makes of
// the bytes. A version word of 0xFFE20089 means no version: the airport gets 1.0 and flag 16,
// although the file still holds 0x30 as its flag. Otherwise a flag of 0 or 1 gains the 0x10 bit (1
// becomes 17), while 0x20 and 0x30 stay as they are.
TEST(AirportHeader, PackageHeaders) {
  struct Case {
    const char* what;
    PackageBytes bytes;
    bool valid;
    float version;
    std::int16_t flag;
  } cases[] = {
      {"version and both simulators", {}, true, 2.5f, 0x30},
      {"no version word", {.rawVersion = 0xFFE20089u}, true, 1.0f, 16},
      {"FSX only stays FSX only", {.flag = 0x20}, true, 2.5f, 0x20},
      {"flag 1 counts as FS2004", {.flag = 1}, true, 2.5f, 17},
      {"flag 0 counts as FS2004", {.flag = 0}, true, 2.5f, 16},
      {"empty name", {.name = ""}, false, 0, 0},
      {"no version marker", {.marker = false}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AirportFolder f;
    ASSERT_TRUE(WriteFileBytes(f.Airport("RGWA_EDDF_RGW.BGL"), c.bytes.Build()));
    cAirport apt(f.context);
    ASSERT_EQ(apt.init(f.sim.values.AirportPath, "RGWA_EDDF_RGW.BGL"), c.valid);
    EXPECT_TRUE(f.dialogs.shown.empty());
    // Checked ahead of the continue because the file name, without its extension, is kept even
    // when the header is refused.
    EXPECT_EQ(apt.Filename, "RGWA_EDDF_RGW");
    if (!c.valid) continue;
    EXPECT_EQ(apt.Name, c.bytes.name);
    EXPECT_EQ(apt.icao, "EDDF");
    EXPECT_EQ(apt.ID, "0006");
    // Exact comparison of floats is fine here: 2.5 and 1.0 have exact binary forms, and the
    // version travels as raw bytes.
    EXPECT_EQ(apt.BGLvers, c.version);
    EXPECT_EQ(apt.BGLFlag, c.flag);
    EXPECT_FALSE(apt.act || apt.newact);
  }
}

// Covers the limits of the header scan, then the difference between a refused file and an
// unreadable one: a wrong extension is turned down silently, while a well-named package that
// cannot be opened is reported in a dialog.
TEST(AirportHeader, WhatTheScanTakesAndLeaves) {
  AirportFolder f;
  {
    // A ">" in the first 159 bytes is not looked at; a further ">" belongs to the name.
    std::string bytes = PackageBytes{.name = "LOWW Wien>Schwechat", .id = "0228"}.Build();
    // Offset 100 lies in the 159 skipped bytes. If the scan looked there, the name would start at
    // this character and not after "junk>". The file name is in lower case to show that such names
    // are accepted and kept as written.
    bytes[100] = '>';
    ASSERT_TRUE(WriteFileBytes(f.Airport("rgwa_loww_abc.bgl"), bytes));
    cAirport apt(f.context);
    ASSERT_TRUE(apt.init(f.sim.values.AirportPath, "rgwa_loww_abc.bgl"));
    EXPECT_EQ(apt.Filename, "rgwa_loww_abc");
    EXPECT_EQ(apt.Name, "LOWW Wien>Schwechat");
    EXPECT_EQ(apt.ID, "0228");
  }
  {
    // A version record cut off by the end of the file is no header.
    std::string bytes = PackageBytes{}.Build();
    // The marker takes 6 bytes, the filler 10 and the version 4, so cutting at 20 keeps the
    // version whole and drops the two flag bytes after it.
    bytes.resize(bytes.find(">1904>") + 20);
    ASSERT_TRUE(WriteFileBytes(f.Airport("RGWA_EDDF_CUT.BGL"), bytes));
    cAirport apt(f.context);
    EXPECT_FALSE(apt.init(f.sim.values.AirportPath, "RGWA_EDDF_CUT.BGL"));
  }
  cAirport apt(f.context);
  EXPECT_FALSE(apt.init(f.sim.values.AirportPath, "RGWA_EDDF_RGW.CFG"));  // not a package name
  EXPECT_TRUE(f.dialogs.shown.empty());
  EXPECT_FALSE(apt.init(f.sim.values.AirportPath, "RGWA_NONE_RGW.BGL"));
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].text, "Error open file: " + f.Airport("RGWA_NONE_RGW.BGL"));
  EXPECT_EQ(f.dialogs.shown[0].title, "Read Error!");
  EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Error);
}

// Random, damaged and cut-off packages: the reader never fails otherwise than by false, and a
// header it takes is whole.
TEST(AirportHeader, DamagedPackagesFuzz) {
  AirportFolder f;
  // A fixed seed gives the same 300 packages on every run, so a failing round can be repeated.
  std::mt19937 random(1904);
  const std::string good = PackageBytes{}.Build();
  int taken = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    switch (round % 3) {
      case 0:
        // The undamaged package has 258 bytes and its version record ends at byte 218. The cut
        // falls anywhere from 0 to 258, so this kind yields empty files, broken headers and now
        // and then a whole one.
        bytes = good.substr(0, random() % (good.size() + 1));
        break;
      case 1:
        bytes = good;
        for (int n = 0; n < 4; ++n) bytes[random() % bytes.size()] = static_cast<char>(random());
        break;
      default:
        bytes.resize(random() % 400);
        // Noise drawn from the characters of the marker and the name delimiters gets much further
        // into the scan than arbitrary bytes would. The modulus 7 leaves out the literal's
        // terminating zero.
        for (char& c : bytes) c = "<>1904x"[random() % 7];
    }
    ASSERT_TRUE(WriteFileBytes(f.Airport("RGWA_FUZZ_RGW.BGL"), bytes));
    cAirport apt(f.context);
    if (!apt.init(f.sim.values.AirportPath, "RGWA_FUZZ_RGW.BGL")) continue;
    ++taken;
    ASSERT_FALSE(apt.Name.empty());
    // substr with start 0 accepts a name shorter than four characters and returns all of it, so
    // this also holds for damaged short names.
    EXPECT_EQ(apt.icao, apt.Name.substr(0, 4));
    EXPECT_LE(apt.ID.size(), 4u);
  }
  // Without this the test would pass even if init refused every file, since the checks above run
  // just for headers that were taken.
  EXPECT_GT(taken, 0);
  EXPECT_TRUE(f.dialogs.shown.empty());
}

// Checks which packages a simulator can use, the CSV export line and the list text. FS2004 needs
// flag bit 0x10 and FSX needs 0x20. The type 0x0A01 is served by 0x20 too, while 0x0B00 is refused
// even with both bits set. The export does not depend on the simulator: its last two columns show
// the bits 0x10 and 0x20.
TEST(AirportRecord, UsableSimulatorsAndLines) {
  struct Case {
    std::uint16_t fsType;
    std::int16_t flag;
    bool usable;
    const char* exportLine;
  } cases[] = {
      {kFSTypeFS2004, 0x10, true, "EDDF;EDDF Frankfurt - RGW Main;X;X;;\r\n"},
      {kFSTypeFS2004, 0x20, false, "EDDF;EDDF Frankfurt - RGW Main;X;;X;\r\n"},
      {kFSTypeFS2004, 0x30, true, "EDDF;EDDF Frankfurt - RGW Main;X;X;X;\r\n"},
      {kFSTypeFSX, 0x10, false, "EDDF;EDDF Frankfurt - RGW Main;X;X;;\r\n"},
      {0x0A01, 0x20, true, "EDDF;EDDF Frankfurt - RGW Main;X;;X;\r\n"},
      {0x0B00, 0x30, false, "EDDF;EDDF Frankfurt - RGW Main;X;X;X;\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    AirportFolder f(c.fsType);
    auto apt = f.Package("RGWA_EDDF_RGW.BGL", {.name = "EDDF Frankfurt - RGW Main", .flag = c.flag});
    EXPECT_EQ(apt->FSVersionCheck(), c.usable);
    apt->newact = true;
    const std::string path = f.App("export.csv");
    // Binary mode keeps the line ends as Drucke writes them; in text mode Windows would turn each
    // "\n" into "\r\n" and the comparison would fail.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    apt->Drucke(file);
    apt->newact = false;
    apt->Drucke(file);
    std::fclose(file);
    std::string unticked = c.exportLine;
    // The first ";X;" is the column for newact, so ";X;X;;" becomes ";;X;;" and the simulator
    // columns stay as they were.
    unticked.replace(unticked.find(";X;"), 3, ";;");
    EXPECT_EQ(ReadFileBytes(path), c.exportLine + unticked);
  }

  AirportFolder f;
  // GetText puts a tab after the four-letter code, takes out every " - RGW " and limits the
  // length: the Vienna name keeps 32 characters after the tab. A name that is just the code still
  // gets its tab, so the row keeps two parts.
  struct Text {
    const char* name;
    const char* line;
  } texts[] = {
      {"EDDF Frankfurt - RGW Main", "EDDF\t FrankfurtMain"},
      {"EDDN Nuernberg - RGW  - RGW x", "EDDN\t Nuernbergx"},
      {"LOWW Wien Schwechat International Airport Vienna", "LOWW\t Wien Schwechat International Ai"},
      {"KPDX", "KPDX\t"},
  };
  for (const Text& t : texts) {
    cAirport apt(f.context);
    apt.Name = t.name;
    apt.icao = std::string(t.name).substr(0, 4);
    EXPECT_EQ(apt.GetText(), t.line);
  }
}

// Every "RGWA" in the file name is replaced, at the end as well as at the start. A name without a
// match comes back unchanged, so the companion then has the package's own name.
TEST(AirportRecord, CompanionAndRowColours) {
  for (std::uint16_t fs : {kFSTypeFS2004, kFSTypeFSX}) {
    AirportFolder f(fs);
    cAirport apt(f.context);
    apt.Filename = "RGWA_EDDF_RGWA";
    EXPECT_EQ(apt.CompanionName(), fs == kFSTypeFSX ? "RGWX_EDDF_RGWX" : "RGW9_EDDF_RGW9");
    apt.Filename = "rgwa_eddf_rgw";
    EXPECT_EQ(apt.CompanionName(), "rgwa_eddf_rgw");  // replaced case-sensitively
  }
  AirportFolder f;
  cAirport apt(f.context);
  struct Case {
    // A missing add-on decides the colour alone, whether or not the airport is wanted. The wanted
    // state chooses between the two greens once the add-on is found.
    bool found, wanted;
    COLORREF color;
  } cases[] = {
      {false, false, RGB(200, 0, 0)},
      {false, true, RGB(200, 0, 0)},
      {true, true, RGB(0, 180, 0)},
      {true, false, RGB(0, 120, 0)},
  };
  for (const Case& c : cases) {
    apt.Addonfound = c.found;
    apt.newact = c.wanted;
    EXPECT_EQ(cListitem{&apt}.Color(), c.color);
  }
}

// move compares act, the present state, with newact, the wanted one, and copies or removes files
// only when they differ. On success both flags agree. The fixture runs as FS2004, so the RGW9
// companion is copied and the RGWX one stays behind; the EDDM package shows that other airports'
// files are left alone.
TEST(AirportMove, ActivateAndDeactivateCopyAndRemoveFiles) {
  AirportFolder f;
  auto apt = f.Package("RGWA_EDDF_RGW.BGL");
  ASSERT_TRUE(WriteFileBytes(f.Airport("RGW9_EDDF_RGW.BGL"), "companion"));
  ASSERT_TRUE(WriteFileBytes(f.Airport("RGWX_EDDF_RGW.BGL"), "fsx companion"));
  ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDM_RGW.BGL"), "other airport"));

  EXPECT_TRUE(apt->move());  // nothing to do
  EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{"RGWA_EDDM_RGW.BGL"}));

  apt->newact = true;
  ASSERT_TRUE(apt->move());
  EXPECT_TRUE(apt->act && apt->newact);
  EXPECT_EQ(ReadFileBytes(f.Scenery("RGWA_EDDF_RGW.BGL")), ReadFileBytes(f.Airport("RGWA_EDDF_RGW.BGL")));
  EXPECT_EQ(f.SceneryFiles(),
            (std::vector<std::string>{"RGW9_EDDF_RGW.BGL", "RGWA_EDDF_RGW.BGL", "RGWA_EDDM_RGW.BGL"}));
  EXPECT_TRUE(f.dialogs.shown.empty());

  ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDF_RGW.VAR"), "VARIATION=A\r\n"));
  // DeleteFile refuses a read-only file, so deactivation has to deal with the attributes before it
  // can remove the package.
  SetFileAttributesA(f.Scenery("RGWA_EDDF_RGW.BGL").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  apt->newact = false;
  ASSERT_TRUE(apt->move());
  EXPECT_FALSE(apt->act || apt->newact);
  EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{"RGWA_EDDM_RGW.BGL"}));
}

// The order under test is data file, VAR file, package. The chosen letter's file, such as
// DATA_0006.B for ID 0006 and letter B, replaces DATA_0006.DAT. If that step fails, nothing may
// appear in SCENERY, since the package would otherwise run with another variation's data.
TEST(AirportMove, VariationDataGoesInPlaceBeforeThePackage) {
  AirportFolder f;
  const std::string file = "RGWA_EDDF_RGW";
  // Package() reads the CFG while it creates the airport, so this file has to exist before that
  // call or no variations are known.
  ASSERT_TRUE(WriteFileBytes(f.Airport(file + ".CFG"),
                             "NAME=Frankfurt Add-on\r\nVARIATION=A - Summer\r\nVARIATION=B - Winter\r\n"));
  f.AddonArea(file);
  ASSERT_TRUE(WriteFileBytes(f.App("DATA\\DATA_0006.B"), "winter data"));
  ASSERT_TRUE(WriteFileBytes(f.App("DATA\\DATA_0006.DAT"), "old data"));
  auto apt = f.Package(file + ".BGL");
  ASSERT_TRUE(apt->Addon.VariAvailable);

  // The chosen letter's data file is missing: nothing of the package reaches SCENERY.
  apt->SVari = "C";
  apt->newact = true;
  EXPECT_FALSE(apt->move());
  // A failed data copy also withdraws the wish, so newact has to be set again before each further
  // attempt below.
  EXPECT_FALSE(apt->act || apt->newact);
  EXPECT_TRUE(f.SceneryFiles().empty());
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].text, "Error while Copy DATA Files:");
  EXPECT_EQ(f.dialogs.shown[0].title, "Copy Error");
  EXPECT_EQ(ReadFileBytes(f.App("DATA\\DATA_0006.DAT")), "old data");

  // The data file cannot be replaced (another program holds it open).
  f.dialogs.shown.clear();
  apt->SVari = "B";
  apt->newact = true;
  {
    // Share mode 0 keeps everyone else from opening the file until the handle is closed. The inner
    // block closes it before the old content is read back.
    HANDLE held = CreateFileA(f.App("DATA\\DATA_0006.DAT").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(apt->move());
    CloseHandle(held);
  }
  EXPECT_FALSE(apt->act || apt->newact);
  EXPECT_TRUE(f.SceneryFiles().empty()) << "no VAR file for data that is not in place";
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].text.rfind("Error while Copy DATA Files:", 0), 0u);
  // The text is longer than the bare prefix here, unlike the case of the missing data file, where
  // the message is exactly the prefix.
  EXPECT_GT(f.dialogs.shown[0].text.size(), std::string("Error while Copy DATA Files:").size());
  EXPECT_EQ(ReadFileBytes(f.App("DATA\\DATA_0006.DAT")), "old data");

  apt->newact = true;
  // The same airport succeeds once the file is released; SVari is still "B" from the failed
  // attempt.
  ASSERT_TRUE(apt->move());
  EXPECT_TRUE(apt->act);
  EXPECT_EQ(ReadFileBytes(f.App("DATA\\DATA_0006.DAT")), "winter data");
  EXPECT_EQ(ReadFileBytes(f.Scenery(file + ".VAR")), "VARIATION=B\r\n");
  EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{file + ".BGL", file + ".VAR"}));

  // The letter read back, whatever case the file has.
  struct Case {
    const char* content;
    const char* letter;
  } cases[] = {
      {"VARIATION=B\r\n", "B"},
      {"  variation=c  \r\n", "C"},
      {"; chosen\r\nOTHER=1\r\nVariation=D\r\nVARIATION=E\r\n", "D"},
      {"nothing here\r\n", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ASSERT_TRUE(WriteFileBytes(f.Scenery(file + ".VAR"), c.content));
    // No case expects Z, so a call that left the old letter in place would be noticed.
    apt->SVari = "Z";
    EXPECT_TRUE(apt->GetVariation());
    EXPECT_EQ(apt->SVari, c.letter);
  }
  DeleteFileA(f.Scenery(file + ".VAR").c_str());
  EXPECT_TRUE(apt->GetVariation());
  EXPECT_EQ(apt->SVari, "A");
}

// Without a CFG the package has no variations: a VAR file left in SCENERY is not read and the
// letter goes back to A. The DATA folder is empty, so any attempt to copy a data file would fail
// and show a message.
TEST(AirportMove, VariationFileIsIgnoredWithoutVariations) {
  AirportFolder f;
  auto apt = f.Package("RGWA_EDDF_RGW.BGL");
  ASSERT_FALSE(apt->Addon.VariAvailable);
  ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDF_RGW.VAR"), "VARIATION=B\r\n"));
  apt->SVari = "Q";
  EXPECT_TRUE(apt->GetVariation());
  EXPECT_EQ(apt->SVari, "A");
  apt->newact = true;
  ASSERT_TRUE(apt->move());  // no data file is looked for
  EXPECT_TRUE(f.dialogs.shown.empty());
}

// When the add-on is not found, activation is refused and the airport's leftovers in SCENERY are
// cleared: package, VAR file and companion. The library has an active area, so the add-on is
// missed in a real search and not for want of places to look.
TEST(AirportMove, MissingAddonLeavesNoPackageBehind) {
  AirportFolder f;
  const std::string file = "RGWA_EDDF_RGW";
  ASSERT_TRUE(WriteFileBytes(f.Airport(file + ".CFG"), "NAME=Frankfurt Add-on\r\nSEARCH=AFCAD_EDDF\r\n"));
  f.sim.MakeArea("Other", true);
  cScnCfgEntry area;
  area.active = true;
  area.Pfad = f.sim.temp / "Other";
  f.library.SCNDIR.push_back(area);
  auto apt = f.Package(file + ".BGL");
  // A stale copy from an earlier run, with its companion and variation files.
  for (const char* stale : {"RGWA_EDDF_RGW.BGL", "RGWA_EDDF_RGW.VAR", "RGW9_EDDF_RGW.BGL"})
    ASSERT_TRUE(WriteFileBytes(f.Scenery(stale), "stale"));
  ASSERT_TRUE(WriteFileBytes(f.Scenery("RGWA_EDDM_RGW.BGL"), "other"));

  apt->newact = true;
  EXPECT_FALSE(apt->move());
  EXPECT_FALSE(apt->act || apt->newact);
  EXPECT_EQ(f.SceneryFiles(), (std::vector<std::string>{"RGWA_EDDM_RGW.BGL"}));
  EXPECT_EQ(f.dialogs.ShownTitles(), (std::vector<std::string>{"Activate Airport"}));

  EXPECT_FALSE(apt->IsAddonInstalled());
  EXPECT_FALSE(apt->Addonfound);
  EXPECT_FALSE(apt->InActive());
}

// The package is deleted after its header was read, so the airport is valid and just the copy can
// fail. Unlike a failed data copy or a missing add-on, this failure leaves newact set.
TEST(AirportMove, FailedPackageCopyIsReported) {
  AirportFolder f;
  auto apt = f.Package("RGWA_EDDF_RGW.BGL");
  ASSERT_TRUE(DeleteFileA(f.Airport("RGWA_EDDF_RGW.BGL").c_str()));  // gone since start-up
  apt->newact = true;
  EXPECT_FALSE(apt->move());
  EXPECT_FALSE(apt->act);
  EXPECT_TRUE(apt->newact);  // still wanted: the next save tries again
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].text.rfind("Error while Copy RGW Files:", 0), 0u);
  EXPECT_EQ(f.dialogs.shown[0].title, "Copy Error");
  EXPECT_TRUE(f.SceneryFiles().empty());
}

// InActive picks out airports that could be switched on: off, usable in this simulator and with
// their add-on present. The two withheld IDs count only together with EDDN, and that code comes
// from the package name, as the file name here says XXXX.
TEST(AirportRecord, InstalledButOff) {
  struct Case {
    const char* what;
    const char* name;
    const char* id;
    std::int16_t flag;
    bool active;
    bool inactive;
  } cases[] = {
      {"installed and off", "EDDF Frankfurt", "0001", 0x10, false, true},
      {"already on", "EDDF Frankfurt", "0001", 0x10, true, false},
      {"not for this simulator", "EDDF Frankfurt", "0001", 0x20, false, false},
      {"EDDN 0006 is never offered", "EDDN Nuernberg", "0006", 0x10, false, false},
      {"EDDN 0228 is never offered", "EDDN Nuernberg", "0228", 0x10, false, false},
      {"other EDDN packages are", "EDDN Nuernberg", "0002", 0x10, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AirportFolder f;
    auto apt = f.Package("RGWA_XXXX_RGW.BGL", {.name = c.name, .id = c.id, .flag = c.flag});
    apt->act = c.active;
    // Preset to the opposite of the expected value, so the last check can pass only if InActive
    // itself sets the field, also in the cases where it returns false.
    apt->Addonfound = false;
    EXPECT_EQ(apt->InActive(), c.inactive);
    EXPECT_TRUE(apt->Addonfound) << "set on every call";  // no add-on file: none needed
  }
}

}  // namespace
}  // namespace rgw::manager::test
