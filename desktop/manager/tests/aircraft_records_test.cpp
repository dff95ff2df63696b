// The manager's aircraft records on real files: which data file is read, the fallback to the
// shipped file when the user's breaks off, which aircraft folders get a record, the profile
// file written for a known aircraft, the box when there is no aircraft, and the exit's write.
#include <windows.h>

#include <gtest/gtest.h>

#include "library_fixture.h"
#include "manager/aircraft_records.h"
#include "recording_dialogs.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

std::string Record(const std::string& key, const std::string& type, float doorX = -1.5f) {
  std::string r = "\"" + key + "\"\r\n\"" + type + "\"\r\n";
  char values[64];
  snprintf(values, sizeof values, ",#TRUE#,%g,10,3,0\r\n", doorX);
  for (const char* point : {"D1", "D2", "D3", "D4", "C1", "C2", "NW"}) r += std::string("\"") + point + "\"" + values;
  return r;
}

struct Sim {
  SimFolder sim;
  explicit Sim(std::uint16_t fsType = kFSTypeFS2004) : sim(fsType) {}
  void Data(const char* name, const std::string& bytes) const {
    ASSERT_TRUE(WriteFileBytes(sim.values.AppPath + "\\" + name, bytes));
  }
  void Aircraft(const std::string& relative) const { sim.MakeArea(relative, false); }
  std::string Profile(const std::string& folder) const { return sim.temp / (folder + "\\choreo.cfg"); }
};

const cISData* Find(std::vector<cISData>& records, const std::string& name) { return FindAircraft(records, name); }

TEST(AircraftRecords, UserFileWinsAndShippedFileFillsInAfterABreak) {
  {
    SCOPED_TRACE("both complete: only the user file");
    Sim s;
    s.Data("RGWUSERDATA.DAT", Record("B737_800", "UB38"));
    s.Data("RGWDATA.DAT", Record("B737_800", "SB38") + Record("A320", "A320"));
    RecordingDialogs dialogs;
    auto records = LoadAircraftData(s.sim.values, dialogs);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Typename, "UB38");
  }
  {
    SCOPED_TRACE("user file breaks off in its second record");
    Sim s;
    const std::string second = Record("MD11", "UM11");
    s.Data("RGWUSERDATA.DAT", Record("b737_800", "UB38") + second.substr(0, second.size() / 2));
    s.Data("RGWDATA.DAT", Record("B737_800", "SB38") + Record("A320", "A320") + Record("A320", "X320"));
    RecordingDialogs dialogs;
    auto records = LoadAircraftData(s.sim.values, dialogs);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Name, "B737_800");  // keys upper-cased
    EXPECT_EQ(records[0].Typename, "UB38");
    EXPECT_EQ(records[1].Name, "A320");
    EXPECT_EQ(records[1].Typename, "A320");  // the later duplicate key is dropped
    EXPECT_TRUE(dialogs.shown.empty());
    // The unread part is kept beside the file, as the exit rewrites the user file.
    bool kept = false;
    for (const FoundEntry& e : FindEntries(s.sim.values.AppPath + "\\RGWUSERDATA-unread-*", kFileMask))
      kept = ReadFileBytes(s.sim.values.AppPath + "\\" + e.name).find("MD11") != std::string::npos;
    EXPECT_TRUE(kept);
  }
}

TEST(AircraftRecords, AircraftFoldersThatGetARecord) {
  struct Case {
    std::uint16_t fsType;
    const char* folder;
    bool record;
  };
  const Case cases[] = {
      {kFSTypeFSX, "SimObjects\\Airplanes\\Cessna", true},
      {kFSTypeFSX, "SimObjects\\Airplanes\\WOA_B738", false},
      {kFSTypeFSX, "SimObjects\\Airplanes\\woa_b738", false},
      {kFSTypeFSX, "SimObjects\\Airplanes\\B738 AI PAI", false},
      {kFSTypeFSX, "SimObjects\\Airplanes\\B738my", false},
      {kFSTypeFSX, "SimObjects\\Airplanes\\B738MY", false},
      {kFSTypeFS2004, "Aircraft\\WOA_B738", true},
      {kFSTypeFS2004, "Aircraft\\woa_aia_b738", false},
      {kFSTypeFS2004, "Aircraft\\My Plane", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    Sim s(c.fsType);
    s.Aircraft(c.folder);
    // A file beside the folders is no aircraft.
    const std::string base = c.fsType == kFSTypeFSX ? "SimObjects\\Airplanes\\" : "Aircraft\\";
    ASSERT_TRUE(WriteFileBytes(s.sim.temp / (base + "Readme"), "x"));
    const auto folders = AircraftFolders(s.sim.values);
    EXPECT_EQ(folders.size(), c.record ? 1u : 0u);
    if (c.record && !folders.empty()) EXPECT_EQ(folders[0], c.folder);
  }
}

TEST(AircraftRecords, KnownAircraftGetsItsProfileAndExistingProfilesStay) {
  Sim s(kFSTypeFSX);
  s.Data("RGWDATA.DAT", Record("AIRPLANES\\B747", "B744") + Record("AIRPLANES\\DASH8", "DH8D"));
  s.Aircraft("SimObjects\\Airplanes\\B747");
  s.Aircraft("SimObjects\\Airplanes\\Dash8");
  s.Aircraft("SimObjects\\Airplanes\\Cessna");
  const std::string ownProfile = "[choreo]\r\nType=OWN1\r\n";
  ASSERT_TRUE(WriteFileBytes(s.Profile("SimObjects\\Airplanes\\Dash8"), ownProfile));
  RecordingDialogs dialogs;
  auto records = LoadAircraftData(s.sim.values, dialogs);
  ASSERT_EQ(records.size(), 3u);
  // The shipped record's type went into the aircraft's new profile file.
  const std::string written = ReadFileBytes(s.Profile("SimObjects\\Airplanes\\B747"));
  EXPECT_NE(written.find("B744"), std::string::npos) << written;
  EXPECT_EQ(Find(records, "airplanes\\b747")->filen, "SimObjects\\Airplanes\\B747");
  // An aircraft with a profile of its own keeps it, and the record takes its type.
  EXPECT_EQ(ReadFileBytes(s.Profile("SimObjects\\Airplanes\\Dash8")), ownProfile);
  EXPECT_EQ(Find(records, "AIRPLANES\\DASH8")->Typename, "OWN1");
  // An unknown aircraft: a record without type, no profile file.
  EXPECT_EQ(Find(records, "Airplanes\\Cessna")->Typename, "");
  EXPECT_EQ(ReadFileBytes(s.Profile("SimObjects\\Airplanes\\Cessna")), "<missing>");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST(AircraftRecords, NoAircraftBoxAndTheExitWrite) {
  Sim s;
  RecordingDialogs dialogs;
  auto records = LoadAircraftData(s.sim.values, dialogs);
  EXPECT_TRUE(records.empty());
  ASSERT_EQ(dialogs.ShownTitles(), std::vector<std::string>{"Error reading Aircrafts"});
  EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Error);
  const std::string user = s.sim.values.AppPath + "\\RGWUSERDATA.DAT";
  // No records: the user file is neither made nor touched.
  EXPECT_TRUE(SaveAircraftData(records, s.sim.values, dialogs));
  EXPECT_EQ(ReadFileBytes(user), "<missing>");

  s.Aircraft("Aircraft\\B737_800");
  s.Data("RGWDATA.DAT", Record("B737_800", "B738"));
  records = LoadAircraftData(s.sim.values, dialogs);
  EXPECT_TRUE(SaveAircraftData(records, s.sim.values, dialogs));
  EXPECT_EQ(ReadFileBytes(user), Record("B737_800", "B738"));
  // A file that cannot be replaced: the box, and the old file stays.
  HANDLE held = CreateFileA(user.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  records[0].Typename = "NEW1";
  dialogs.shown.clear();
  EXPECT_FALSE(SaveAircraftData(records, s.sim.values, dialogs));
  CloseHandle(held);
  EXPECT_EQ(dialogs.ShownTitles(), std::vector<std::string>{"Error saving File"});
  EXPECT_EQ(ReadFileBytes(user), Record("B737_800", "B738"));
}

}  // namespace
}  // namespace rgw::manager::test
