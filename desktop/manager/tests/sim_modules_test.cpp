// Module copies by product version into a temporary simulator folder, for both simulators:
// what is copied, what is left, the folders made, the results and the boxes shown.
#include "manager/sim_modules.h"

#include <gtest/gtest.h>

#include "common/file_version.h"
#include "install_fixture.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

TEST(VersionParts, ParseAndCompare) {
  // A part that is absent or not a number counts as 0 without spoiling those after it: "3.x.7.9"
  // gives 3, 0, 7, 9. A fifth part is dropped, and a value too large for 32 bits is held at the
  // highest one.
  struct Parse { const char* text; VersionQuad v; } parses[] = {
      {"10.0.61637.0", {{10, 0, 61637, 0}}},
      {"2.1", {{2, 1, 0, 0}}},
      {"", {{0, 0, 0, 0}}},
      {"3.x.7.9", {{3, 0, 7, 9}}},
      {"1.2.3.4.5", {{1, 2, 3, 4}}},
      {"99999999999.1", {{0xFFFFFFFFu, 1, 0, 0}}}};
  for (const Parse& p : parses) EXPECT_EQ(ParseVersionText(p.text), p.v) << p.text;

  struct Cmp { VersionQuad a, b; bool newer; } cmps[] = {
      {{{2, 0, 0, 0}}, {{1, 9, 9, 9}}, true},
      {{{1, 9, 9, 9}}, {{2, 0, 0, 0}}, false},
      {{{1, 2, 3, 5}}, {{1, 2, 3, 4}}, true},
      {{{1, 2, 4, 0}}, {{1, 2, 3, 9}}, true},
      {{{1, 2, 3, 4}}, {{1, 2, 3, 4}}, false},
      {{{0, 0, 0, 1}}, {{0, 0, 0, 0}}, true}};
  for (const Cmp& c : cmps) EXPECT_EQ(IsVersionNewer(c.a, c.b), c.newer);
  EXPECT_EQ(GetVersionParts(VersionFixture(Ver::Low)), (VersionQuad{{10, 0, 61637, 0}}));
  // A file that does not exist reads as all zeros, lower than any real version, so a missing
  // target needs no case of its own.
  EXPECT_EQ(GetVersionParts("C:\\no\\such.dll"), VersionQuad{});
}

TEST(CopyIfNewer, CopiesOnlyAHigherProductVersion) {
  struct Case {
    const char* name;
    Ver source;  // None with missing: no source file at all
    bool sourceMissing;
    Ver target;
    bool targetMissing;
    int result;
    const char* after;  // version text of the target afterwards ("" = still missing)
    bool hint;
  } cases[] = {
      {"newer over missing", Ver::High, false, Ver::None, true, 0, kHighText, true},
      {"newer over older", Ver::High, false, Ver::Low, false, 0, kHighText, true},
      {"same version", Ver::Low, false, Ver::Low, false, 0, kLowText, false},
      {"older source", Ver::Low, false, Ver::High, false, 0, kHighText, false},
      {"source without version", Ver::None, false, Ver::None, true, 0, "", false},
      {"no source", Ver::None, true, Ver::Low, false, -1, kLowText, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folders, since a target left by the case before would change the
    // comparison.
    InstallFolder f(kFSTypeFS2004);
    const std::string src = f.Source("NeskChor.DLL"), dst = f.Fs("MODULES\\NeskChor.DLL");
    if (!c.sourceMissing) {
      ASSERT_TRUE(PutModule(src, c.source));
    }
    if (!c.targetMissing) {
      ASSERT_TRUE(PutModule(dst, c.target));
    }
    // The hint callback is empty here because CopyIfNewer only sets ShowHint, which the test reads
    // directly. The last argument replaces the user's roaming folder with one of the fixture's.
    NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
    EXPECT_EQ(m.CopyIfNewer(src, dst, true), c.result);
    EXPECT_EQ(Exists(dst), *c.after != '\0');
    if (*c.after) {
      EXPECT_EQ(GetFileVersionText(dst), c.after);
    }
    EXPECT_EQ(m.ShowHint, c.hint);
    // Even the missing source shows no box at this level; InstallSimModules is the one that
    // reports it.
    EXPECT_TRUE(f.dialogs.shown.empty());
  }
}

TEST(InstallSimModules, Fs2004CreatesTheMakersFoldersAndCopiesNewerModules) {
  InstallFolder f(kFSTypeFS2004);
  ASSERT_TRUE(PutModule(f.Source("NeskCore2004.DLL"), Ver::High));
  ASSERT_TRUE(PutModule(f.Source("NeskChor.DLL"), Ver::Low));
  ASSERT_TRUE(PutModule(f.Source("NeskNet.DLL"), Ver::High));
  ASSERT_TRUE(PutModule(f.Fs("MODULES\\NeskChor.DLL"), Ver::High));  // installed is newer
  NeskoraModules m(f.values, f.dialogs, [&] { ++f.hints; }, [&] { return f.Roaming(); });
  EXPECT_EQ(m.InstallSimModules(), 0);
  EXPECT_TRUE(IsFolder(f.Fs("Neskora\\BIN")));
  EXPECT_EQ(GetFileVersionText(f.Fs("MODULES\\NeskCore2004.DLL")), kHighText);
  EXPECT_EQ(GetFileVersionText(f.Fs("MODULES\\NeskChor.DLL")), kHighText);
  EXPECT_EQ(GetFileVersionText(f.Fs("Neskora\\BIN\\NeskNet.DLL")), kHighText);
  // Modules were copied, yet the callback was not run: for FS2004 the hint is not shown.
  EXPECT_EQ(f.hints, 0);
  EXPECT_TRUE(f.dialogs.shown.empty());
  EXPECT_FALSE(Exists(f.FsxFolder() + "\\DLL.XML"));  // FSX's files are not touched
}

TEST(InstallSimModules, MissingSourceStopsAtOnceAndNamesTheFile) {
  InstallFolder f(kFSTypeFS2004);
  ASSERT_TRUE(PutModule(f.Source("NeskCore2004.DLL"), Ver::High));
  // This source is present on purpose, so the missing Neskora folder below can only come from the
  // stop at NeskChor.DLL and not from a second missing file.
  ASSERT_TRUE(PutModule(f.Source("NeskNet.DLL"), Ver::High));
  NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
  EXPECT_EQ(m.InstallSimModules(), -1);
  EXPECT_TRUE(Exists(f.Fs("MODULES\\NeskCore2004.DLL")));
  EXPECT_FALSE(Exists(f.Fs("Neskora")));  // later steps did not run
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_NE(f.dialogs.shown[0].text.find(f.Source("NeskChor.DLL")), std::string::npos);
  EXPECT_EQ(f.dialogs.shown[0].title, "Neskora Check");
}

TEST(InstallSimModules, Fs2004FolderThatCannotBeMadeFails) {
  InstallFolder f(kFSTypeFS2004);
  for (const char* n : {"NeskCore2004.DLL", "NeskChor.DLL", "NeskNet.DLL"})
    ASSERT_TRUE(PutModule(f.Source(n), Ver::High));
  // Windows does not allow a folder under a name that a file already has, so making the folder
  // fails without any change of access rights.
  ASSERT_TRUE(WriteFileBytes(f.Fs("Neskora"), "a file where the folder belongs"));
  NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
  EXPECT_EQ(m.InstallSimModules(), -20);
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  // rfind with position 0 matches only at the start, which leaves the rest of the message open.
  EXPECT_EQ(f.dialogs.shown[0].text.rfind("FS9: Error while creating Neskora Subdirectories:\n", 0), 0u);
  EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Error);
}

TEST(InstallSimModules, ACopyTheShellRefusesIsReportedAndTheInstallationGoesOn) {
  InstallFolder f(kFSTypeFS2004);
  for (const char* n : {"NeskCore2004.DLL", "NeskChor.DLL", "NeskNet.DLL"})
    ASSERT_TRUE(PutModule(f.Source(n), Ver::High));
  const std::string held = f.Fs("MODULES\\NeskChor.DLL");
  ASSERT_TRUE(PutModule(held, Ver::Low));
  // The running simulator holds its module open without sharing.
  HANDLE h = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
  // Unlike a missing source, which gives -1 and stops, a refused copy is noted in FailedCopies and
  // the next module is still handled. The result is kept in a variable because the handle must be
  // closed before the version of the held file can be read.
  const std::int16_t result = m.InstallSimModules();
  CloseHandle(h);
  EXPECT_EQ(result, 0);  // the last copy worked: the start-up goes on
  EXPECT_EQ(GetFileVersionText(held), kLowText);
  EXPECT_EQ(GetFileVersionText(f.Fs("Neskora\\BIN\\NeskNet.DLL")), kHighText);
  ASSERT_EQ(m.FailedCopies.size(), 1u);
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Warning);
  EXPECT_NE(f.dialogs.shown[0].text.find(held), std::string::npos);
}

// The order matters to the test below: the first module belongs in Neskora itself, the other seven
// in Neskora\bin, and the loop there counts to a fixed 8. A module added here needs that bound
// raised too.
const char* kFsxModules[] = {"NeskCoreX.dll",  "NeskChorX.dll", "NeskChorX_AP.dll",
                             "NeskNET.dll",    "NeskNET_AP.dll", "NSCX_SP2.dll",
                             "NSCX_AP.dll",    "Strell.dll"};

TEST(InstallSimModules, FsxRegistersTheLoaderCopiesAndShowsTheHintOnce) {
  InstallFolder f(kFSTypeFSX);
  for (const char* n : kFsxModules) ASSERT_TRUE(PutModule(f.Source(n), Ver::High));
  // The [Trusted] section holds one entry for the loader. It is to be removed while the sections
  // around it stay as they are, which the comparison of the whole file checks further down.
  ASSERT_TRUE(WriteFileBytes(f.FsxFolder() + "\\FSX.CFG",
                             "[Main]\r\nUser Objects=x\r\n[Trusted]\r\n"
                             "C:\\FS\\Neskora\\NeskCoreX.dll.abc=0\r\n[Display]\r\nA=1\r\n"));
  CreateDirectoryA(f.Fs("Neskora").c_str(), nullptr);
  CreateDirectoryA(f.Fs("Neskora\\Link").c_str(), nullptr);
  ASSERT_TRUE(WriteFileBytes(f.Fs("Neskora\\Link\\NkChorX.link"), "old"));
  // DeleteFileA refuses a read-only file, so the old link goes away only if the attribute is
  // cleared first.
  SetFileAttributesA(f.Fs("Neskora\\Link\\NkChorX.link").c_str(), FILE_ATTRIBUTE_READONLY);
  NeskoraModules m(f.values, f.dialogs, [&] { ++f.hints; }, [&] { return f.Roaming(); });
  EXPECT_EQ(m.InstallSimModules(), 0);
  EXPECT_EQ(GetFileVersionText(f.Fs("Neskora\\NeskCoreX.dll")), kHighText);
  for (int i = 1; i < 8; ++i)
    EXPECT_EQ(GetFileVersionText(f.Fs(std::string("Neskora\\bin\\") + kFsxModules[i])), kHighText)
        << kFsxModules[i];
  EXPECT_TRUE(IsFolder(f.Fs("Neskora\\K_AP")));
  EXPECT_FALSE(Exists(f.Fs("Neskora\\Link\\NkChorX.link")));
  EXPECT_TRUE(Exists(f.FsxFolder() + "\\DLL.XML"));
  EXPECT_TRUE(f.Backups("DLL-XML-").empty());  // a new launch list needs no backup
  EXPECT_EQ(f.Backups("FSX-CFG-").size(), 1u);
  EXPECT_EQ(ReadFileBytes(f.FsxFolder() + "\\FSX.CFG"),
            "[Main]\r\nUser Objects=x\r\n[Trusted]\r\n[Display]\r\nA=1\r\n");
  // Eight modules were copied, but the hint comes once for the whole installation and not once for
  // each copy.
  EXPECT_EQ(f.hints, 1);
  EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(InstallSimModules, FsxWithUpToDateModulesAndFilesShowsNoHint) {
  InstallFolder f(kFSTypeFSX);
  for (const char* n : kFsxModules) ASSERT_TRUE(PutModule(f.Source(n), Ver::Low));
  NeskoraModules first(f.values, f.dialogs, [&] { ++f.hints; }, [&] { return f.Roaming(); });
  ASSERT_TRUE(WriteFileBytes(f.FsxFolder() + "\\FSX.CFG", "[Trusted]\r\n"));
  // The first run has to succeed, or the second would have nothing up to date to find.
  ASSERT_EQ(first.InstallSimModules(), 0);
  ASSERT_EQ(f.hints, 1);
  const std::string xml = ReadFileBytes(f.FsxFolder() + "\\DLL.XML");
  // A new object carries over no ShowHint or other state, so the unchanged counter shows that the
  // files on disk alone decide.
  NeskoraModules second(f.values, f.dialogs, [&] { ++f.hints; }, [&] { return f.Roaming(); });
  EXPECT_EQ(second.InstallSimModules(), 0);
  EXPECT_EQ(f.hints, 1);
  EXPECT_EQ(ReadFileBytes(f.FsxFolder() + "\\DLL.XML"), xml);
}

TEST(InstallSimModules, FsxStopsBeforeAnyCopyWhenTheLaunchListFails) {
  // A null dllXml means that no launch list is written. Both cases end in -10, so only the start
  // of the box text tells them apart.
  struct Case { const char* name; bool fsxFolder; const char* dllXml; const char* boxStart; } cases[] = {
      {"no FSX folder", false, nullptr, "FSX: RGW can not find FSX related Path: "},
      {"no document end", true, "<?xml version=\"1.0\"?>\r\n<SimBase.Document>\r\n",
       "FSX: RGW get Error while check/modify DLL.XML, contact Support:\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallFolder f(kFSTypeFSX);
    for (const char* n : kFsxModules) ASSERT_TRUE(PutModule(f.Source(n), Ver::High));
    // RemoveDirectoryA removes only an empty folder, so this has to happen before anything is
    // written into it.
    if (!c.fsxFolder) RemoveDirectoryA(f.FsxFolder().c_str());
    if (c.dllXml) {
      ASSERT_TRUE(WriteFileBytes(f.FsxFolder() + "\\DLL.XML", c.dllXml));
    }
    NeskoraModules m(f.values, f.dialogs, [&] { ++f.hints; }, [&] { return f.Roaming(); });
    EXPECT_EQ(m.InstallSimModules(), -10);
    // The launch list is handled before the first folder is made, so a failure there leaves the
    // simulator folder as it was.
    EXPECT_FALSE(Exists(f.Fs("Neskora")));
    if (c.dllXml) {
      // A list without its closing tag has no place for a new entry and must stay byte for byte
      // what the user had.
      EXPECT_EQ(ReadFileBytes(f.FsxFolder() + "\\DLL.XML"), c.dllXml);
    }
    EXPECT_EQ(f.hints, 0);
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text.rfind(c.boxStart, 0), 0u) << f.dialogs.shown[0].text;
    EXPECT_EQ(f.dialogs.shown[0].title, "Neskora Check");
  }
}

}  // namespace
}  // namespace rgw::manager::test
