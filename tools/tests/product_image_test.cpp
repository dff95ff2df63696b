// The data of the product folder image as its readers see it: the sample airport made from
// product/sample-airport.txt (the manager's package reader and add-on file reader, the
// stand-in simulator's scenery reader, Windows' bitmap loader), the image holding exactly
// those bytes, the description's refusals, and the shipped aircraft data file RGWDATA.DAT.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/text_helpers.h"
#include "fs2004/scenario.h"
#include "fs2004/scenery_library.h"
#include "geometry/aircraft_data_file.h"
#include "manager/airport_records.h"
#include "manager/scenery_library.h"
#include "package_description.h"
#include "package_files.h"
#include "recording_dialogs.h"
#include "temp_folder.h"

namespace rgw::package {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::TempFolder;
using rgw::test::WriteFileBytes;

std::string Windows(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

const std::string kProductDir = Windows(RGW_PRODUCT_DIR);
const std::string kImageDir = Windows(RGW_IMAGE_DIR);

std::string Description() { return ReadFileBytes(kProductDir + "\\sample-airport.txt"); }

PackageDescription Sample() {
  PackageDescription d;
  std::string error;
  EXPECT_TRUE(ParseDescription(Description(), d, error)) << error;
  return d;
}

// The scenery text a scenery file of ours carries, found through its head as the stand-in
// simulator's library reader finds it.
std::string SceneryOf(const std::string& bytes) {
  std::string text;
  return fs9::SceneryTextOf(bytes, text) ? text : "<no head or outside the file>";
}

// The sample airport in a product folder of its own, read as the manager reads it.
struct SampleFolder {
  TempFolder sim;
  manager::test::RecordingDialogs dialogs;
  manager::ManagerValues values;
  std::unique_ptr<manager::cScnCfg> library;
  manager::SodeRoots sode;
  std::string deactError;
  std::vector<ProductFile> files = ProductFiles(Sample());

  explicit SampleFolder(std::uint16_t fsType) {
    const std::string product = sim / "Tarvolen\\RGW";
    CreateDirectoryA((sim / "Tarvolen").c_str(), nullptr);
    CreateDirectoryA(product.c_str(), nullptr);
    for (const char* folder : kProductDataFolders) CreateDirectoryA((product + "\\" + folder).c_str(), nullptr);
    for (const ProductFile& f : files) EXPECT_TRUE(WriteFileBytes(product + "\\" + f.path, f.bytes)) << f.path;
    values = manager::ValuesForProductFolder(product, fsType);
    library = std::make_unique<manager::cScnCfg>(values, dialogs);
    // The product's own area, as the scenery library check keeps it.
    manager::cScnCfgEntry area;
    area.Title = "RGW Basepack";
    area.active = true;
    area.Pfad = product;
    library->SCNDIR.push_back(area);
  }
  manager::AddonContext Context() { return {&values, &dialogs, library.get(), &sode, &deactError}; }
};

TEST(SampleAirport, TheManagerReadsThePackageAndItsAddonFile) {
  for (std::uint16_t fs : {manager::kFSTypeFS2004, manager::kFSTypeFSX}) {
    SCOPED_TRACE(fs);
    SampleFolder f(fs);
    manager::cAirport apt(f.Context());
    ASSERT_TRUE(apt.init(f.values.AirportPath, "RGWA_XRGW_SMP.BGL"));
    EXPECT_EQ(apt.Name, "XRGW RGW Sample Field");
    EXPECT_EQ(apt.icao, "XRGW");
    EXPECT_EQ(apt.ID, "9001");
    EXPECT_EQ(apt.BGLvers, 1.0f);
    EXPECT_EQ(apt.BGLFlag, 0x30);
    EXPECT_TRUE(apt.FSVersionCheck());
    EXPECT_EQ(apt.GetText(), "XRGW\t RGW Sample Field");
    EXPECT_EQ(apt.CompanionName() + ".BGL", fs == manager::kFSTypeFSX ? "RGWX_XRGW_SMP.BGL" : "RGW9_XRGW_SMP.BGL");
    EXPECT_TRUE(GetFileAttributesA((f.values.AirportPath + "\\" + apt.CompanionName() + ".BGL").c_str()) !=
                INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(apt.ReadCfGFile());
    EXPECT_EQ(apt.Addon.scnname, "RGW Basepack");
    EXPECT_TRUE(apt.Addon.VariAvailable);
    ASSERT_EQ(apt.Addon.Variations.size(), 2u);
    EXPECT_EQ(apt.Addon.Variations[0][0], 'A');
    EXPECT_EQ(apt.Addon.Variations[1][0], 'B');
    // The add-on is the product's own object library, in the product's own area: it is found
    // there, and the airport is listed as installed.
    EXPECT_TRUE(apt.IsAddonInstalled());
    EXPECT_EQ(apt.Addon.destPath, f.values.SceneryPath);
    EXPECT_TRUE(apt.InActive());
    // Every variation the add-on file offers has its data file.
    for (const std::string& v : apt.Addon.Variations)
      EXPECT_NE(ReadFileBytes(f.values.AppPath + "\\DATA\\DATA_9001." + v.substr(0, 1)), "<missing>") << v;
    EXPECT_TRUE(f.dialogs.shown.empty());
  }
}

TEST(SampleAirport, WithoutTheObjectLibraryTheAddonIsMissing) {
  SampleFolder f(manager::kFSTypeFS2004);
  ASSERT_TRUE(DeleteFileA((f.values.SceneryPath + "\\RGW_L0200V3.BGL").c_str()));
  manager::cAirport apt(f.Context());
  ASSERT_TRUE(apt.init(f.values.AirportPath, "RGWA_XRGW_SMP.BGL"));
  apt.ReadCfGFile();
  EXPECT_FALSE(apt.IsAddonInstalled());
}

// Every scenery file of ours carries words the stand-in simulator's scenery reader takes.
TEST(SampleAirport, TheSceneryFilesHoldWhatTheStandInRuns) {
  const std::vector<ProductFile> files = ProductFiles(Sample());
  int scenery = 0;
  for (const ProductFile& f : files) {
    if (f.path.size() < 4 || f.path.compare(f.path.size() - 4, 4, ".BGL") != 0) continue;
    SCOPED_TRACE(f.path);
    ++scenery;
    const std::string text = SceneryOf(f.bytes);
    fs9::Scenario s;
    std::string error;
    ASSERT_TRUE(fs9::Scenario::Parse(text, s, error)) << error << "\n" << text;
    EXPECT_TRUE(s.aircraft_folder.empty());
    EXPECT_GE(s.stream.size(), 2u);
    if (f.path == "AIRPORT\\RGWA_XRGW_SMP.BGL") {
      EXPECT_EQ(s.every, 5u);
      // custom 22, 19, 9, 9 then the end record: five records before the data.
      EXPECT_GE(s.stream.size(), 4 * 8 + 2u);
    }
  }
  EXPECT_EQ(scenery, 4);  // the package, its two companions, the object library
}

TEST(SampleAirport, TexturesAreBitmapsOfEightByEight) {
  int count = 0;
  TempFolder dir;
  for (const ProductFile& f : ProductFiles(Sample())) {
    if (f.path.rfind("TEXTURE\\", 0) != 0) continue;
    SCOPED_TRACE(f.path);
    ++count;
    const std::string path = dir / f.path.substr(8);
    ASSERT_TRUE(WriteFileBytes(path, f.bytes));
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 8);
    DeleteObject(bitmap);
  }
  EXPECT_EQ(count, 6);  // three day and night pairs
}

// The built image holds the description's files byte for byte, and nothing else in the
// folders the tool owns.
TEST(SampleAirport, TheImageHoldsTheDescriptionsFiles) {
  const std::string& image = kImageDir;
  std::set<std::string> expected;
  for (const ProductFile& f : ProductFiles(Sample())) {
    expected.insert(f.path);
    EXPECT_EQ(ReadFileBytes(image + "\\" + f.path), f.bytes) << f.path;
  }
  for (const char* folder : kProductDataFolders) {
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((image + "\\" + folder + "\\*").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << folder;
    do {
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      EXPECT_TRUE(expected.count(std::string(folder) + "\\" + data.cFileName)) << folder << "\\" << data.cFileName;
    } while (FindNextFileA(h, &data));
    FindClose(h);
  }
  EXPECT_EQ(ReadFileBytes(image + "\\RGWDATA.DAT"), ReadFileBytes(kProductDir + "\\RGWDATA.DAT"));
}

TEST(PackageDescription, RefusesWhatWouldGiveUnreadableFiles) {
  const std::string head = "[package]\nfile = RGWA_ABCD_EFG\nname = ABCD Field\nid = 0001\nversion = 2\n";
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"no simulator", head, "the [package] section names no simulator"},
      {"no id", "[package]\nfile = RGWA_ABCD_EFG\nname = ABCD\nversion = 1\nsimulators = FS9\n",
       "the [package] section has no id"},
      {"package name", "[package]\nfile = RGWB_ABCD_EFG\n", "line 2: the package file is named RGWA_????_???"},
      {"name with <", "[package]\nname = ABCD <Field>\n", "line 2: the name begins with the ICAO code and holds no < or >"},
      {"short id", "[package]\nid = 01\n", "line 2: the id has 4 characters that may stand in a file name"},
      {"id with a separator", "[package]\nid = 01\\2\n", "line 2: the id has 4 characters that may stand in a file name"},
      {"version", "[package]\nversion = 1.0x\n", "line 2: the version is a number or none"},
      {"simulator", "[package]\nsimulators = FS9 P3D\n", "line 2: the simulators are FS9 and FSX"},
      {"key", "[package]\ncolour = red\n", "line 2: an unknown key colour"},
      {"section", head + "[runway]\n", "line 6: an unknown section [runway]"},
      {"twice", head + "simulators = FS9\n[data A]\nx\n[data A]\n", "line 9: the section [data A] stands twice"},
      {"variation letter", "[data ab]\n", "line 1: a variation is one capital letter"},
      {"companion", "[companion P3D]\n", "line 1: a companion is for FS9 or FSX"},
      {"library path", "[library ..\\..\\X.BGL]\n", "line 1: a library is a file name ending in .BGL"},
      {"texture colour", "[texture RGW-VN-01-04-0000]\nday = 1 2 300\n", "line 2: a colour is three numbers from 0 to 255"},
      {"texture pair", head + "simulators = FSX\n[texture T]\nday = 1 2 3\n", "the texture T lacks its day or night colour"},
      {"stray line", "file = RGWA_ABCD_EFG\n", "line 1: a line outside any section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackageDescription d;
    std::string error;
    EXPECT_FALSE(ParseDescription(c.text, d, error));
    EXPECT_EQ(error, c.error);
  }
}

// A package without a version counts as an FS2004 package of version 1.
TEST(PackageDescription, APackageWithoutVersionReadsAsFS2004) {
  PackageDescription d;
  std::string error;
  ASSERT_TRUE(ParseDescription("[package]\r\nfile = RGWA_ABCD_EFG\r\nname = ABCD Field # comment\r\nid = 0001\r\n"
                               "version = none\r\nsimulators = FSX\r\n[scenery]\r\nend\r\n\r\n\r\n",
                               d, error))
      << error;
  EXPECT_EQ(d.scenery, Lines{"end"});
  TempFolder dir;
  ASSERT_TRUE(WriteFileBytes(dir / "RGWA_ABCD_EFG.BGL", PackageBytes(d)));
  manager::test::RecordingDialogs dialogs;
  manager::ManagerValues values;
  manager::cAirport apt(manager::AddonContext{&values, &dialogs, nullptr, nullptr, nullptr});
  ASSERT_TRUE(apt.init(dir.path(), "RGWA_ABCD_EFG.BGL"));
  EXPECT_EQ(apt.Name, "ABCD Field");
  EXPECT_EQ(apt.BGLvers, 1.0f);
  EXPECT_EQ(apt.BGLFlag, 0x10);
  EXPECT_EQ(SceneryOf(PackageBytes(d)), "end\r\n");
}

// RGWDATA.DAT: records of the writer's own form, unique keys, a type each, and points that
// the door editor would accept as they stand.
TEST(ShippedAircraftData, RecordsReadWholeAndPassTheEditorsChecks) {
  const std::string path = kProductDir + "\\RGWDATA.DAT";
  std::vector<cISData> records;
  const DataFileRead read = ReadAircraftDataFile(path, records, false);
  ASSERT_TRUE(read.complete);
  ASSERT_GE(records.size(), 10u);
  EXPECT_EQ(AircraftDataText(records), ReadFileBytes(path));
  std::set<std::string> keys;
  for (const cISData& r : records) {
    SCOPED_TRACE(r.Name);
    EXPECT_TRUE(keys.insert(r.Name).second);
    EXPECT_EQ(r.Name, UpperCase(r.Name));
    EXPECT_FALSE(r.Typename.empty());
    EXPECT_LE(r.Typename.size(), 4u);
    for (const cPara& p : r.Para) {
      cPara check = p;
      EXPECT_EQ(check.CheckedSet(p.act, p.Wert[0], p.Wert[1], p.Wert[2], p.Wert[3]), 0) << p.Name;
    }
    // The doors, cargo doors and nose gear stand in their order along the aircraft.
    const cPara& nose = *r.Find("NW");
    const cPara& front = *r.Find("D1");
    const cPara& rear = *r.Find("D4");
    EXPECT_TRUE(front.act && rear.act && nose.act);
    EXPECT_GT(front.Wert[1], r.Find("C1")->Wert[1]);
    EXPECT_LT(rear.Wert[1], r.Find("C2")->Wert[1]);
    EXPECT_GT(front.Wert[2], r.Find("C1")->Wert[2]);  // passenger doors sit above the cargo doors
  }
}

}  // namespace
}  // namespace rgw::package
