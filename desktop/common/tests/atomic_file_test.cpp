// The atomic replace on real files in a temporary folder: the new content arrives with the old
// file's hidden, system and archive attributes, a read-only or locked file is refused and left
// as it was, and old temporary files of ours beside the target are cleared before a write.
#include "common/atomic_file.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace rgw {
namespace {

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

// Read-only, hidden, system. (Wine reports every file with the archive attribute, so that one
// is only checked where it must be set.)
constexpr DWORD kVisible = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

DWORD Attrs(const std::string& p) { return GetFileAttributesA(p.c_str()); }

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string n = d.cFileName;
    if (n != "." && n != "..") names.push_back(n);
  } while (FindNextFileA(h, &d));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

// Sets the file's last write time the given number of seconds into the past.
void Age(const std::string& path, int seconds) {
  HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
  t.QuadPart -= static_cast<ULONGLONG>(seconds) * 10'000'000;
  FILETIME then{t.LowPart, t.HighPart};
  EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &then));
  CloseHandle(h);
}

TEST(WriteFileAtomically, NewContentKeepsHiddenSystemAndArchive) {
  struct Case {
    const char* name;
    DWORD before;  // 0: no file yet
    DWORD after;
  } cases[] = {
      {"new file", 0, 0},
      {"plain", FILE_ATTRIBUTE_NORMAL, 0},
      {"archive", FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
      {"hidden", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
      {"system", FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_SYSTEM},
      {"hidden system archive", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder t;
    const std::string file = t / "user.cfg";
    if (c.before) {
      ASSERT_TRUE(WriteFileBytes(file, "old"));
      ASSERT_TRUE(SetFileAttributesA(file.c_str(), c.before));
    }
    WriteFailure failure;
    ASSERT_TRUE(WriteFileAtomically(file, "new content", failure)) << failure.code;
    EXPECT_EQ(ReadFileBytes(file), "new content");
    EXPECT_EQ(Attrs(file) & kVisible, c.after & kVisible);
    if (c.after & FILE_ATTRIBUTE_ARCHIVE) EXPECT_TRUE(Attrs(file) & FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(Names(t.path()), std::vector<std::string>{"user.cfg"});  // no temporary file stays
  }
}

TEST(WriteFileAtomically, ReadOnlyOrLockedFileIsRefusedAndLeftAsItWas) {
  TempFolder t;
  for (DWORD attrs : {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN}}) {
    SCOPED_TRACE(attrs);
    const std::string file = t / "readonly.cfg";
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(WriteFileBytes(file, "keep me"));
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), attrs));
    WriteFailure failure;
    EXPECT_FALSE(WriteFileAtomically(file, "lost", failure));
    EXPECT_EQ(failure.code, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(failure.step, WriteStep::Open);
    EXPECT_EQ(ReadFileBytes(file), "keep me");
    EXPECT_EQ(Attrs(file) & kVisible, attrs);
    DWORD code = 0;
    EXPECT_FALSE(WriteFileAtomically(file, "lost", &code));
    EXPECT_EQ(code, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  SetFileAttributesA((t / "readonly.cfg").c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA((t / "readonly.cfg").c_str());

  // Held open by another program without sharing: the replace cannot take its place.
  const std::string locked = t / "locked.cfg";
  ASSERT_TRUE(WriteFileBytes(locked, "in use"));
  HANDLE held = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  WriteFailure failure;
  EXPECT_FALSE(WriteFileAtomically(locked, "lost", failure));
  CloseHandle(held);
  EXPECT_EQ(failure.step, WriteStep::Open);
  EXPECT_NE(failure.code, 0u);
  EXPECT_EQ(ReadFileBytes(locked), "in use");
  EXPECT_EQ(Names(t.path()), std::vector<std::string>{"locked.cfg"});

  // A folder by the file's name is no file to replace.
  ASSERT_TRUE(CreateDirectoryA((t / "folder.cfg").c_str(), nullptr));
  EXPECT_FALSE(WriteFileAtomically(t / "folder.cfg", "x", failure));
  EXPECT_EQ(failure.step, WriteStep::Open);
}

// A run killed between writing its temporary file and moving it into place leaves the file
// behind; the next write in that folder clears ours once they are a minute old, and nothing else.
TEST(WriteFileAtomically, OldTemporaryFilesOfOursAreClearedBeforeTheWrite) {
  TempFolder t;
  struct Leftover {
    const char* name;
    int ageSeconds;
    bool cleared;
  } leftovers[] = {
      {"rgw1A2B.tmp", 120, true},   {"RGWFFFF.TMP", 3600, true}, {"rgw7.tmp", 61 + 5, true},
      {"rgw12.tmp", 5, false},      // young: may belong to a replace under way elsewhere
      {"rgwxyz.tmp", 3600, false},  // not a number of GetTempFileName's
      {"rgw123456.tmp", 3600, false}, {"other.tmp", 3600, false}, {"rgw1A2B.txt", 3600, false},
  };
  for (const Leftover& l : leftovers) {
    ASSERT_TRUE(WriteFileBytes(t / l.name, "partial"));
    Age(t / l.name, l.ageSeconds);
  }
  ASSERT_TRUE(CreateDirectoryA((t / "rgwABCD.tmp").c_str(), nullptr));  // a folder is never ours
  ASSERT_TRUE(SetFileAttributesA((t / "rgw1A2B.tmp").c_str(), FILE_ATTRIBUTE_HIDDEN));

  ASSERT_TRUE(WriteFileAtomically(t / "user.cfg", "data"));
  std::vector<std::string> want{"rgwABCD.tmp", "user.cfg"};
  for (const Leftover& l : leftovers)
    if (!l.cleared) want.push_back(l.name);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Names(t.path()), want);
  EXPECT_EQ(RemoveLeftoverTempFiles(t.path()), 0);
}

}  // namespace
}  // namespace rgw
