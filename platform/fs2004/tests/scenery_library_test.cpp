// fs2004sim's scenery library and flight: the active areas of SCENERY.CFG in layer order, the
// scenery text a scenery file of ours carries where its head says, the sceneries found in a
// simulator folder (and the files passed over or refused), and the flight's aircraft title
// and place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fs2004/flight.h"
#include "fs2004/geo_math.h"
#include "fs2004/scenery_library.h"
#include "fs2004/sim_folder.h"
#include "fs2004/sim_host.h"
#include "fs2004/user_aircraft_module.h"
#include "manager/airport_package.h"

namespace rgw::fs9 {
namespace {

constexpr const char* kLibrary =
    "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
    "[Area.001]\r\nTitle=Default Terrain\r\nLocal=Scenery\\World\r\nLayer=1\r\nActive=TRUE\r\n\r\n"
    "[Area.002]\r\nTitle=Switched off\r\nLocal=Addon Scenery\\Off\r\nLayer=2\r\nActive=FALSE\r\n\r\n"
    "; a comment\r\n"
    "[Area.003]\r\nTitle=RGW Basepack\r\nLocal=Tarvolen\\RGW\\\r\nLayer=3\r\nActive=true\r\n\r\n"
    "[Area.004]\r\nTitle=Below everything\r\nLocal=Z:\\Shared\\Scenery\r\nLayer=0\r\nActive=TRUE\r\n"
    "[Area.005]\r\nTitle=No layer\r\nLocal=Scenery\\Nolayer\r\nActive=TRUE\r\n";

// A scenery file of ours: the head (magic, head version, where the text lies), zeros up to
// `at`, the text.
std::string SceneryFile(const std::string& text, size_t at = sizeof(manager::SceneryFileHead),
                        const char* magic = "RGWSCENE", uint32_t version = manager::kSceneryFileVersion) {
  manager::SceneryFileHead head{};
  std::memcpy(head.magic, magic, sizeof head.magic);
  head.headVersion = version;
  head.sceneryOffset = static_cast<uint32_t>(at);
  head.sceneryLength = static_cast<uint32_t>(text.size());
  std::string bytes(reinterpret_cast<const char*>(&head), sizeof head);
  bytes.resize(at, '\0');
  return bytes + text;
}

TEST(SceneryLibrary, ActiveAreasInLayerOrderWithTheirSceneryFolders) {
  SimFolder folder = SimFolder::CreateTemp();
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(folder.WriteFile("SCENERY.CFG", kLibrary));
  std::vector<LibraryArea> areas;
  std::string error;
  ASSERT_TRUE(ReadSceneryLibrary(folder.path() + "\\SCENERY.CFG", folder.path(), areas, error)) << error;
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].title, "Below everything");
  EXPECT_EQ(areas[0].folder, "Z:\\Shared\\Scenery\\scenery");
  EXPECT_EQ(areas[1].title, "Default Terrain");
  EXPECT_EQ(areas[1].folder, folder.path() + "\\Scenery\\World\\scenery");
  EXPECT_EQ(areas[2].title, "RGW Basepack");
  EXPECT_EQ(areas[2].layer, 3);
  EXPECT_EQ(areas[2].folder, folder.path() + "\\Tarvolen\\RGW\\scenery");
  EXPECT_FALSE(ReadSceneryLibrary(folder.path() + "\\NONE.CFG", folder.path(), areas, error));
  EXPECT_EQ(error, "cannot read " + folder.path() + "\\NONE.CFG");
}

TEST(SceneryLibrary, SceneryTextIsWhereTheFilesHeadSaysItIs) {
  const struct {
    const char* what;
    std::string bytes;
    bool found;
    std::string text;
  } cases[] = {
      {"right behind the head", SceneryFile("end\r\n"), true, "end\r\n"},
      {"behind a package header", SceneryFile("custom 22\r\nend\r\n", 200), true, "custom 22\r\nend\r\n"},
      {"with bytes after it", SceneryFile("end\n") + std::string("\0tail", 5), true, "end\n"},
      {"empty", SceneryFile(""), true, ""},
      {"another magic", SceneryFile("end\n", 24, "RGWSCENF"), false, ""},
      {"another head version", SceneryFile("end\n", 24, "RGWSCENE", 2), false, ""},
      {"beyond the file", SceneryFile("end\n").substr(0, 26), false, ""},
      {"shorter than a head", SceneryFile("").substr(0, 23), false, ""},
      {"no head", "BGL placeholder\r\nend\r\n", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "untouched";
    EXPECT_EQ(SceneryTextOf(c.bytes, text), c.found);
    EXPECT_EQ(text, c.found ? c.text : "untouched");
  }
}

TEST(SceneryLibrary, LoadsTheSceneriesOfActiveAreasOnly) {
  SimFolder folder = SimFolder::CreateTemp();
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(folder.WriteFile("SCENERY.CFG", kLibrary));
  ASSERT_TRUE(folder.WriteFile("Tarvolen\\RGW\\SCENERY\\RGW9_EDDF_RGW.BGL", SceneryFile("every 4\ncustom 22\nend\n")));
  ASSERT_TRUE(folder.WriteFile("Tarvolen\\RGW\\SCENERY\\RGWA_EDDF_RGW.BGL", std::string("BGL\0only", 8)));
  ASSERT_TRUE(folder.WriteFile("Tarvolen\\RGW\\SCENERY\\RGW9_BAD.bgl", SceneryFile("jump 4\n")));
  ASSERT_TRUE(folder.WriteFile("Tarvolen\\RGW\\SCENERY\\readme.txt", SceneryFile("end\n")));
  ASSERT_TRUE(folder.WriteFile("Addon Scenery\\Off\\scenery\\OFF.BGL", SceneryFile("end\n")));
  SimHost host(SimHostOptions{folder.path(), 55});
  const std::vector<LibraryScenery> found = LoadSceneryLibrary(folder.path(), host.trace());
  ASSERT_EQ(found.size(), 1u) << host.trace().Dump();
  EXPECT_EQ(found[0].file, folder.path() + "\\Tarvolen\\RGW\\scenery\\RGW9_EDDF_RGW.BGL");
  EXPECT_EQ(found[0].area, "RGW Basepack");
  EXPECT_EQ(found[0].scenario.every, 4u);
  EXPECT_TRUE(host.trace().Has("library", "area 3 RGW Basepack (Tarvolen\\RGW\\): 3 scenery files"));
  EXPECT_TRUE(host.trace().Has("library", "scenery RGW9_BAD.bgl refused: line 1: unknown word jump"));
  EXPECT_FALSE(host.trace().Has("library", "OFF.BGL"));
}

TEST(Flight, TitleFromTheAircraftConfigAndThePlace) {
  SimFolder folder = SimFolder::CreateTemp();
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(folder.WriteFile("Aircraft\\b737_800\\aircraft.cfg",
                               "[version]\r\ntitle=not this\r\n[fltsim.1]\r\ntitle=nor this\r\n"
                               "[fltsim.0]\r\n  Title = Boeing 737-800 Paint1 \r\n"));
  EXPECT_EQ(AircraftTitle(folder.path(), "Aircraft\\b737_800"), "Boeing 737-800 Paint1");
  EXPECT_EQ(AircraftTitle(folder.path(), "Aircraft\\Nothing Here"), "Nothing Here");

  PoseBlock pose;
  for (const char* bad : {"", "47.5,8.5,400", "47.5,8.5,400,90,1", "91,0,0,0", "1,2,3,x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParsePlace(bad, pose));
  }
  ASSERT_TRUE(ParsePlace("47.25,-8.5,420.5,270", pose));
  SimHost host(SimHostOptions{folder.path(), 55});
  ASSERT_TRUE(host.Start());
  Flight flight{"Aircraft\\b737_800", "Boeing 737-800 Paint1", true, pose};
  FlyFlight(host, flight);
  auto* aircraft = host.Module<UserAircraftModule>(kUserAircraftModule);
  ASSERT_NE(aircraft, nullptr);
  const PoseBlock placed = aircraft->user_pose();
  EXPECT_NEAR(geo::LatitudeRadians(placed.position.latitude) * 180 / geo::kPi, 47.25, 1e-9);
  EXPECT_NEAR(geo::LongitudeRadians(placed.position.longitude) * 180 / geo::kPi, -8.5, 1e-9);
  EXPECT_NEAR(geo::AltitudeMetres(placed.position.altitude), 420.5, 1e-6);
  EXPECT_NEAR(geo::TurnRadians(placed.attitude.heading) * 180 / geo::kPi, 270, 1e-6);
  EXPECT_TRUE(host.trace().Has("aircraft", "folder=Aircraft\\b737_800 title=Boeing 737-800 Paint1"));
}

}  // namespace
}  // namespace rgw::fs9
