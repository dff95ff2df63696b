// File tests, attribute resets, deletes and tree removal on real files in a temporary folder,
// with hidden, system and read-only files.
#include "common/file_operations.h"

#include <windows.h>
#include <winioctl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "temp_folder.h"

namespace rgw {
namespace {

using test::TempFolder;
using test::WriteFileBytes;

// Runs the functions of common/file_operations.h on real files in a fresh TempFolder for each
// test, and checks both the returned value and what is left on the disk. MakeFile builds a file
// with chosen attributes, Attrs reads them back, and Exists turns that reading into a yes or no.
// Where a delete has to fail, the test holds one file open with no sharing, calls the function,
// and closes the handle before it looks at the result. MakeJunction builds the one link that
// RemoveTree must not follow.
DWORD Attrs(const std::string& p) { return GetFileAttributesA(p.c_str()); }
// Also true for folders, so the tree tests use it on both kinds; FileExists differs there and
// answers false for a folder.
bool Exists(const std::string& p) { return Attrs(p) != INVALID_FILE_ATTRIBUTES; }

// The mask 7 keeps read-only (1), hidden (2) and system (4), so other bits such as archive cannot
// upset the comparison; read-only plus hidden must read back as 3. A failed assertion leaves only
// this helper, and the calling test goes on.
void MakeFile(const std::string& p, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  ASSERT_TRUE(WriteFileBytes(p, "x"));
  // The attributes come after the content, because a file that is already read-only cannot be
  // opened for writing.
  ASSERT_TRUE(SetFileAttributesA(p.c_str(), attributes));
  ASSERT_EQ(Attrs(p) & 7, attributes & 7) << p;
}

TEST(FileExists, SeesEveryKindOfFileButNoFolder) {
  TempFolder t;
  MakeFile(t / "plain.txt");
  MakeFile(t / "ro.txt", FILE_ATTRIBUTE_READONLY);
  MakeFile(t / "hidden.txt", FILE_ATTRIBUTE_HIDDEN);
  MakeFile(t / "system.txt", FILE_ATTRIBUTE_SYSTEM);
  ASSERT_TRUE(CreateDirectoryA((t / "folder").c_str(), nullptr));
  // The name may be a pattern: s?stem.* has to find system.txt although that file carries the
  // system bit, while *.dat matches nothing and gives false.
  struct Case { const char* name; bool expected; } cases[] = {
      {"plain.txt", true}, {"ro.txt", true}, {"hidden.txt", true}, {"system.txt", true},
      {"missing.txt", false}, {"folder", false}, {"*.txt", true}, {"s?stem.*", true},
      {"*.dat", false}};
  for (const Case& c : cases) EXPECT_EQ(FileExists(t / c.name), c.expected) << c.name;
}

TEST(ClearAttributes, ResetsToNormalAndToleratesMissingFiles) {
  TempFolder t;
  MakeFile(t / "rhs.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_TRUE(ClearAttributes(t / "rhs.txt"));
  EXPECT_EQ(Attrs(t / "rhs.txt") & 7, 0u);
  MakeFile(t / "plain.txt");
  EXPECT_TRUE(ClearAttributes(t / "plain.txt"));
  EXPECT_TRUE(Exists(t / "plain.txt"));
  // A missing file counts as success here, while KillFile reports false for one.
  EXPECT_TRUE(ClearAttributes(t / "missing.txt"));
}

TEST(KillFile, ClearsOnlyWhatItIsAskedTo) {
  TempFolder t;
  const DWORD rh = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  MakeFile(t / "a.txt", rh);
  // The calls on a.txt build on each other: this one must leave both bits and the file in place,
  // the next takes away hidden only (3 becomes 1), and the third clears read-only and can delete.
  EXPECT_FALSE(KillFile(t / "a.txt", false, false));
  EXPECT_TRUE(Exists(t / "a.txt"));
  EXPECT_FALSE(KillFile(t / "a.txt", false, true));  // still read-only
  EXPECT_TRUE(Exists(t / "a.txt"));
  EXPECT_EQ(Attrs(t / "a.txt") & 7, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(KillFile(t / "a.txt", true, false));
  EXPECT_FALSE(Exists(t / "a.txt"));
  MakeFile(t / "s.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(KillFile(t / "s.txt", true, true));  // the system bit does not stop a delete
  EXPECT_FALSE(Exists(t / "s.txt"));
  EXPECT_FALSE(KillFile(t / "missing.txt", true, true));
  EXPECT_FALSE(KillFile(t / "missing.txt", false, false));
}

TEST(DeleteFiles, ByNameAndByPattern) {
  TempFolder t;
  MakeFile(t / "a.bgl", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  MakeFile(t / "b.bgl", FILE_ATTRIBUTE_SYSTEM);
  MakeFile(t / "keep.txt");
  // Windows refuses to delete a read-only file, so without clearing the call fails and a.bgl is
  // still there for the pattern below.
  EXPECT_FALSE(DeleteFiles(t / "a.bgl", false, false));
  EXPECT_TRUE(Exists(t / "a.bgl"));
  EXPECT_TRUE(DeleteFiles(t / "*.bgl", true, true));
  EXPECT_FALSE(Exists(t / "a.bgl"));
  EXPECT_FALSE(Exists(t / "b.bgl"));
  EXPECT_TRUE(Exists(t / "keep.txt"));
  EXPECT_TRUE(DeleteFiles(t / "*.bgl", true, true));  // nothing left to match
  TempFolder empty;
  // The entries "." and ".." fit this pattern even in an empty folder; they must not turn the
  // result into a failure.
  EXPECT_TRUE(DeleteFiles(empty / "*.*", true, true));
}

TEST(DeleteFiles, AFailedDeleteDoesNotStopTheOthers) {
  TempFolder t;
  MakeFile(t / "a.tmp");
  MakeFile(t / "b.tmp");
  MakeFile(t / "c.tmp");
  // Share mode 0 refuses every other open, including one for deleting, until the handle is closed.
  // The locked name lies between the other two, so in name order there is a file to delete on each
  // side of the failure.
  HANDLE lock = CreateFileA((t / "b.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFiles(t / "*.tmp", true, true));
  CloseHandle(lock);
  EXPECT_FALSE(Exists(t / "a.tmp"));
  EXPECT_TRUE(Exists(t / "b.tmp"));
  EXPECT_FALSE(Exists(t / "c.tmp"));
}

TEST(RemoveTree, RemovesNestedFoldersAndHiddenFiles) {
  TempFolder t;
  std::string root = t / "tree";
  ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
  // CreateDirectoryA makes one level at a time, so each parent has to be made before its child.
  ASSERT_TRUE(CreateDirectoryA((root + "\\sub").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((root + "\\sub\\deeper").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((root + "\\hiddenfolder").c_str(), nullptr));
  SetFileAttributesA((root + "\\hiddenfolder").c_str(), FILE_ATTRIBUTE_HIDDEN);
  MakeFile(root + "\\top.txt", FILE_ATTRIBUTE_READONLY);
  MakeFile(root + "\\sub\\h.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  MakeFile(root + "\\sub\\deeper\\s.txt", FILE_ATTRIBUTE_SYSTEM);
  MakeFile(root + "\\hiddenfolder\\x.txt");
  EXPECT_TRUE(RemoveTree(root));
  EXPECT_FALSE(Exists(root));
  // Only the named root goes; the folder that holds it stays.
  EXPECT_TRUE(Exists(t.path()));
}

TEST(RemoveTree, ALockedFileStopsItWithThePartBeforeGone) {
  TempFolder t;
  std::string root = t / "tree";
  ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((root + "\\sub").c_str(), nullptr));
  MakeFile(root + "\\sub\\gone.txt");
  MakeFile(root + "\\locked.txt");
  HANDLE lock = CreateFileA((root + "\\locked.txt").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(RemoveTree(root));
  CloseHandle(lock);
  EXPECT_FALSE(Exists(root + "\\sub"));  // sub-folders go first
  EXPECT_TRUE(Exists(root + "\\locked.txt"));
  // Unlike a pattern without matches in DeleteFiles, a missing root is reported as false.
  EXPECT_FALSE(RemoveTree(t / "missing"));
}

// Makes the empty folder link a junction to target; false where the file system cannot.
bool MakeJunction(const std::string& link, const std::string& target) {
  // Laid out as Windows expects mount point data: an 8-byte header (tag, length, reserved), four
  // WORDs that place the two names, then the names. Zero filling supplies both terminating NULs,
  // the substitute offset 0 and the empty print name. The substitute name and two NULs must fit in
  // names.
  struct MountPointBuffer {
    DWORD tag;
    WORD dataLength, reserved;
    WORD substituteOffset, substituteLength, printOffset, printLength;
    WCHAR names[MAX_PATH * 2];
  } buffer{};
  // The substitute name is a path of the NT object manager, which needs this prefix before the
  // drive letter.
  std::wstring substitute = L"\\??\\";
  // Widens byte by byte without a code page, so it suits plain ASCII paths; the unsigned cast
  // keeps a byte such as 0xE4 from becoming 0xFFE4.
  for (char c : target) substitute += static_cast<wchar_t>(static_cast<unsigned char>(c));
  const WORD bytes = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
  buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
  buffer.substituteLength = bytes;
  buffer.printOffset = static_cast<WORD>(bytes + sizeof(WCHAR));
  std::copy(substitute.begin(), substitute.end(), buffer.names);
  // The 8 covers the four WORDs, and two NULs are added. A target of 4 characters gives a
  // substitute of 8, so bytes is 16, printOffset 18 and dataLength 28; the call below passes 36,
  // header included.
  buffer.dataLength = static_cast<WORD>(8 + bytes + 2 * sizeof(WCHAR));
  // Backup semantics are required to open a folder at all, and the reparse flag opens the link
  // itself instead of its target.
  HANDLE h = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD got = 0;
  BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &buffer, 8 + buffer.dataLength, nullptr,
                            0, &got, nullptr);
  CloseHandle(h);
  DWORD attrs = Attrs(link);
  return ok && attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST(RemoveTree, TakesAwayAJunctionButNotWhatItPointsTo) {
  TempFolder t;
  std::string outside = t / "outside";
  std::string root = t / "tree";
  ASSERT_TRUE(CreateDirectoryA(outside.c_str(), nullptr));
  MakeFile(outside + "\\precious.txt");
  ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
  std::string link = root + "\\link";
  ASSERT_TRUE(CreateDirectoryA(link.c_str(), nullptr));
  if (!MakeJunction(link, outside))
    GTEST_SKIP() << "this file system makes no junctions (Wine 8 refuses FSCTL_SET_REPARSE_POINT)";
  // A removal that went through the link would delete precious.txt, so that file's survival is the
  // real check.
  EXPECT_TRUE(RemoveTree(root));
  EXPECT_FALSE(Exists(root));
  EXPECT_TRUE(Exists(outside + "\\precious.txt"));
}

TEST(JoinExistingFiles, ListsTheFoundOnesAndReportsTheRest) {
  TempFolder t;
  MakeFile(t / "a.txt");
  MakeFile(t / "c.txt", FILE_ATTRIBUTE_HIDDEN);
  std::vector<std::string> missing;
  std::string list = JoinExistingFiles({t / "a.txt", t / "b.txt", t / "c.txt"}, &missing);
  // The NULs are built by count because a literal "\0" would be taken as an empty text. One NUL
  // ends a.txt; two follow c.txt, its own and the list's.
  EXPECT_EQ(list, t / "a.txt" + std::string(1, '\0') + t / "c.txt" + std::string(2, '\0'));
  EXPECT_EQ(missing, std::vector<std::string>{t / "b.txt"});
  // An empty list is still terminated, by a single NUL, and the list of missing files may be left
  // out.
  EXPECT_EQ(JoinExistingFiles({}), std::string(1, '\0'));
}

}  // namespace
}  // namespace rgw
