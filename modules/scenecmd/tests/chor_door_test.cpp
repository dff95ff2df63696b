// NeskChor's door profile in the stand-in simulator: the DoorProfile block filled from the
// user aircraft's choreo.cfg through the simulator's settings service on real files, the
// shared profile fixtures read to the same points as the desktop geometry library reads
// them, the state word's save handshake and its reset on an aircraft change.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chor_sim_fixture.h"
#include "door_profile.h"
#include "fake_sim.h"
#include "fs2004/scenery_driver.h"
#include "fs2004/scenery_interface.h"
#include "fs2004/user_aircraft_module.h"

namespace chor::test {
namespace {

using namespace rgw::fs9;

// A fixture of testdata/geometry, as a Windows path.
std::string Fixture(const std::string& relative) {
  std::string path = "Z:" + std::string(RGW_TESTDATA) + "/geometry/" + relative;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

template <typename T>
T At(const uint8_t* p, size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

class ChorDoor : public ChorSimTest {
 protected:
  void SetUp() override {
    ChorSimTest::SetUp();
    Start();
    aircraft_ = sim().Module<UserAircraftModule>(kUserAircraftModule);
    ASSERT_NE(aircraft_, nullptr);
    sim().RunTicks(1);   // the first tick makes the DoorProfile block
    block_ = NamedBlock(BlockKey{-1, 0, 728, 0, 0});
    ASSERT_NE(block_, nullptr);
  }
  // An aircraft folder of the simulator folder, with this choreo.cfg text (none when empty).
  std::string AircraftFolder(const std::string& name, const std::string& profile) {
    const std::string relative = "Aircraft\\" + name;
    EXPECT_TRUE(folder().MakeFolders(relative));
    if (!profile.empty()) {
      EXPECT_TRUE(folder().WriteFile(relative + "\\choreo.cfg", profile));
    }
    std::string path = folder().path();
    if (path.back() != '\\') path += '\\';
    return path + relative;
  }
  void Fly(const std::string& aircraftFolder) {
    aircraft_->SwitchUserAircraft(aircraftFolder, "Test aircraft");
  }
  void Refresh() {
    Bytes b;
    b.u16(scenery::kOpCustom).u16(0x1954).u16(19).i16(0).u16(0);
    ASSERT_TRUE(SceneryDriver(sim()).RunScenery(b.data(), b.size(), nullptr).ok)
        << sim().trace().Dump();
  }
  uint16_t Mask() const { return At<uint16_t>(block_, 4); }
  uint16_t State() const { return At<uint16_t>(block_, 6); }
  void SetState(uint16_t word) { std::memcpy(block_ + 6, &word, 2); }

  UserAircraftModule* aircraft_ = nullptr;
  uint8_t* block_ = nullptr;
};

// Little-endian image of the B738 profile of tool-written/choreo.cfg, worked out by hand:
// type, mask 0x79 (Door1, Door4, Front, Rear, NoseGear), the points; Door2 and Door3 and all
// trailing integers, ID and P01 to P30 zero (the tools write no integers).
std::vector<uint8_t> B738Image() {
  Bytes b;
  b.u8('B').u8('7').u8('3').u8('8').u16(0x79).u16(0);
  b.f32(-4).f32(15).f32(2.5f).f32(5);    // Door1
  b.pad(24);                             // Door2, Door3
  b.f32(-4).f32(-10).f32(2.5f).f32(-5);  // Door4
  b.f32(4).f32(8).f32(1.9f);             // Front
  b.f32(4).f32(-8).f32(1.9f);            // Rear
  b.f32(10);                             // NoseGear
  b.pad(728 - 92);
  return b.b;
}

TEST_F(ChorDoor, TheB738ProfileLoadsIntoTheExactBytes) {
  Fly(AircraftFolder("B738", ReadAll(Fixture("tool-written/choreo.cfg"))));
  std::memset(block_, 0x5A, 728);   // whatever was there goes
  Refresh();
  const std::vector<uint8_t> want = B738Image();
  ASSERT_EQ(want.size(), 728u);
  for (size_t i = 0; i < 728; ++i) ASSERT_EQ(block_[i], want[i]) << "byte " << i;
}

// The cross-check with the desktop readers: the points that expected-points.txt lists for
// each shared fixture are the points NeskChor loads.
TEST_F(ChorDoor, TheSharedFixturesGiveTheSamePointsAsTheDesktopReaders) {
  struct Point { const char* key; size_t offset; int values; uint16_t bit; };
  const Point points[] = {{"Door1", 8, 4, 0x01},  {"Door2", 24, 3, 0x02}, {"Door3", 36, 3, 0x04},
                          {"Door4", 48, 4, 0x08}, {"Front", 64, 3, 0x10}, {"Rear", 76, 3, 0x20},
                          {"NoseGear", 88, 1, 0x40}};
  int n = 0;
  for (const char* set : {"tool-written", "neskchor-saved"}) {
    SCOPED_TRACE(set);
    Fly(AircraftFolder(set, ReadAll(Fixture(std::string(set) + "/choreo.cfg"))));
    Refresh();
    std::map<std::string, std::string> expected;
    std::istringstream lines(ReadAll(Fixture(std::string(set) + "/expected-points.txt")));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t eq = line.find('=');
      if (eq != std::string::npos) expected[line.substr(0, eq)] = line.substr(eq + 1);
    }
    ASSERT_EQ(expected.count("Type"), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block_), 4), expected["Type"]);
    for (const Point& p : points) {
      SCOPED_TRACE(p.key);
      ASSERT_EQ(expected.count(p.key), 1u);
      const std::string& text = expected[p.key];
      if (text == "absent") {
        EXPECT_EQ(Mask() & p.bit, 0);
        for (int i = 0; i < p.values; ++i) EXPECT_EQ(At<float>(block_, p.offset + 4 * i), 0.0f);
        continue;
      }
      EXPECT_NE(Mask() & p.bit, 0);
      std::istringstream values(text);
      int i = 0;
      for (std::string v; std::getline(values, v, ','); ++i)
        EXPECT_EQ(At<float>(block_, p.offset + 4 * i), std::stof(v)) << "value " << i;
      EXPECT_EQ(i, p.values);
      ++n;
    }
  }
  EXPECT_EQ(n, 10);
}

TEST_F(ChorDoor, PresenceRuleIntegersIdAndExtraPoints) {
  Fly(AircraftFolder("edges",
                     "[Descr]\r\nType=B73800\r\n[Geom]\r\nDoor1=1,2,3,45,6.9\r\n"
                     "Door2=0, 0, 0, 7\r\nDoor3=0,0,0.5\r\nDoor4=0,0,0,30,-2\r\nFront=-1\r\n"
                     "Rear=0,0,0,9\r\nNoseGear=0, 3\r\nID=3,7\r\nP02=1.5,-2,0.5,90,4.9\r\n"
                     "P30=0,0,0,0,-8.7\r\n"));
  Refresh();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block_), 4), "B738");   // four bytes
  EXPECT_EQ(Mask(), 0x01 | 0x04 | 0x10);
  EXPECT_EQ(At<float>(block_, 20), 45.0f);        // Door1's angle
  EXPECT_EQ(At<int32_t>(block_, 92), 6);          // Door1's integer, truncated
  EXPECT_EQ(At<int32_t>(block_, 96), 0);          // Door2 "0, 0, 0, 7": absent, integer 0
  EXPECT_EQ(At<float>(block_, 44), 0.5f);         // Door3 present by its z alone
  EXPECT_EQ(At<float>(block_, 60), 0.0f);         // Door4 absent keeps its angle zero
  EXPECT_EQ(At<int32_t>(block_, 104), 0);
  EXPECT_EQ(At<float>(block_, 64), -1.0f);        // Front with missing values as 0
  EXPECT_EQ(At<int32_t>(block_, 116), 0);         // NoseGear "0, 3": absent
  EXPECT_EQ(At<int32_t>(block_, 120), 3);
  EXPECT_EQ(At<int32_t>(block_, 124), 7);
  const size_t p02 = 128 + 20;
  EXPECT_EQ(At<float>(block_, p02), 1.5f);
  EXPECT_EQ(At<float>(block_, p02 + 12), 90.0f);
  EXPECT_EQ(At<int32_t>(block_, p02 + 16), 4);
  EXPECT_EQ(At<int32_t>(block_, 128 + 29 * 20 + 16), -8);   // toward zero
}

TEST_F(ChorDoor, AMissingFileLoadsAsZerosAndNoAircraftChangesNothing) {
  Fly(AircraftFolder("empty", ""));
  std::memset(block_, 0x5A, 728);
  Refresh();
  for (size_t i = 0; i < 728; ++i) ASSERT_EQ(block_[i], 0) << i;
  aircraft_->RemoveUserAircraft();
  SetState(0x0001);
  Refresh();
  EXPECT_EQ(State(), 0x0001);
}

TEST_F(ChorDoor, SaveHandshakeWithTheSameAircraftAndResetOnAChange) {
  const std::string saved = ReadAll(Fixture("neskchor-saved/choreo.cfg"));
  const std::string a320 = AircraftFolder("A320", saved);
  Fly(a320);
  Refresh();
  EXPECT_EQ(State(), 0);
  Refresh();
  EXPECT_EQ(State(), StateSameAircraft);

  // The save writes every key, in NeskChor's order, to a file made afresh: the fixture.
  ASSERT_TRUE(DeleteFileA((a320 + "\\choreo.cfg").c_str()));
  SetState(StateSaveRequested | 0x8000);
  Refresh();
  EXPECT_EQ(State(), StateSaved | StateSameAircraft | 0x8000);
  EXPECT_EQ(ReadAll(a320 + "\\choreo.cfg"), saved);
  Refresh();
  EXPECT_EQ(State(), StateSaved | StateSameAircraft | 0x8000);

  // A request made while the aircraft changes is dropped: the load clears the word.
  const std::string b738 = AircraftFolder("B738", ReadAll(Fixture("tool-written/choreo.cfg")));
  SetState(StateSaveRequested);
  block_[0] = 'X';
  Fly(b738);
  Refresh();
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block_), 4), "B738");
  EXPECT_EQ(ReadAll(a320 + "\\choreo.cfg"), saved);

  // Back to the first aircraft: loaded again from its file.
  Fly(a320);
  Refresh();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block_), 4), "A320");
  EXPECT_EQ(State(), 0);
}

TEST_F(ChorDoor, ATypeWithControlBytesCannotAddLinesToTheFile) {
  const std::string folderPath = AircraftFolder("inject", "[Descr]\r\nType=B738\r\n");
  Fly(folderPath);
  Refresh();
  const char type[4] = {'A', '\n', 'B', '='};
  std::memcpy(block_, type, 4);
  SetState(StateSaveRequested);
  Refresh();
  const std::string text = ReadAll(folderPath + "\\choreo.cfg");
  EXPECT_NE(text.find("Type=A\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\nB="), std::string::npos) << text;
  // Reloaded by a second aircraft change, the type is the cut one.
  Fly(AircraftFolder("other", ""));
  Refresh();
  Fly(folderPath);
  Refresh();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block_), 4), std::string("A\0\0\0", 4));
}

}  // namespace
}  // namespace chor::test
