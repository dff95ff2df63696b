// The aircraft data files: the record fixture read and written, truncated and broken files,
// the kept remainder and the atomic rewrite.
#include "geometry/aircraft_data_file.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "common/file_search.h"
#include "temp_folder.h"

namespace rgw {
namespace {

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// Runs the data-file reader and writer on real files, each test in a temporary folder of its own.
// The fixture's bytes serve as both input and expected output, so reading and rewriting must agree
// to the byte. Further tests cut or damage records, leave out the type or lock the file, and check
// which records survive, what is kept beside the file and what the file holds afterwards.
std::string FixtureBytes() {
  return ReadFileBytes(std::string(RGW_TESTDATA) + "/geometry/RGWUSERDATA.DAT");
}

TEST(AircraftDataFile, ReadsAndWritesTheFixture) {
  TempFolder t;
  const std::string bytes = FixtureBytes();
  ASSERT_TRUE(WriteFileBytes(t / "RGWUSERDATA.DAT", bytes));
  std::vector<cISData> records;
  DataFileRead r = ReadAircraftDataFile(t / "RGWUSERDATA.DAT", records, true);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.records, 3u);
  EXPECT_EQ(r.remainderCopy, "");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Name, "B737_800");
  EXPECT_EQ(records[0].Typename, "B738");
  // This key holds a backslash, a blank and a comma, so it shows that a comma inside quotes does
  // not split the field.
  EXPECT_EQ(records[1].Name, "AIRPLANES\\B747 400, CARGO");
  EXPECT_EQ(records[1].Typename, "B744");
  // Exact comparison works because the text and the literals convert to the same nearest floats.
  EXPECT_EQ(records[0].Find("D1")->Wert, (std::array<float, 4>{-1.85f, 11.2f, 3.1f, 5}));
  EXPECT_FALSE(records[0].Find("D2")->act);
  EXPECT_EQ(records[1].Find("NW")->Wert[kY], 25.6f);
  EXPECT_EQ(records[2].Find("D1")->Wert[kAngle], 0.5f);
  EXPECT_EQ(records[2].Find("D4")->Wert[kAngle], -0.25f);
  EXPECT_FALSE(records[2].Find("C1")->act);
  // A lower-case key must find the record, and the result must point into the list itself, not to
  // a copy.
  EXPECT_EQ(FindAircraft(records, "airplanes\\dash8"), &records[2]);
  EXPECT_EQ(FindAircraft(records, "DASH9"), nullptr);

  // Equal bytes also pin the number format, the point order and the CR LF line ends.
  EXPECT_EQ(AircraftDataText(records), bytes);
  ASSERT_TRUE(WriteAircraftDataFile(t / "copy.DAT", records));
  EXPECT_EQ(ReadFileBytes(t / "copy.DAT"), bytes);
}

TEST(AircraftDataFile, ATruncatedLastRecordKeepsTheOnesBefore) {
  const std::string bytes = FixtureBytes();
  std::size_t thirdRecord = bytes.find("\"AIRPLANES\\DASH8\"");
  ASSERT_NE(thirdRecord, std::string::npos);
  // Cut inside the third record's key, in a point line and right before its last line end.
  for (std::size_t cut : {thirdRecord + 5, thirdRecord + 60, bytes.size() - 3}) {
    TempFolder t;
    ASSERT_TRUE(WriteFileBytes(t / "RGWUSERDATA.DAT", bytes.substr(0, cut)));
    std::vector<cISData> records;
    DataFileRead r = ReadAircraftDataFile(t / "RGWUSERDATA.DAT", records, true);
    EXPECT_FALSE(r.complete) << cut;
    // Two records stay for every cut, including the last one, where only the end of the final line
    // is missing.
    ASSERT_EQ(records.size(), 2u) << cut;
    EXPECT_EQ(records[1].Typename, "B744");
    // The unread rest is kept beside the file, so the rewrite at exit loses nothing.
    ASSERT_NE(r.remainderCopy, "");
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // time stamp in the name open.
    EXPECT_EQ(r.remainderCopy.rfind(t / "RGWUSERDATA-unread-", 0), 0u) << r.remainderCopy;
    std::string rest = ReadFileBytes(r.remainderCopy);
    std::string unread = bytes.substr(thirdRecord, cut - thirdRecord);
    // The last three bytes are left out of the comparison, so the test does not fix how the copy
    // ends a line that was cut off.
    EXPECT_EQ(rest.substr(0, unread.size() - 3), unread.substr(0, unread.size() - 3)) << cut;
    ASSERT_TRUE(WriteAircraftDataFile(t / "RGWUSERDATA.DAT", records));
    // The rewrite holds just the two complete records, which is why the remainder has to exist
    // before it.
    EXPECT_EQ(ReadFileBytes(t / "RGWUSERDATA.DAT"), bytes.substr(0, thirdRecord));
  }
}

TEST(AircraftDataFile, BrokenRecordsStopTheReading) {
  const std::string head = "\"A\"\r\n\"B738\"\r\n";
  const std::string points =
      "\"D1\",#TRUE#,-4,15,2.5,5\r\n\"D2\",#FALSE#,-4,10,2.5,0\r\n\"D3\",#FALSE#,-4,-5,2.5,0\r\n"
      "\"D4\",#TRUE#,-4,-10,2.5,-5\r\n\"C1\",#TRUE#,4,8,1.9,0\r\n\"C2\",#TRUE#,4,-8,1.9,0\r\n"
      "\"NW\",#TRUE#,0,10,0,0\r\n";
  const std::string good = head + points;
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    // Only the first occurrence is replaced, so a change to "#TRUE#,-4,15" hits D1 and leaves the
    // other points valid. The text must occur in the record, since the result of find is not
    // checked.
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Each case spoils one rule of the record: the order of points, the truth value, a number, the
  // field count, the quoting or the line count. 1e39 is a well-formed number that is too large for
  // a float.
  struct Case { const char* name; std::string second; } cases[] = {
      {"points out of order", with("\"D1\",#TRUE#,-4,15,2.5,5\r\n\"D2\"", "\"D2\",#TRUE#,-4,15,2.5,5\r\n\"D1\"")},
      {"truth value", with("#TRUE#,-4,15", "TRUE,-4,15")},
      {"number with text", with("-4,15,2.5,5", "-4,15x,2.5,5")},
      {"number too large", with("-4,15,2.5,5", "-4,1e39,2.5,5")},
      {"missing field", with("-4,15,2.5,5", "-4,15,2.5")},
      {"open quote", with("\"B738\"", "\"B738")},
      {"unquoted key", with("\"A\"", "A")},
      {"text after quote", with("\"B738\"", "\"B7\"38\"")},
      {"empty line inside", with("\"C1\"", "\r\n\"C1\"")}};
  for (const Case& c : cases) {
    TempFolder t;
    // The damaged record stands between two good ones. A count of 1 shows that the first is kept
    // and that reading does not resume at the third.
    ASSERT_TRUE(WriteFileBytes(t / "d.DAT", good + c.second + good));
    std::vector<cISData> records;
    DataFileRead r = ReadAircraftDataFile(t / "d.DAT", records, false);
    EXPECT_FALSE(r.complete) << c.name;
    EXPECT_EQ(records.size(), 1u) << c.name;
    // With keepRemainder false no copy may be reported, and the search below checks that none was
    // written.
    EXPECT_EQ(r.remainderCopy, "") << c.name;
    EXPECT_EQ(FindEntries(t / "*unread*", kFileMask).size(), 0u);
  }
  TempFolder t;
  // Both reads below append to this list, so the final count of 2 also shows that the missing file
  // added nothing.
  std::vector<cISData> records;
  EXPECT_FALSE(ReadAircraftDataFile(t / "missing.DAT", records, true).complete);
  ASSERT_TRUE(WriteFileBytes(t / "lf.DAT", good + good + "\n"));  // a stray end: no record
  EXPECT_TRUE(ReadAircraftDataFile(t / "lf.DAT", records, true).complete);
  EXPECT_EQ(records.size(), 2u);
}

TEST(AircraftDataFile, WritesOnlyRecordsWithAType) {
  // The constructor gives each record its seven default points, so only names and types need
  // setting.
  std::vector<cISData> records(3);
  records[0].Name = "WITH";
  records[0].Typename = "B738";
  records[1].Name = "BLANK";
  // Blanks alone count as no type, because the writer trims before testing.
  records[1].Typename = "   ";
  records[2].Name = "NONE";
  std::string text = AircraftDataText(records);
  EXPECT_EQ(text.find("\"BLANK\""), std::string::npos);
  EXPECT_EQ(text.find("\"NONE\""), std::string::npos);
  EXPECT_EQ(text.rfind("\"WITH\"\r\n\"B738\"\r\n\"D1\",#TRUE#,-4,15,2.5,5\r\n", 0), 0u);
  // Nine line ends mean exactly one record was written: key, type and seven points.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
  EXPECT_NE(text.find("\"C1\",#TRUE#,4,8,1.9,0\r\n"), std::string::npos);
  EXPECT_TRUE(IsValidTypename("MD11"));
  EXPECT_FALSE(IsValidTypename("B7\"3"));
  EXPECT_FALSE(IsValidTypename("B7\r\n"));
}

TEST(AircraftDataFile, AFailedRewriteLeavesTheOldFile) {
  TempFolder t;
  const std::string bytes = FixtureBytes();
  ASSERT_TRUE(WriteFileBytes(t / "RGWUSERDATA.DAT", bytes));
  std::vector<cISData> records;
  ReadAircraftDataFile(t / "RGWUSERDATA.DAT", records, true);
  // Dropping records makes the new text differ from the old, so unchanged bytes later prove that
  // nothing was written.
  records.resize(1);
  // Held open without sharing, the old file cannot be replaced: it must stay whole.
  HANDLE lock = CreateFileA((t / "RGWUSERDATA.DAT").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  // The open handle shares no access, so replacing the file has to fail while it is held.
  EXPECT_FALSE(WriteAircraftDataFile(t / "RGWUSERDATA.DAT", records));
  CloseHandle(lock);
  EXPECT_EQ(ReadFileBytes(t / "RGWUSERDATA.DAT"), bytes);
  EXPECT_EQ(FindEntries(t / "*.tmp", kFileMask).size(), 0u);  // no temporary file left behind
  // The same call succeeds once the handle is closed, so the lock alone caused the failure.
  EXPECT_TRUE(WriteAircraftDataFile(t / "RGWUSERDATA.DAT", records));
  // The first key does not start with AIRPLANES, so the text before the first such quote is
  // exactly the one record left.
  EXPECT_EQ(ReadFileBytes(t / "RGWUSERDATA.DAT"), bytes.substr(0, bytes.find("\"AIRPLANES")));
}

}  // namespace
}  // namespace rgw
