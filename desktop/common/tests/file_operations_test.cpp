// File tests, attribute resets, deletes and tree removal on real files in a temporary folder,
// with hidden, system and read-only files.
#include "common/file_operations.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "folder_links.h"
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

// A folder outside the tree with something in it, and one that is empty (a removal that
// followed a link into it could take the empty folder itself away).
struct Outside {
  explicit Outside(const TempFolder& t) : full(t / "outside"), empty(t / "outside-empty") {
    CreateDirectoryA(full.c_str(), nullptr);
    CreateDirectoryA((full + "\\deeper").c_str(), nullptr);
    MakeFile(full + "\\precious.txt", FILE_ATTRIBUTE_READONLY);
    MakeFile(full + "\\deeper\\more.txt");
    CreateDirectoryA(empty.c_str(), nullptr);
  }
  bool Whole() const {
    return Exists(full + "\\precious.txt") && (Attrs(full + "\\precious.txt") & FILE_ATTRIBUTE_READONLY) &&
           Exists(full + "\\deeper\\more.txt") && Exists(empty);
  }
  std::string full, empty;
};

// A link at the first, second or third level below the tree's top, and the top itself as a
// link: the link's target is whole afterwards. Where the system lets a program remove the
// link itself (Windows) the tree goes; where it only ever reaches the target (Wine's host
// links), the removal stops there with false and the tree stays.
TEST(RemoveTree, NeverFollowsALinkAtAnyLevel) {
  for (const char* below : {"", "a", "a\\b"}) {
    for (bool toEmpty : {false, true}) {
      for (bool whole : {false, true}) {
        SCOPED_TRACE(std::string("below \"") + below + "\" to " + (toEmpty ? "empty" : "full") +
                     (whole ? " whole" : ""));
        TempFolder t;
        Outside outside(t);
        const std::string root = t / "tree";
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        std::string at = root;
        if (*below) {
          for (const char* part : {"a", "b"}) {
            at += std::string("\\") + part;
            ASSERT_TRUE(CreateDirectoryA(at.c_str(), nullptr));
            MakeFile(at + "\\file.txt");
            if (std::string(below) == "a") break;
          }
        }
        MakeFile(root + "\\top.txt");
        const std::string link = at + "\\linked";
        if (!test::MakeFolderLink(link, toEmpty ? outside.empty : outside.full))
          GTEST_SKIP() << "this system makes no folder links";
        const bool removed = whole ? RemoveWholeTree(root) : RemoveTree(root);
        EXPECT_TRUE(outside.Whole());
        EXPECT_EQ(removed, !Exists(link));
        EXPECT_EQ(removed, !Exists(root));
        test::RemoveFolderLink(link);
      }
    }
  }
  TempFolder t;
  Outside outside(t);
  const std::string link = t / "toplink";
  ASSERT_TRUE(test::MakeFolderLink(link, outside.full));
  const bool removed = RemoveTree(link);
  EXPECT_TRUE(outside.Whole());
  EXPECT_EQ(removed, !Exists(link));
  test::RemoveFolderLink(link);
}

TEST(RemoveLink, TakesOnlyTheLinkAndRefusesEverythingElse) {
  TempFolder t;
  Outside outside(t);
  const std::string link = t / "link";
  if (!test::MakeFolderLink(link, outside.empty)) GTEST_SKIP() << "this system makes no folder links";
  const bool removed = RemoveLink(link);
  EXPECT_TRUE(outside.Whole());  // the empty target is still there
  EXPECT_EQ(removed, !Exists(link));
  test::RemoveFolderLink(link);
  // A plain folder or file is no link; a missing path neither.
  EXPECT_FALSE(RemoveLink(outside.full));
  EXPECT_FALSE(RemoveLink(outside.full + "\\precious.txt"));
  EXPECT_FALSE(RemoveLink(t / "missing"));
  EXPECT_TRUE(outside.Whole());
}

// The whole-tree removal also takes sub-folders with the system attribute (which the plain
// removal does not list) and read-only folders.
TEST(RemoveTree, SystemAndReadOnlyFoldersOnlyGoWithTheWholeTree) {
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole);
    TempFolder t;
    const std::string root = t / "tree";
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "\\custom").c_str(), nullptr));
    MakeFile(root + "\\custom\\desktop.ini", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ASSERT_TRUE(SetFileAttributesA((root + "\\custom").c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CreateDirectoryA((root + "\\ro").c_str(), nullptr));
    ASSERT_TRUE(SetFileAttributesA((root + "\\ro").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(whole ? RemoveWholeTree(root) : RemoveTree(root), whole);
    EXPECT_EQ(Exists(root), !whole);
    EXPECT_EQ(Exists(root + "\\custom\\desktop.ini"), !whole);
  }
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
