// fs2004sim's scenery library and flight: the active areas of SCENERY.CFG in layer order, the
// scenery text a scenery file carries after its marker line, the sceneries found in a
// simulator folder (and the files passed over or refused), and the flight's aircraft title
// and place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fs2004/flight.h"
#include "fs2004/geo_math.h"
#include "fs2004/scenery_library.h"
#include "fs2004/sim_folder.h"
#include "fs2004/sim_host.h"
#include "fs2004/user_aircraft_module.h"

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

TEST(SceneryLibrary, SceneryTextFollowsTheMarkerLine) {
  const std::string header("RGW\0\x01\x02>name<ID12", 16);
  const struct { std::string bytes; bool found; std::string text; } cases[] = {
      {"#fs2004sim scenery\nend\n", true, "end\n"},
      {header + "\r\n#fs2004sim scenery\r\ncustom 22\r\nend\r\n", true, "custom 22\r\nend\r\n"},
      {"#fs2004sim scenery\nend\n" + std::string("\0tail", 5), true, "end\n"},
      {"#fs2004sim scenery", true, ""},
      {"x #fs2004sim scenery\nend\n", false, ""},       // not at the start of a line
      {"#fs2004sim scenery files\nend\n", false, ""},   // not the whole line
      {header, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string text = "untouched";
    EXPECT_EQ(SceneryTextOf(c.bytes, text), c.found);
    EXPECT_EQ(text, c.found ? c.text : "untouched");
  }
}

TEST(SceneryLibrary, LoadsTheSceneriesOfActiveAreasOnly) {
  SimFolder folder = SimFolder::CreateTemp();
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(folder.WriteFile("SCENERY.CFG", kLibrary));
  ASSERT_TRUE(folder.WriteFile("Tarvolen\\RGW\\SCENERY\\RGW9_EDDF_RGW.BGL",
                               std::string("BGL\0\0", 5) + "\n#fs2004sim scenery\nevery 4\ncustom 22\nend\n"));
  ASSERT_TRUE(folder.WriteFile("Tarvolen\\RGW\\SCENERY\\RGWA_EDDF_RGW.BGL", std::string("BGL\0only", 8)));
  ASSERT_TRUE(folder.WriteFile("Tarvolen\\RGW\\SCENERY\\RGW9_BAD.bgl", "#fs2004sim scenery\njump 4\n"));
  ASSERT_TRUE(folder.WriteFile("Tarvolen\\RGW\\SCENERY\\readme.txt", "#fs2004sim scenery\nend\n"));
  ASSERT_TRUE(folder.WriteFile("Addon Scenery\\Off\\scenery\\OFF.BGL", "#fs2004sim scenery\nend\n"));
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
