// Version texts read from small modules built with a version resource, and special folders.
#include "common/file_version.h"

#include <windows.h>
#include <gtest/gtest.h>

#include "common/special_folders.h"
#include "temp_folder.h"

namespace rgw {
namespace {

// Checks version texts against modules with known contents, and folder paths against the running
// system. The modules are looked up in the bin folder beside the test program's own folder, so
// they must be built before the tests run.
std::string Fixture(const char* name) { return test::TestProgramFolder() + "\\..\\bin\\" + name; }

TEST(GetFileVersionText, ReadsTheProductVersion) {
  test::TempFolder t;
  ASSERT_TRUE(test::WriteFileBytes(t / "plain.txt", "no resource here"));
  // The high fixture shows that each part is an unsigned 16-bit number: read as signed, 40000
  // would come out as -25536. A file without a version and a missing file give the same zeros.
  struct Case { std::string path, expected; } cases[] = {
      {Fixture("common_version_fixture.dll"), "10.0.61637.0"},
      {Fixture("common_version_fixture_high.dll"), "65535.40000.7.32768"},
      {Fixture("common_no_version_fixture.dll"), "0.0.0.0"},
      {t / "plain.txt", "0.0.0.0"},
      {t / "missing.dll", "0.0.0.0"}};
  for (const Case& c : cases) EXPECT_EQ(GetFileVersionText(c.path), c.expected) << c.path;
}

TEST(GetSpecialFolder, GivesPathsWithoutTrailingBackslash) {
  for (int csidl : {kRoamingAppData, kLocalAppData, kCommonAppData, kProgramFiles}) {
    std::string path = GetSpecialFolder(csidl);
    // More than three characters means more than a bare drive root such as C:\, which would end in
    // a backslash.
    ASSERT_GT(path.size(), 3u) << csidl;
    EXPECT_NE(path.back(), '\\') << path;
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  }
  char programFiles[MAX_PATH] = {};
  GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH);
  EXPECT_STRCASEEQ(GetSpecialFolder(kProgramFiles).c_str(), programFiles);
  EXPECT_EQ(GetSpecialFolder(0x0011 /* the computer: no file-system path */), "");
}

}  // namespace
}  // namespace rgw
