// The profile file choreo.cfg: the writer's exact bytes, reading back, the shared fixtures that
// the simulator module's tests read too, and the failures with their messages.
#include <windows.h>
#include <gtest/gtest.h>

#include <map>

#include "common/text_lines.h"
#include "geometry/aircraft_record.h"
#include "message_recorder.h"
#include "temp_folder.h"

namespace rgw {
namespace {

using test::MessageRecorder;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// The tests here run cISData against real files on disk. SimFolder supplies a fresh temporary
// simulator folder, a test writes or copies a choreo.cfg into it, and ReadProfile, ReadCfg,
// WriteCfg or ProvideProfile then works on that file. The checks compare the returned result, the
// record's points, the bytes left on disk and the messages collected in a MessageRecorder. Fixture
// builds the path of a shared test data file, with backslashes throughout.
std::string Fixture(const std::string& name) {
  std::string p = std::string(RGW_TESTDATA) + "/geometry/" + name;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// A simulator folder with one aircraft folder.
struct SimFolder {
  TempFolder root;
  std::string folder = "Aircraft\\B737_800";
  // CreateDirectoryA makes only the last folder of a path, so "Aircraft" has to exist before the
  // aircraft folder inside it can be created.
  SimFolder() {
    CreateDirectoryA((root / "Aircraft").c_str(), nullptr);
    CreateDirectoryA((root / folder).c_str(), nullptr);
  }
  std::string profile() const { return root / folder + "\\choreo.cfg"; }
};

// Pins the number layout as well as the keys: a value without a minus sign gets a blank in its
// place, as in "-4, 15" against "-4,-10". D2 and D3 are absent by default and give no line, and
// Front and Rear carry three values without an angle.
TEST(ProfileFile, DefaultRecordTextByteForByte) {
  cISData d;
  EXPECT_EQ(d.ProfileText(),
            "[Descr]\r\nType=\r\n[Geom]\r\nNosegear= 10\r\nDoor1=-4, 15, 2.5, 5\r\n"
            "Door4=-4,-10, 2.5,-5\r\nFront= 4, 8, 1.9\r\nRear= 4,-8, 1.9\r\n");
}

TEST(ProfileFile, WritesTheSharedFixtureAndReadsItBack) {
  SimFolder sim;
  MessageRecorder sink;
  cISData d;
  d.Typename = "B738";
  d.filen = sim.folder;
  ASSERT_TRUE(d.WriteCfg(sim.root.path(), sink));
  EXPECT_EQ(ReadFileBytes(sim.profile()), ReadFileBytes(Fixture("tool-written/choreo.cfg")));

  cISData back;
  // Inactive values are not checked, so -9 is accepted everywhere. Each point starts as absent, so
  // a point that compares as present below must have been switched on by its line in the file.
  for (cPara& p : back.Para) p.SetValue(false, -9, -9, -9, -9, {});  // nothing left from defaults
  EXPECT_EQ(back.ReadProfile(sim.folder, sim.root.path(), sink), ProfileRead::Read);
  EXPECT_EQ(back.Name, "B737_800");
  EXPECT_EQ(back.filen, sim.folder);
  EXPECT_EQ(back.Typename, "B738");
  // Only what a line carries can be compared: y for the nose gear, four values for D1 and D4,
  // three for the others. The rest of Wert still holds the -9 set above.
  for (const cPara& p : d.Para) {
    const cPara* q = back.Find(p.Name);
    EXPECT_EQ(q->act, p.act) << p.Name;
    if (!p.act) continue;
    if (p.Name == "NW") EXPECT_EQ(q->Wert[kY], p.Wert[kY]);
    else if (p.Name == "D1" || p.Name == "D4") EXPECT_EQ(q->Wert, p.Wert) << p.Name;
    else for (int i = 0; i < 3; ++i) EXPECT_EQ(q->Wert[i], p.Wert[i]) << p.Name;
  }
  EXPECT_TRUE(sink.messages.empty());
}

// expected-points.txt: Type=..., then per point "absent" or its values.
std::map<std::string, std::string> ReadExpected(const std::string& path) {
  LineList lines;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot be
  // used in a function that returns a map.
  EXPECT_TRUE(ReadLinesFromFile(lines, path)) << path;
  std::map<std::string, std::string> expected;
  for (const std::string& l : lines) {
    std::size_t eq = l.find('=');
    // Lines without "=" are skipped, and the first "=" splits the others. A key that occurs twice
    // keeps its last value.
    if (eq != std::string::npos) expected[l.substr(0, eq)] = l.substr(eq + 1);
  }
  return expected;
}

TEST(ProfileFile, SharedFixturesGiveTheExpectedPoints) {
  const std::pair<const char*, const char*> keys[] = {
      {"Door1", "D1"}, {"Door2", "D2"}, {"Door3", "D3"}, {"Door4", "D4"},
      {"Front", "C1"}, {"Rear", "C2"},  {"NoseGear", "NW"}};
  for (const char* fixture : {"tool-written", "neskchor-saved"}) {
    SimFolder sim;
    ASSERT_TRUE(CopyFileA(Fixture(std::string(fixture) + "/choreo.cfg").c_str(),
                          sim.profile().c_str(), FALSE));
    // Not const, because operator[] below inserts an empty string for a key the file lacks. For a
    // point, std::stof would then throw on the empty text, so a gap in the expected file fails the
    // test instead of passing unseen.
    auto expected = ReadExpected(Fixture(std::string(fixture) + "/expected-points.txt"));
    MessageRecorder sink;
    cISData d;
    ASSERT_EQ(d.ReadProfile(sim.folder, sim.root.path(), sink), ProfileRead::Read) << fixture;
    EXPECT_EQ(d.Typename, expected["Type"]) << fixture;
    for (const auto& [key, name] : keys) {
      const cPara* p = d.Find(name);
      const std::string& want = expected[key];
      if (want == "absent") {
        EXPECT_FALSE(p->act) << fixture << " " << key;
        continue;
      }
      EXPECT_TRUE(p->act) << fixture << " " << key;
      std::string got;
      if (p->Name == "NW") {
        got = std::to_string(p->Wert[kY]);
      } else {
        // D1 and D4 are the points whose angle is compared too; the fourth value of the others is
        // left out.
        int n = (p->Name == "D1" || p->Name == "D4") ? 4 : 3;
        for (int i = 0; i < n; ++i) got += (i ? "," : "") + std::to_string(p->Wert[i]);
      }
      std::string want6;  // the expected values in the same six-decimal form
      std::size_t start = 0;
      // Splits at the commas and passes each part through float and std::to_string, as was done
      // for the values read, so both sides round alike. "1,2.5" becomes "1.000000,2.500000"; the
      // last part has no comma after it and ends the loop.
      while (start <= want.size()) {
        std::size_t comma = want.find(',', start);
        std::string part = want.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        want6 += (want6.empty() ? "" : ",") + std::to_string(std::stof(part));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      EXPECT_EQ(got, want6) << fixture << " " << key;
    }
  }
}

TEST(ProfileFile, ReaderEdgeCases) {
  struct Case {
    const char* name;
    std::string text;
    ProfileRead result;
    std::string type;
  } cases[] = {
      {"no type line", "[Geom]\r\nDoor2=1, 2\r\n", ProfileRead::NoType, ""},
      {"empty type", "Type=  \r\nDoor2=1, 2\r\n", ProfileRead::NoType, ""},
      {"quote in type", "Type=B7\"8\r\nDoor2=1, 2\r\n", ProfileRead::NoType, ""},
      {"blank before =", "Type =B738\r\nDoor2=1, 2\r\n", ProfileRead::NoType, ""},
      {"lower case keys", "  type=md11\r\n  door2=1, 2\r\nnosegear= 12.5\r\nP01=1,2,3,4,5\r\n",
       ProfileRead::Read, "md11"},
      {"last type wins", "Type=A\r\nType= B744 \r\n", ProfileRead::Read, "B744"},
  };
  for (const Case& c : cases) {
    // A new folder per case, so that no case can read the profile of the one before.
    SimFolder sim;
    ASSERT_TRUE(WriteFileBytes(sim.profile(), c.text));
    MessageRecorder sink;
    cISData d;
    // A type that no case contains: if it is still there after a failed read, the reader did not
    // touch it.
    d.Typename = "OLD";
    EXPECT_EQ(d.ReadProfile(sim.folder, sim.root.path(), sink), c.result) << c.name;
    EXPECT_TRUE(sink.messages.empty()) << c.name;
    if (c.result != ProfileRead::Read) {
      EXPECT_EQ(d.Typename, "OLD") << c.name;
      // D2 is absent by default and each failing text has a Door2 line, so a D2 that is still
      // absent shows that no point was taken over before the type was found missing.
      EXPECT_FALSE(d.Find("D2")->act) << c.name;  // record unchanged
      continue;
    }
    EXPECT_EQ(d.Typename, c.type) << c.name;
  }
  // Door2=1, 2 sets x and y only; nosegear in any case sets the nose gear's y.
  SimFolder sim;
  // Index 4 is the "lower case keys" case; a case inserted before it would silently change what is
  // checked here.
  ASSERT_TRUE(WriteFileBytes(sim.profile(), cases[4].text));
  MessageRecorder sink;
  cISData d;
  ASSERT_TRUE(d.ReadCfg(sim.folder, sim.root.path(), sink));
  EXPECT_TRUE(d.Find("D2")->act);
  // The line gives 1 and 2; 2.5 and 0 are D2's default z and angle, which a shorter line leaves
  // alone.
  EXPECT_EQ(d.Find("D2")->Wert, (std::array<float, 4>{1, 2, 2.5f, 0}));
  EXPECT_EQ(d.Find("NW")->Wert[kY], 12.5f);
  EXPECT_FALSE(d.Find("D1")->act);  // no line: not present
  EXPECT_TRUE(d.Find("NW")->act);   // the nose gear keeps its state
}

// One sink serves all steps, so the message counts and indexes build on each other and the steps
// cannot be reordered freely. A missing profile is the one read failure here that stays silent.
TEST(ProfileFile, FailuresGoToTheSink) {
  SimFolder sim;
  MessageRecorder sink;
  cISData d;
  EXPECT_EQ(d.ReadProfile(sim.folder, sim.root.path(), sink), ProfileRead::Missing);
  EXPECT_TRUE(sink.messages.empty());

  // 1e39 lies above the largest single, about 3.4e38, so the value cannot be stored and the read
  // ends with BadValue.
  ASSERT_TRUE(WriteFileBytes(sim.profile(), "Type=B738\r\nDoor1=1e39\r\n"));
  EXPECT_EQ(d.ReadProfile(sim.folder, sim.root.path(), sink), ProfileRead::BadValue);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "Error reading " + sim.profile());
  EXPECT_EQ(sink.messages[0].title, "Error read file");

  // Share mode 0 refuses every other open while this handle exists, which makes the existing file
  // unreadable for ReadProfile.
  HANDLE lock = CreateFileA(sim.profile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.ReadProfile(sim.folder, sim.root.path(), sink), ProfileRead::Unreadable);
  // Closed before the next ASSERT, which could leave the test early, and before the file is read
  // again at the end.
  CloseHandle(lock);
  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_EQ(sink.messages[1].text, "Error opening " + sim.profile());
  EXPECT_EQ(sink.messages[1].icon, MessageIcon::Error);

  // The folder does not exist, so the file cannot be created in it.
  cISData lost;
  lost.filen = "Aircraft\\Nowhere";
  lost.Typename = "B738";
  EXPECT_FALSE(lost.WriteCfg(sim.root.path(), sink));
  ASSERT_EQ(sink.messages.size(), 3u);
  // rfind from position 0 returns 0 only when the text starts with the prefix. The error code
  // after it is not fixed; the next check only asks that something follows.
  EXPECT_EQ(sink.messages[2].text.rfind("Error writing Choreo.cfg:Aircraft\\Nowhere\nErrorcode: ", 0), 0u)
      << sink.messages[2].text;
  EXPECT_GT(sink.messages[2].text.size(), std::string("Error writing Choreo.cfg:Aircraft\\Nowhere\nErrorcode: ").size());
  EXPECT_EQ(sink.messages[2].title, "Error Write File");

  cISData quoted;
  quoted.filen = sim.folder;
  quoted.Typename = "B7\"3";
  EXPECT_FALSE(quoted.WriteCfg(sim.root.path(), sink));
  // Still the bytes of the second step: the refused type stopped the write before the existing
  // file was changed.
  EXPECT_EQ(ReadFileBytes(sim.profile()), "Type=B738\r\nDoor1=1e39\r\n");
}

TEST(ProfileFile, AnExistingProfileIsNeverReplacedUnasked) {
  MessageRecorder sink;
  {  // no profile, type known: the aircraft gets one
    SimFolder sim;
    cISData d;
    d.Typename = "B738";
    // The result describes the read, not the write: it is Missing even though a profile has been
    // written by the time the call returns.
    EXPECT_EQ(d.ProvideProfile(sim.folder, sim.root.path(), sink), ProfileRead::Missing);
    EXPECT_EQ(ReadFileBytes(sim.profile()), ReadFileBytes(Fixture("tool-written/choreo.cfg")));
  }
  {  // no profile, no type: nothing written
    SimFolder sim;
    cISData d;
    d.ProvideProfile(sim.folder, sim.root.path(), sink);
    EXPECT_EQ(ReadFileBytes(sim.profile()), "<missing>");
  }
  for (const char* existing : {"[Geom]\r\nID=3,7\r\nP01=1,2,3,4,5\r\n", "Type=B738\r\nDoor1=1e39\r\n"}) {
    SimFolder sim;  // a file without type, and one that does not read: both stay as they are
    ASSERT_TRUE(WriteFileBytes(sim.profile(), existing));
    cISData d;
    d.Typename = "B738";
    // The known type must not tempt ProvideProfile to write: only a missing file is filled in, not
    // one that gives NoType or BadValue.
    EXPECT_NE(d.ProvideProfile(sim.folder, sim.root.path(), sink), ProfileRead::Read);
    EXPECT_EQ(ReadFileBytes(sim.profile()), existing);
  }
  {  // a file that cannot be opened stays too
    SimFolder sim;
    ASSERT_TRUE(WriteFileBytes(sim.profile(), "Type=B738\r\n"));
    HANDLE lock = CreateFileA(sim.profile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    cISData d;
    // Differs from the type in the file, so an overwrite would show in the bytes.
    d.Typename = "A320";
    EXPECT_EQ(d.ProvideProfile(sim.folder, sim.root.path(), sink), ProfileRead::Unreadable);
    // The lock also keeps this test out, so it has to go before the bytes are compared.
    CloseHandle(lock);
    EXPECT_EQ(ReadFileBytes(sim.profile()), "Type=B738\r\n");
  }
}

}  // namespace
}  // namespace rgw
