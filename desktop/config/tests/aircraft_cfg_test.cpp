// The aircraft.cfg pushback check and repair on small fixture files in a temporary folder:
// the computed values and when a repair is offered, the rewritten bytes with their marker
// lines and the one-time backup, the reset, repeated repairs, and every failure box.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aircraft_cfg.h"
#include "temp_folder.h"

namespace rgw::config {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::TempFolder;
using rgw::test::WriteFileBytes;

struct Recorder : MessageSink {
  std::vector<std::string> texts, titles;
  void Show(const std::string& text, const std::string& title, MessageIcon) override {
    texts.push_back(text);
    titles.push_back(title);
  }
};

// Reference datum 2, 0, 1: after the shift the nose wheel stands at y 22, z -5 and the mirrored
// main wheels at y -3, z -6 (compression .5, ratio 2.5 everywhere), so L = 25, d = -1:
// pitch = asin(-1/25) = -2.29 degrees, height = |-4.5 - 22/25| = 5.38. point.4 sits above the
// ground after the shift, point.5 has too few fields, point.6 is no wheel: none of them counts.
std::string Fixture(const std::string& pitch, const std::string& height, bool heightFirst = false) {
  const std::string p = "static_pitch=" + pitch + "\r\n";
  const std::string h = "static_cg_height= " + height + "\r\n";
  return "[WEIGHT_AND_BALANCE]\r\n"
         "reference_datum_position=2, 0, 1\r\n"
         "[contact_points]\r\n" +
         (heightFirst ? h + p : p + h) +
         "point.0=1, 20, 0, -6, 1500, 0, 1.0, 0, 0.5, 2.5, 0.9, 4, 4, 0, 150, 150\r\n"
         "point.1=1, -5, -8, -7, 1600, 1, 1.0, 0, 0.5, 2.5, 0.9, 4, 4, 2, 150, 150\r\n"
         "point.2=1, -5, 8, -7, 1600, 2, 1.0, 0, 0.5, 2.5, 0.9, 4, 4, 3, 150, 150\r\n"
         "point.4=1, 5, 0, -0.5, 1600, 2, 1.0, 0, 0.5, 2.5\r\n"
         "point.5=1, 30, 0, -6, 1500\r\n"
         "point.6=2, 40, 0, -9, 1500, 0, 1.0, 0, 0.5, 2.5\r\n"
         "\tgear_system_type=1\r\n"
         "[Views]\r\n"
         "eyepoint=10, 0, 2\r\n";
}

class AircraftCfgTest : public ::testing::Test {
 protected:
  std::string Cfg() const { return dir / "aircraft.cfg"; }
  std::string Backup() const { return dir / "aircraft-backup.RGW"; }
  bool Read(cAircraftCFG& cfg) { return cfg.ReadCfg(dir.path()); }
  TempFolder dir;
  Recorder boxes;
};

TEST_F(AircraftCfgTest, ComputedValuesAndWhenARepairIsOffered) {
  struct Case {
    const char* pitch;
    const char* height;
    bool wrong;
  };
  const Case cases[] = {
      {"-2.29", "5.38", false}, {"-2.28", "5.38", false},  // pitch off by .01
      {"-2.26", "5.38", true},                             // .03
      {"-2.29", "5.34", false}, {"-2.29", "5.44", true},   // height off by .04, .06
      {"0", "0", true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes(Cfg(), Fixture(c.pitch, c.height)));
    cAircraftCFG cfg(boxes);
    ASSERT_TRUE(Read(cfg)) << (boxes.texts.empty() ? "" : boxes.texts.back());
    EXPECT_DOUBLE_EQ(cfg.soll_sp, -2.29);
    EXPECT_DOUBLE_EQ(cfg.soll_sh, 5.38);
    EXPECT_EQ(cfg.wrong, c.wrong) << c.pitch << " " << c.height;
    EXPECT_FALSE(cfg.error);
    EXPECT_EQ(cfg.default_, 0);
    EXPECT_EQ(cfg.point.size(), 2u);  // one nose, one main after the duplicates and the raised point
  }
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(AircraftCfgTest, RepairWritesMarkersBackupAndNewValuesThenResetRestores) {
  const std::string original = Fixture("0.45", "5.00");
  ASSERT_TRUE(WriteFileBytes(Cfg(), original));
  cAircraftCFG first(boxes);
  ASSERT_TRUE(Read(first));
  ASSERT_TRUE(first.wrong);
  ASSERT_TRUE(first.WriteCfg(false));
  EXPECT_EQ(ReadFileBytes(Backup()), original);
  std::string expected = original;
  expected.replace(expected.find("static_pitch=0.45\r\n"), 19,
                   "//RGW Orgvalue:static_pitch=0.45\r\nstatic_pitch=-2.29\r\n");
  expected.replace(expected.find("static_cg_height= 5.00\r\n"), 24,
                   "//RGW Orgvalue:static_cg_height= 5.00\r\nstatic_cg_height=5.38\r\n");
  EXPECT_EQ(ReadFileBytes(Cfg()), expected);

  // The second check knows the first values and finds nothing to repair.
  cAircraftCFG second(boxes);
  ASSERT_TRUE(Read(second));
  EXPECT_FALSE(second.wrong);
  EXPECT_EQ(second.default_, 2);
  EXPECT_DOUBLE_EQ(second.def_sp, 0.45);
  EXPECT_DOUBLE_EQ(second.def_sh, 5.0);

  // Reset: the key lines get the first values; markers and backup stay.
  ASSERT_TRUE(WriteFileBytes(Backup(), "kept backup"));
  ASSERT_TRUE(second.WriteCfg(true));
  std::string reset = expected;
  reset.replace(reset.find("static_pitch=-2.29"), 18, "static_pitch=.45");
  reset.replace(reset.find("static_cg_height=5.38"), 21, "static_cg_height=5");
  EXPECT_EQ(ReadFileBytes(Cfg()), reset);
  EXPECT_EQ(ReadFileBytes(Backup()), "kept backup");
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(AircraftCfgTest, SecondRepairKeepsTheOriginalMarkersInEitherLineOrder) {
  for (bool heightFirst : {false, true}) {
    DeleteFileA(Backup().c_str());
    const std::string original = Fixture("1.5", "7", heightFirst);
    ASSERT_TRUE(WriteFileBytes(Cfg(), original));
    cAircraftCFG first(boxes);
    ASSERT_TRUE(Read(first));
    ASSERT_TRUE(first.WriteCfg(false));
    const std::string afterFirst = ReadFileBytes(Cfg());
    ASSERT_TRUE(WriteFileBytes(Backup(), "first backup"));

    // The user (or another tool) puts other values in; the repair runs again.
    std::string edited = afterFirst;
    edited.replace(edited.find("static_pitch=-2.29"), 18, "static_pitch=3");
    ASSERT_TRUE(WriteFileBytes(Cfg(), edited));
    cAircraftCFG again(boxes);
    ASSERT_TRUE(Read(again));
    EXPECT_EQ(again.default_, 2);
    EXPECT_DOUBLE_EQ(again.def_sp, 1.5);
    EXPECT_DOUBLE_EQ(again.def_sh, 7);
    ASSERT_TRUE(again.wrong);
    ASSERT_TRUE(again.WriteCfg(false));
    EXPECT_EQ(ReadFileBytes(Cfg()), afterFirst) << "heightFirst " << heightFirst;
    EXPECT_EQ(ReadFileBytes(Backup()), "first backup");
  }
}

TEST_F(AircraftCfgTest, ReadFailuresShowTheirBoxAndOfferNothing) {
  const std::string readError = "Error while reading from Aircraft.cfg file: " + dir.path() + "\\aircraft.cfg";
  struct Case {
    const char* name;
    std::string text;  // "" = no file
    std::string box;
  };
  const std::string mirroredOnly =
      "[contact_points]\r\nstatic_pitch=1\r\nstatic_cg_height=2\r\n"
      "point.0=1, -5, -8, -7, 1600, 1, 1.0, 0, 0.5, 2.5\r\npoint.1=1, -5, 8, -7, 1600, 2, 1.0, 0, 0.5, 2.5\r\n";
  std::string noDatumValue = Fixture("1", "2");
  noDatumValue.replace(noDatumValue.find("2, 0, 1"), 7, "2, 0");
  std::string noWheels = Fixture("1", "2");
  for (size_t at; (at = noWheels.find("=1, ")) != std::string::npos;) noWheels.replace(at, 4, "=2, ");
  std::string steep = Fixture("1", "2");
  steep.replace(steep.find("20, 0, -6"), 9, "20, 0, -60");
  const Case cases[] = {
      {"no file", "", "Error to open aircraft.cfg file: " + dir.path() + "\\aircraft.cfg"},
      {"two wheels at one position", mirroredOnly, readError},
      {"datum with two values", noDatumValue, readError},
      {"no wheel points", noWheels, readError},
      {"no contact points", "[contact_points]\r\nstatic_pitch=1\r\n", readError},
  };
  for (const Case& c : cases) {
    DeleteFileA(Cfg().c_str());
    if (!c.text.empty()) {
      ASSERT_TRUE(WriteFileBytes(Cfg(), c.text));
    }
    boxes.texts.clear();
    cAircraftCFG cfg(boxes);
    EXPECT_FALSE(Read(cfg)) << c.name;
    ASSERT_EQ(boxes.texts.size(), 1u) << c.name;
    EXPECT_EQ(boxes.texts[0], c.box) << c.name;
    EXPECT_EQ(boxes.titles[0], "Error!");
  }
  // A gear geometry whose pitch has no arc sine (|d / L| > 1).
  ASSERT_TRUE(WriteFileBytes(Cfg(), steep));
  boxes.texts.clear();
  cAircraftCFG cfg(boxes);
  EXPECT_FALSE(Read(cfg));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0].rfind("Unknown Application Error :", 0), 0u) << boxes.texts[0];
}

// A file that cannot be taken for writing, because another program holds it or because it is
// read-only, gets the open box and stays as it was, attributes included; a hidden file is
// rewritten and stays hidden.
TEST_F(AircraftCfgTest, FileThatCannotBeOpenedForWritingIsLeftWhole) {
  const std::string original = Fixture("0.45", "5.00");
  const std::string openBox = "Error to open backup file: " + dir.path() + "\\aircraft.cfg";
  ASSERT_TRUE(WriteFileBytes(Cfg(), original));
  {
    cAircraftCFG cfg(boxes);
    ASSERT_TRUE(Read(cfg));
    HANDLE held = CreateFileA(Cfg().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(cfg.WriteCfg(false));
    CloseHandle(held);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], openBox);
    EXPECT_EQ(boxes.titles[0], "Error!");
    EXPECT_EQ(ReadFileBytes(Cfg()), original);
    EXPECT_EQ(ReadFileBytes(Backup()), original);  // the backup was made and checked first
  }
  for (DWORD attrs : {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN}}) {
    SCOPED_TRACE(attrs);
    boxes.texts.clear();
    ASSERT_TRUE(SetFileAttributesA(Cfg().c_str(), attrs));
    cAircraftCFG cfg(boxes);
    ASSERT_TRUE(Read(cfg));
    ASSERT_TRUE(cfg.wrong);
    EXPECT_FALSE(cfg.WriteCfg(false));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], openBox);
    EXPECT_EQ(ReadFileBytes(Cfg()), original);
    EXPECT_EQ(GetFileAttributesA(Cfg().c_str()) & 7, attrs);
  }
  boxes.texts.clear();
  ASSERT_TRUE(SetFileAttributesA(Cfg().c_str(), FILE_ATTRIBUTE_HIDDEN));
  cAircraftCFG cfg(boxes);
  ASSERT_TRUE(Read(cfg));
  ASSERT_TRUE(cfg.WriteCfg(false));
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_NE(ReadFileBytes(Cfg()).find("static_pitch=-2.29\r\n"), std::string::npos);
  EXPECT_EQ(GetFileAttributesA(Cfg().c_str()) & 7, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

// The reset writes a value back only when its own marker line was read: never a height from a
// file that carries only pitch markers.
TEST_F(AircraftCfgTest, ResetWritesBackOnlyValuesWithTheirOwnMarker) {
  const std::string pitchMarker = "//RGW Orgvalue:static_pitch=0.47\r\n";
  const std::string heightMarker = "//RGW Orgvalue:static_cg_height= 5.00\r\n";
  struct Case {
    const char* name;
    std::string beforePitch, beforeHeight;  // marker lines before each key line
    bool offered;
    const char* pitchAfter;   // the key line after the reset
    const char* heightAfter;
  } cases[] = {
      {"pitch only", pitchMarker, "", true, "static_pitch=.47", "static_cg_height= 5.38"},
      {"height only", "", heightMarker, true, "static_pitch=-2.29", "static_cg_height=5"},
      {"both", pitchMarker, heightMarker, true, "static_pitch=.47", "static_cg_height=5"},
      {"pitch twice", "//RGW Orgvalue:static_pitch=1.25\r\n" + pitchMarker, "", true, "static_pitch=.47",
       "static_cg_height= 5.38"},
      {"none", "", "", false, "static_pitch=-2.29", "static_cg_height= 5.38"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(Backup().c_str());
    std::string text = Fixture("-2.29", "5.38");
    text.replace(text.find("static_cg_height="), 0, c.beforeHeight);
    text.replace(text.find("static_pitch="), 0, c.beforePitch);
    ASSERT_TRUE(WriteFileBytes(Cfg(), text));
    cAircraftCFG cfg(boxes);
    ASSERT_TRUE(Read(cfg));
    EXPECT_FALSE(cfg.wrong);
    EXPECT_EQ(cfg.CanReset(), c.offered);
    EXPECT_EQ(cfg.WriteCfg(true), c.offered);
    std::string want = text;
    if (c.offered) {
      const std::string pitchLine = "static_pitch=-2.29", heightLine = "static_cg_height= 5.38";
      want.replace(want.find(pitchLine), pitchLine.size(), c.pitchAfter);
      want.replace(want.find(heightLine), heightLine.size(), c.heightAfter);
    }
    EXPECT_EQ(ReadFileBytes(Cfg()), want);
    EXPECT_EQ(want.find("static_cg_height=0"), std::string::npos);
  }
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(AircraftCfgTest, FileWithoutKeyLinesIsNotReportedAsRepaired) {
  std::string text = Fixture("1", "2");
  text.erase(text.find("static_pitch=1\r\n"), 16);
  text.erase(text.find("static_cg_height= 2\r\n"), 21);
  ASSERT_TRUE(WriteFileBytes(Cfg(), text));
  cAircraftCFG cfg(boxes);
  ASSERT_TRUE(Read(cfg));
  EXPECT_TRUE(cfg.wrong);
  EXPECT_FALSE(cfg.WriteCfg(false));
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(ReadFileBytes(Cfg()), text);
}

TEST(AircraftCfgValues, ValueTextAndRounding) {
  const std::pair<double, const char*> texts[] = {{0.5, ".5"}, {-0.25, "-.25"}, {0, "0"}, {5.38, "5.38"}, {-2.29, "-2.29"}, {12, "12"}};
  for (const auto& [v, t] : texts) EXPECT_EQ(CfgValueText(v), t) << v;
  EXPECT_DOUBLE_EQ(Round2(0.125), 0.12);  // halves to the even neighbour
  EXPECT_DOUBLE_EQ(Round2(0.375), 0.38);
  EXPECT_DOUBLE_EQ(Round2(-2.2924), -2.29);
}

TEST(AircraftCfgValues, ContactPointFields) {
  cAirContact p;
  EXPECT_FALSE(p.SetData("point.0=1,20,0,-6,1500,7,1.0,0,0.5,2.5"));
  EXPECT_DOUBLE_EQ(p.YD, 20);
  EXPECT_DOUBLE_EQ(p.BT, 7);
  EXPECT_DOUBLE_EQ(p.co, 0.5);
  EXPECT_DOUBLE_EQ(p.MCO, 2.5);
  EXPECT_TRUE(p.SetData("point.0=2,20,0,-6,1500,7,1.0,0,0.5,2.5"));  // no wheel
  EXPECT_TRUE(p.SetData("point.0=1,20,0,-6,1500,7,1.0,0,0.5"));      // nine fields
  p.SetData("point.0=1,20,1,-6,1500,7,1.0,0,0.5,2.5");
  p.ReDoRef(1, 2, 3);
  EXPECT_DOUBLE_EQ(p.YD, 21);
  EXPECT_DOUBLE_EQ(p.XD, 3);
  EXPECT_DOUBLE_EQ(p.ZD, -3);
}

}  // namespace
}  // namespace rgw::config
