// The custom texture tables on real folders: texture files in TEXTURE, active packages in
// SCENERY, and the table files that the exit writes into CFG, read back byte for byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <map>

#include "common/file_search.h"
#include "library_fixture.h"
#include "manager/texture_tables.h"
#include "recording_dialogs.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

// A product folder with TEXTURE, the given active airports (one package each in SCENERY) and
// the given airports known to the configuration.
struct TextureFolder {
  SimFolder sim;
  RecordingDialogs dialogs;

  TextureFolder() { CreateDirectoryA(Texture("").c_str(), nullptr); }
  std::string App(const std::string& name) const { return sim.values.AppPath + "\\" + name; }
  std::string Texture(const std::string& name) const { return App("TEXTURE\\" + name); }
  std::string Table(const std::string& icao) const { return App("CFG\\APT_" + icao + ".DAT"); }

  void Files(std::initializer_list<const char*> names) const {
    for (const char* n : names) ASSERT_TRUE(WriteFileBytes(Texture(n), "BM"));
  }
  // A day and night pair for a kind and texture ID.
  void Pair(const std::string& kindAndCategory, const std::string& id) const {
    ASSERT_TRUE(WriteFileBytes(Texture("RGW-" + kindAndCategory + "-" + id + ".BMP"), "BM"));
    ASSERT_TRUE(WriteFileBytes(Texture("RGW-" + kindAndCategory + "-" + id + "_LM.BMP"), "BM"));
  }
  void Active(std::initializer_list<const char*> icaos) const {
    for (const char* icao : icaos)
      ASSERT_TRUE(WriteFileBytes(App("SCENERY\\RGWA_" + std::string(icao) + "_RGW.BGL"), "x"));
  }
  // Runs the exit's table work with the airports known.
  void Run(std::initializer_list<const char*> known) {
    c_CustomAirports airports(sim.values, dialogs);
    for (const char* icao : known) airports.AddICAO(icao);
    EXPECT_TRUE(airports.InitData());
  }
  std::vector<std::string> Tables() const {
    std::vector<std::string> names;
    for (const FoundEntry& e : FindEntries(App("CFG\\*.DAT"), kFileMask)) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The expected table: "0000" in every slot except the ones given, zeros before the persons.
std::string ExpectedTable(const std::map<int, std::string>& persons,
                          const std::map<int, std::string>& vehicles) {
  std::string bytes(256, '\0');
  for (int n = 0; n < 64; ++n) bytes += persons.count(n) ? persons.at(n) : "0000";
  for (int n = 0; n < 128; ++n) bytes += vehicles.count(n) ? vehicles.at(n) : "0000";
  return bytes;
}

TEST(TextureTables, RegionalIdReachesOnlyMatchingAirports) {
  TextureFolder f;
  f.Pair("VN-07-01", "ED--");  // catering, half cabin: vehicle slot 13
  f.Active({"EDDF", "LOWW"});
  f.Run({"eddf", "LOWW"});
  EXPECT_EQ(f.Tables(), (std::vector<std::string>{"APT_EDDF.DAT"}));
  EXPECT_EQ(ReadFileBytes(f.Table("EDDF")), ExpectedTable({}, {{13, "ED--"}}));
  EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(TextureTables, MostSpecificVariantWins) {
  TextureFolder f;
  f.Pair("VN-01-04", "XXXX");  // vehicle slot 0 everywhere
  f.Pair("VN-01-04", "EDDF");
  f.Pair("PN-01-04", "ED--");  // bus driver: person slot 1
  f.Pair("PN-01-04", "EDD-");
  f.Active({"EDDF", "EDDM", "EDFH", "LOWW"});
  f.Run({"EDDF", "EDDM", "EDFH", "LOWW"});
  EXPECT_EQ(ReadFileBytes(f.Table("EDDF")), ExpectedTable({{1, "EDD-"}}, {{0, "EDDF"}}));
  EXPECT_EQ(ReadFileBytes(f.Table("EDDM")), ExpectedTable({{1, "EDD-"}}, {{0, "XXXX"}}));
  EXPECT_EQ(ReadFileBytes(f.Table("EDFH")), ExpectedTable({{1, "ED--"}}, {{0, "XXXX"}}));
  EXPECT_EQ(ReadFileBytes(f.Table("LOWW")), ExpectedTable({}, {{0, "XXXX"}}));
  EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(TextureTables, OnlyActiveKnownAirportsGetTables) {
  TextureFolder f;
  f.Pair("VN-08-20", "XXXX");  // container trailer: vehicle slot 25
  f.Active({"EDDF", "EDDM"});  // EDDM is active but no package of it was read
  ASSERT_TRUE(WriteFileBytes(f.App("SCENERY\\RGWA_LOWW_RGW.VAR"), "VARIATION=A"));
  ASSERT_TRUE(WriteFileBytes(f.App("SCENERY\\RGWA_EDDS_RGW.BGL"), "x"));
  SetFileAttributesA(f.App("SCENERY\\RGWA_EDDS_RGW.BGL").c_str(),
                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(WriteFileBytes(f.App("SCENERY\\RGWA_EDDH_RGW.BGL"), "x"));
  SetFileAttributesA(f.App("SCENERY\\RGWA_EDDH_RGW.BGL").c_str(), FILE_ATTRIBUTE_SYSTEM);
  f.Run({"EDDF", "LOWW", "EDDS", "EDDH"});
  EXPECT_EQ(f.Tables(), (std::vector<std::string>{"APT_EDDF.DAT", "APT_EDDS.DAT"}));
  EXPECT_EQ(ReadFileBytes(f.Table("EDDS")), ExpectedTable({}, {{25, "XXXX"}}));
  SetFileAttributesA(f.App("SCENERY\\RGWA_EDDS_RGW.BGL").c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(f.App("SCENERY\\RGWA_EDDH_RGW.BGL").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// An airport code from a package header names files only as a plain part of a file name.
TEST(TextureTables, CodeWithAFolderInItNamesNoFile) {
  TextureFolder f;
  f.Pair("VN-01-04", "XXXX");
  ASSERT_TRUE(CreateDirectoryA(f.App("SCENERY\\RGWA_X").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(f.App("SCENERY\\RGWA_X\\EDDF_RGW.BGL"), "x"));
  ASSERT_TRUE(CreateDirectoryA(f.App("CFG").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(f.App("CFG\\APT_X").c_str(), nullptr));
  f.Run({"X\\EDDF"});
  EXPECT_EQ(ReadFileBytes(f.App("CFG\\APT_X\\EDDF.DAT")), "<missing>");
  EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(TextureTables, InvalidFilesAreListedAndLeftOut) {
  TextureFolder f;
  f.Files({
      "RGW-VN-01-05-EDDF.BMP",       // day without night
      "RGW-VN-01-11-EDDF_LM.BMP",    // night without day
      "RGW-VN-01-99-E-DD.BMP",       // dash in the middle
      "RGW-VN-01-15-0ABC.BMP",       // category 0
      "RGW-VN-02-01-ED_D.BMP",       // not an ID character
      "RGW-VN-02-02-EDDF.DDS",       // DDS is not supported
      "RGW-VN-02-02-EDDF.TXT",       // other endings: silent
      "RGW-VN-55-55-EDDF.BMP",       // no such kind
      "RGW-VN-55-55-EDDF_LM.BMP",    // its night file: silent
      "RGW-VN-03-XX-EDDF.BMP",       // "-XX" categories: silent
      "RGW-VN-03-01-0000.BMP",       // the default textures: silent
      "RGW-VN-03-01-0000_LM.BMP",
      "RGW-VN-03-02-1ABC.BMP",       // a digit variant: accepted, never used in a table
      "RGW-VN-03-02-1ABC_LM.BMP",
      "RGW-PN-01-01-EDDF.BMP",       // a person day file without night
  });
  f.Active({"EDDF"});
  f.Run({"EDDF"});
  EXPECT_TRUE(f.Tables().empty());

  // One box per kind; the persons' pair problem is listed again after the vehicles' pass.
  ASSERT_EQ(f.dialogs.shown.size(), 2u);
  const std::string head = "Following Texture are invalid and will be ignored:\n";
  EXPECT_EQ(f.dialogs.shown[0].title, "Error in Texture");
  EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Information);
  EXPECT_EQ(f.dialogs.shown[0].text,
            head + "RGW-PN-01-01-EDDF.BMP: Missing Night Texture (_LM.BMP)\n");
  const std::string& vehicles = f.dialogs.shown[1].text;
  ASSERT_EQ(vehicles.rfind(head, 0), 0u);
  std::vector<std::string> lines;
  for (std::size_t at = head.size(); at < vehicles.size();) {
    std::size_t end = vehicles.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "every entry ends in LF";
    lines.push_back(vehicles.substr(at, end - at));
    at = end + 1;
  }
  // The scan's own lines come in file order; the pair checks follow in catalogue order.
  std::vector<std::string> scanned(lines.begin(), lines.end() - 3);
  std::sort(scanned.begin(), scanned.end());
  EXPECT_EQ(scanned, (std::vector<std::string>{
                         "RGW-VN-01-15-0ABC.BMP:Invalid Categorie in Texture-ID (0)",
                         "RGW-VN-01-99-E-DD.BMP:Invalid Texture-ID Format",
                         "RGW-VN-02-01-ED_D.BMP:Invalid Character in Texture-ID",
                         "RGW-VN-02-02-EDDF.DDS: Invalid File Type or Ending, DDS not Supported",
                         "RGW-VN-55-55-EDDF.BMP: Invalid ID of Object",
                     }));
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{
                "RGW-VN-01-05-EDDF.BMP: Missing Night Texture (_LM.BMP)",
                "RGW-VN-01-11-EDDF_LM.BMP: Missing Day Texture",
                "RGW-PN-01-01-EDDF.BMP: Missing Night Texture (_LM.BMP)",
            }));
}

TEST(TextureTables, TextureIdForms) {
  // Each ID as the file name gives it, and what the day/night pair does for EDDF.
  struct Case {
    const char* id;
    const char* error;  // "" when accepted
    const char* atEddf;
  } cases[] = {
      {"XXXX", "", "XXXX"},   {"E---", "", "E---"},  {"ED--", "", "ED--"},
      {"EDD-", "", "EDD-"},   {"EDDF", "", "EDDF"},  {"EDDM", "", "0000"},
      {"L---", "", "0000"},   {"-D--", ":Invalid Texture-ID Format", "0000"},
      {"E-D-", ":Invalid Texture-ID Format", "0000"},
      {"9XYZ", "", "0000"},   {"0000", "", "0000"},
      {"0ABC", ":Invalid Categorie in Texture-ID (0)", "0000"},
      {"ED+F", ":Invalid Character in Texture-ID", "0000"},
      {"ED", ":Texture-ID to Short/Long, must be 4", "0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    c_Object object("VN", "01-04", "Towless Medium Pusher", 0);
    const std::string day = std::string("RGW-VN-01-04-") + c.id + ".BMP";
    const std::string error = object.AddVariant(c.id, day);
    EXPECT_EQ(error, *c.error ? day + c.error + "\n" : "");
    object.AddVariant(c.id, std::string("RGW-VN-01-04-") + c.id + "_LM.BMP");
    EXPECT_EQ(object.GetTextID("EDDF"), c.atEddf);
    EXPECT_EQ(object.CheckValid(), "");
  }
}

TEST(TextureTables, OldTablesGoWhenNoTextureIsLeft) {
  TextureFolder f;
  f.Active({"EDDF"});
  ASSERT_TRUE(CreateDirectoryA(f.App("CFG").c_str(), nullptr));
  for (const char* icao : {"EDDF", "LOWW"}) {
    ASSERT_TRUE(WriteFileBytes(f.Table(icao), std::string(1024, 'x')));
  }
  SetFileAttributesA(f.Table("LOWW").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(WriteFileBytes(f.App("CFG\\OTHER.DAT"), "keep"));
  RemoveDirectoryA(f.Texture("").c_str());  // no TEXTURE folder at all
  f.Run({"EDDF"});
  EXPECT_EQ(f.Tables(), (std::vector<std::string>{"OTHER.DAT"}));
  EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(TextureTables, TableFolderIsMadeOrRefused) {
  {
    TextureFolder f;
    f.Pair("VN-01-04", "XXXX");
    f.Active({"EDDF"});
    f.Run({"EDDF"});  // no CFG folder yet
    EXPECT_EQ(f.Tables(), (std::vector<std::string>{"APT_EDDF.DAT"}));
  }
  {
    TextureFolder f;
    f.Pair("VN-01-04", "XXXX");
    f.Active({"EDDF"});
    ASSERT_TRUE(WriteFileBytes(f.App("CFG"), "a file where the folder belongs"));
    f.Run({"EDDF"});
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].title, "Error Create Path");
    EXPECT_EQ(f.dialogs.shown[0].text, "Error to create Subdir CFG below\n" + f.sim.values.AppPath);
    EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(ReadFileBytes(f.App("CFG")), "a file where the folder belongs");
  }
}

TEST(TextureTables, FailedTableDoesNotStopTheOthers) {
  TextureFolder f;
  f.Pair("VN-01-04", "XXXX");
  f.Active({"EDDF", "EDDM", "LOWW"});
  ASSERT_TRUE(CreateDirectoryA(f.App("CFG").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(f.Table("EDDM").c_str(), nullptr));  // a folder in its way
  f.Run({"EDDF", "EDDM", "LOWW"});
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].title, "Write File Error");
  EXPECT_EQ(f.dialogs.shown[0].text.rfind("Error while writing file: " + f.Table("EDDM") +
                                              "\nDetails: ", 0), 0u);
  EXPECT_EQ(ReadFileBytes(f.Table("EDDF")), ExpectedTable({}, {{0, "XXXX"}}));
  EXPECT_EQ(ReadFileBytes(f.Table("LOWW")), ExpectedTable({}, {{0, "XXXX"}}));
}

TEST(TextureTables, TableReadsBack) {
  TextureFolder f;
  f.Pair("PN-99-01", "EDDF");  // catering trolley: person slot 9
  f.Active({"EDDF"});
  f.Run({"EDDF"});
  c_ICAO airport("EDDF", f.sim.values, f.dialogs);
  ASSERT_TRUE(airport.ReadFile());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&airport.table), sizeof airport.table),
            ExpectedTable({{9, "EDDF"}}, {}));
  EXPECT_EQ(airport.table.persons[9], IdToLong("EDDF"));
  EXPECT_EQ(IdToLong("EDDF"), 0x46444445u);

  c_ICAO missing("LOWW", f.sim.values, f.dialogs);
  EXPECT_FALSE(missing.ReadFile());
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].title, "Read File Error");
  EXPECT_EQ(f.dialogs.shown[0].text.rfind("Error while reading file: " + f.Table("LOWW") +
                                              "\nDetails: ", 0), 0u);
}

}  // namespace
}  // namespace rgw::manager::test
