// The shell procedures on real files: path lists, copy with and without overwrite, rename,
// move and delete (also to the recycle bin, which Wine keeps in the host's trash folder).
#include "common/shell_operations.h"

#include <windows.h>
#include <gtest/gtest.h>

#include "temp_folder.h"

namespace rgw {
namespace {

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

const std::string N1(1, '\0');
const std::string N2(2, '\0');

DWORD Attrs(const std::string& p) { return GetFileAttributesA(p.c_str()); }
bool Exists(const std::string& p) { return Attrs(p) != INVALID_FILE_ATTRIBUTES; }

TEST(TerminatePathList, EndsEveryTextInTwoNuls) {
  struct Case { std::string in, out; } cases[] = {
      {"C:\\a.txt", "C:\\a.txt" + N2},
      {"C:\\a.txt" + N1, "C:\\a.txt" + N2},
      {"C:\\a.txt" + N2, "C:\\a.txt" + N2},
      {"C:\\a" + N1 + "C:\\b" + N1, "C:\\a" + N1 + "C:\\b" + N2},
      {"", N2}};
  for (Case& c : cases) {
    std::string text = c.in;
    std::string& result = TerminatePathList(text);
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, c.out);
  }
}

TEST(ShellCopy, OverwriteReplacesAReadOnlyTargetWithoutAsking) {
  TempFolder t;
  ASSERT_TRUE(WriteFileBytes(t / "new.cfg", "new"));
  ASSERT_TRUE(WriteFileBytes(t / "old.cfg", "old"));
  SetFileAttributesA((t / "old.cfg").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  std::string source = t / "new.cfg";
  EXPECT_EQ(ShellCopy(source, t / "old.cfg", true), 0);
  EXPECT_EQ(source, t / "new.cfg" + N2);  // the caller's text is now a list
  EXPECT_EQ(ReadFileBytes(t / "old.cfg"), "new");
  EXPECT_EQ(ReadFileBytes(t / "new.cfg"), "new");
}

TEST(ShellCopy, OverwriteOfAFileOntoItselfKeepsIt) {
  TempFolder t;
  ASSERT_TRUE(WriteFileBytes(t / "only.cfg", "the only copy"));
  SetFileAttributesA((t / "only.cfg").c_str(), FILE_ATTRIBUTE_READONLY);
  std::string source = t / "only.cfg";
  EXPECT_EQ(ShellCopy(source, t / "ONLY.CFG", true), 0);
  EXPECT_EQ(ReadFileBytes(t / "only.cfg"), "the only copy");
}

TEST(ShellCopy, AFailedCopyLeavesTheOldTarget) {
  TempFolder t;
  ASSERT_TRUE(WriteFileBytes(t / "old.cfg", "old"));
  SetFileAttributesA((t / "old.cfg").c_str(), FILE_ATTRIBUTE_READONLY);
  std::string source = t / "missing.cfg";
  EXPECT_NE(ShellCopy(source, t / "old.cfg", true), 0);
  EXPECT_EQ(ReadFileBytes(t / "old.cfg"), "old");
  EXPECT_EQ(Attrs(t / "old.cfg") & 7, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

TEST(ShellCopy, ListsPatternsAndNewTargets) {
  TempFolder t;
  ASSERT_TRUE(WriteFileBytes(t / "a.bgl", "A"));
  ASSERT_TRUE(WriteFileBytes(t / "b.bgl", "B"));
  ASSERT_TRUE(CreateDirectoryA((t / "sub").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((t / "out").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(t / "out\\b.bgl", "old B"));

  std::string pattern = t / "*.bgl";  // a pattern copies files only, never the folder "sub"
  EXPECT_EQ(ShellCopy(pattern, t / "out", true), 0);
  EXPECT_EQ(ReadFileBytes(t / "out\\a.bgl"), "A");
  EXPECT_EQ(ReadFileBytes(t / "out\\b.bgl"), "B");
  EXPECT_FALSE(Exists(t / "out\\sub"));

  // A prepared list copies each source to its own target.
  std::string list = t / "a.bgl" + N1 + t / "b.bgl" + N2;
  EXPECT_EQ(ShellCopy(list, t / "x.bgl" + N1 + t / "y.bgl", false), 0);
  EXPECT_EQ(ReadFileBytes(t / "x.bgl"), "A");
  EXPECT_EQ(ReadFileBytes(t / "y.bgl"), "B");

  std::string single = t / "a.bgl";
  EXPECT_EQ(ShellCopy(single, t / "fresh.bgl", false), 0);
  EXPECT_EQ(ReadFileBytes(t / "fresh.bgl"), "A");
}

TEST(ShellRenameMoveDelete, WorkOnRealFiles) {
  TempFolder t;
  ASSERT_TRUE(WriteFileBytes(t / "a.txt", "A"));
  std::string source = t / "a.txt";
  EXPECT_EQ(ShellRename(source, t / "b.txt"), 0);
  EXPECT_EQ(source, t / "a.txt" + N2);
  EXPECT_FALSE(Exists(t / "a.txt"));
  EXPECT_EQ(ReadFileBytes(t / "b.txt"), "A");

  ASSERT_TRUE(CreateDirectoryA((t / "dest").c_str(), nullptr));
  source = t / "b.txt";
  EXPECT_EQ(ShellMove(source, t / "dest"), 0);
  EXPECT_EQ(ReadFileBytes(t / "dest\\b.txt"), "A");
  EXPECT_FALSE(Exists(t / "b.txt"));

  source = t / "dest\\b.txt";
  EXPECT_EQ(ShellDelete(source, false, false), 0);
  EXPECT_FALSE(Exists(t / "dest\\b.txt"));

  // To the recycle bin: gone from the folder. Wine puts it into the host's trash folder, so
  // only where the test run gave us a trash folder of our own.
  char trash[MAX_PATH] = {};
  if (GetEnvironmentVariableA("XDG_DATA_HOME", trash, MAX_PATH) == 0) return;
  ASSERT_TRUE(WriteFileBytes(t / "undo.txt", "U"));
  source = t / "undo.txt";
  EXPECT_EQ(ShellDelete(source, true, false), 0);
  EXPECT_FALSE(Exists(t / "undo.txt"));
}

}  // namespace
}  // namespace rgw
