// The loader's entry in DLL.XML and the trusted lines of FSX.CFG, on real files in a
// temporary roaming folder: which files are left alone, which are rewritten and how, which
// get a backup, and the boxes of the failures.
#include <windows.h>

#include <gtest/gtest.h>

#include "install_fixture.h"
#include "manager/sim_modules.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

// Test texts are written with bare "\n" and get the files' line ends here. The input must hold no
// "\r\n" yet, because "\r\n" would come out as "\r\r\n".
std::string CrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// This and the next three texts are the tab-indented form expected after a rewrite. They are plain
// pointers, so two of them cannot be added directly: one operand of each sum has to be a
// std::string.
const char* kHead =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\n";
// The same add-on as in kOtherLoose, as it looks once the check has re-indented the list.
const char* kOther =
    "\t<Launch.Addon>\n\t\t<Name>Other</Name>\n\t\t<Disabled>False</Disabled>\n"
    "\t\t<Path>Other\\other.dll</Path>\n\t</Launch.Addon>\n";
// The entry the check writes itself. Its ManualLoad line is absent from Loader(), so a comparison
// shows whether an entry was kept or made anew.
const char* kEntry =
    "\t<Launch.Addon>\n\t\t<Name>Neskora Core</Name>\n\t\t<Disabled>False</Disabled>\n"
    "\t\t<ManualLoad>False</ManualLoad>\n\t\t<Path>Neskora\\NeskCoreX.dll</Path>\n"
    "\t</Launch.Addon>\n";
const char* kEnd = "</SimBase.Document>\n";

// An existing loader entry for the inputs. disabledLine goes in verbatim, so it brings its own
// indentation and line end, and "" gives an entry without that line. The space indentation differs
// from the tabs of a rewrite, which makes an unwanted rewrite visible.
std::string Loader(const std::string& disabledLine, const std::string& path) {
  return "  <Launch.Addon>\n    <Name>Neskora Core</Name>\n" + disabledLine +
         "    <Path>" + path + "</Path>\n  </Launch.Addon>\n";
}
// Unevenly indented on purpose, to show that a rewrite normalises other add-ons' entries too.
// Being a std::string, it can be added straight to kHead.
const std::string kOtherLoose =
    "  <Launch.Addon>\n  <Name>Other</Name>\n  <Disabled>False</Disabled>\n"
    "<Path>Other\\other.dll</Path>\n  </Launch.Addon>\n";

// The folder exists but holds no DLL.XML. The thirteen lines are 2 of the head, 4 general ones, 6
// of the entry and the end line.
TEST(CheckDllXml, NewFileIsTheThirteenLineListWithoutBackup) {
  InstallFolder f(kFSTypeFSX);
  NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
  EXPECT_EQ(m.CheckDllXml(), 0);
  EXPECT_EQ(ReadFileBytes(f.FsxFolder() + "\\DLL.XML"),
            CrLf(std::string(kHead) +
                 "\t<Descr>Launch</Descr>\n\t<Filename>dll.xml</Filename>\n"
                 "\t<Disabled>False</Disabled>\n\t<Launch.ManualLoad>False</Launch.ManualLoad>\n" +
                 kEntry + kEnd));
  // The hint is asked for although there is no backup: the launch list changed, but there was no
  // earlier file to copy.
  EXPECT_TRUE(m.ShowHint);
  EXPECT_TRUE(f.Backups("DLL-XML-").empty());
}

// Each input is either accepted byte for byte or rewritten. In a repair, every unfit loader entry
// is dropped and a single new one goes after the other add-ons, just before the end line; two
// entries around another add-on thus become kOther followed by kEntry. Paths are compared without
// regard to case, and a path below FSPath counts as right, like the relative one.
TEST(CheckDllXml, LeavesARightFileAndRepairsEveryOtherForm) {
  const std::string disabledFalse = "    <Disabled>False</Disabled>\n";
  struct Case {
    const char* name;
    std::string input;
    std::string output;  // "" = the file stays as it was
    // Not the same as "rewritten": stray text after the end line is turned into a comment without
    // a backup, and the good entry keeps its content. The "--" in it becomes "- -", since XML
    // allows no double hyphen inside a comment.
    bool backup;
  } cases[] = {
      {"one entry, simulator path in upper case",
       kHead + Loader(disabledFalse, "FSPATH\\NESKORA\\NESKCOREX.DLL") + kOtherLoose + kEnd, "",
       false},
      {"one entry, relative path, comment after the end",
       kHead + kOtherLoose + Loader(disabledFalse, "neskora\\neskcorex.dll") + kEnd +
           "<!-- kept -->\n",
       "", false},
      {"two entries around another add-on",
       kHead + Loader(disabledFalse, "Neskora\\NeskCoreX.dll") + kOtherLoose +
           Loader("", "C:\\Old\\NESKCOREX.DLL") + kEnd,
       std::string(kHead) + kOther + kEntry + kEnd, true},
      {"a disabled entry",
       kHead + Loader("    <Disabled>True</Disabled>\n", "Neskora\\NeskCoreX.dll") + kOtherLoose +
           kEnd,
       std::string(kHead) + kOther + kEntry + kEnd, true},
      {"an entry without a Disabled line",
       kHead + kOtherLoose + Loader("", "Neskora\\NeskCoreX.dll") + kEnd,
       std::string(kHead) + kOther + kEntry + kEnd, true},
      {"an entry with another folder",
       kHead + Loader(disabledFalse, "D:\\Elsewhere\\Neskora\\NeskCoreX.dll") + kEnd,
       std::string(kHead) + kEntry + kEnd, true},
      {"no entry of the loader",
       kHead + kOtherLoose + kEnd, std::string(kHead) + kOther + kEntry + kEnd, true},
      {"tags run together on one line",
       "<?xml version=\"1.0\" encoding=\"Windows-1252\"?><SimBase.Document Type=\"Launch\" "
       "version=\"1,0\"><Launch.Addon><Name>Other</Name><Disabled>False</Disabled>"
       "<Path>Other\\other.dll</Path></Launch.Addon></SimBase.Document>",
       std::string(kHead) + kOther + kEntry + kEnd, true},
      {"stray text after the end",
       kHead + Loader(disabledFalse, "Neskora\\NeskCoreX.dll") + kEnd + "stray -- text\n",
       std::string(kHead) +
           "\t<Launch.Addon>\n\t\t<Name>Neskora Core</Name>\n\t\t<Disabled>False</Disabled>\n"
           "\t\t<Path>Neskora\\NeskCoreX.dll</Path>\n\t</Launch.Addon>\n" +
           kEnd + "<!--stray - - text-->\n",
       false}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallFolder f(kFSTypeFSX);
    // Lower case here against "FSPATH" in the first case, so that case passes only if the
    // comparison ignores case.
    f.values.FSPath = "fspath";
    const std::string path = f.FsxFolder() + "\\DLL.XML";
    const std::string before = CrLf(c.input);
    ASSERT_TRUE(WriteFileBytes(path, before));
    NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
    // The result is 0 both for an untouched and for a repaired file; only ShowHint and the bytes
    // on disk tell them apart.
    EXPECT_EQ(m.CheckDllXml(), 0);
    EXPECT_EQ(ReadFileBytes(path), c.output.empty() ? before : CrLf(c.output));
    EXPECT_EQ(m.ShowHint, !c.output.empty());
    const std::vector<std::string> backups = f.Backups("DLL-XML-");
    ASSERT_EQ(backups.size(), c.backup ? 1u : 0u);
    if (c.backup) {
      // The backup has to hold the bytes from before the repair, not the new list.
      EXPECT_EQ(ReadFileBytes(backups[0]), before);
    }
    EXPECT_TRUE(f.dialogs.shown.empty());
  }
}

// The file's bytes in an encoding, made with Windows' own conversion from UTF-8.
enum class Enc { Ansi, Utf8Mark, Utf16LE, Utf16BE };
// Ansi hands the bytes through without a mark, even when they are UTF-8 sequences. The two UTF-16
// forms are converted first and then split into bytes in the wanted order.
std::string Encoded(const std::string& utf8, Enc e) {
  if (e == Enc::Ansi) return utf8;
  if (e == Enc::Utf8Mark) return "\xEF\xBB\xBF" + utf8;
  // UTF-16 needs no more units than UTF-8 has bytes, so this size is enough. The extra unit keeps
  // the buffer non-empty for empty text, where the conversion returns 0 and only the mark remains.
  std::wstring w(utf8.size() + 1, L'\0');
  w.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), static_cast<int>(w.size()))));
  // Added before the split, so the mark takes the byte order of the text: FF FE for Utf16LE, FE FF
  // for Utf16BE.
  w.insert(w.begin(), L'\xFEFF');
  std::string bytes;
  for (wchar_t c : w) {
    // For example, U+65E5 has lo = E5 and hi = 65, stored as E5 65 in little-endian and 65 E5 in
    // big-endian order.
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    bytes += e == Enc::Utf16LE ? std::string{lo, hi} : std::string{hi, lo};
  }
  return bytes;
}

// A launch list with a byte-order mark or in UTF-16: the mark stays at the start, the root
// element at no indentation, the other add-ons' entries whole (a name outside the system's
// code page included), and the file keeps its encoding. A right file stays as it is.
TEST(CheckDllXml, KeepsTheFilesEncodingAndMark) {
  // The declaration says UTF-8 in all four encodings, and the expected output repeats it: the
  // check leaves that line alone whatever the bytes really are.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SimBase.Document Type=\"Launch\" version=\"1,0\">\n";
  const std::string other =  // "Other 日本" in UTF-8
      "  <Launch.Addon>\n  <Name>Other \xE6\x97\xA5\xE6\x9C\xAC</Name>\n  <Disabled>False</Disabled>\n"
      "<Path>Other\\other.dll</Path>\n  </Launch.Addon>\n";
  const std::string otherIndented =
      "\t<Launch.Addon>\n\t\t<Name>Other \xE6\x97\xA5\xE6\x9C\xAC</Name>\n\t\t<Disabled>False</Disabled>\n"
      "\t\t<Path>Other\\other.dll</Path>\n\t</Launch.Addon>\n";
  for (Enc e : {Enc::Ansi, Enc::Utf8Mark, Enc::Utf16LE, Enc::Utf16BE}) {
    SCOPED_TRACE(static_cast<int>(e));
    InstallFolder f(kFSTypeFSX);
    const std::string path = f.FsxFolder() + "\\DLL.XML";
    // Line ends are expanded before encoding, so that in UTF-16 the added "\r" becomes a full
    // two-byte unit as well.
    const std::string before = Encoded(CrLf(head + other + kEnd), e);
    ASSERT_TRUE(WriteFileBytes(path, before));
    NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
    EXPECT_EQ(m.CheckDllXml(), 0);
    const std::string after = ReadFileBytes(path);
    EXPECT_EQ(after, Encoded(CrLf(head + otherIndented + kEntry + kEnd), e));
    ASSERT_EQ(f.Backups("DLL-XML-").size(), 1u);
    EXPECT_EQ(ReadFileBytes(f.Backups("DLL-XML-")[0]), before);
    EXPECT_TRUE(f.dialogs.shown.empty());
    // Now right, it is left as it is.
    NeskoraModules again(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
    // A fresh object is used because ShowHint of the first one is already set by the repair; here
    // it must stay false.
    EXPECT_EQ(again.CheckDllXml(), 0);
    EXPECT_FALSE(again.ShowHint);
    EXPECT_EQ(ReadFileBytes(path), after);
  }
}

// A file that begins with the UTF-16 mark but is no UTF-16 text is refused with a box that
// names it, and left as it is.
TEST(CheckDllXml, BrokenUtf16IsRefusedWithItsName) {
  // The explicit lengths are needed because the text contains NULs, at which a plain literal would
  // end. The first has 6 bytes plus "x", 7 in all. The second holds the units 003C, D800 and 0053:
  // D800 needs a low surrogate after it, and "S" is none.
  const std::string broken[] = {std::string("\xFF\xFE<\0S\0", 6) + "x",         // an odd number of bytes
                                std::string("\xFF\xFE<\0\x00\xD8S\0", 8)};  // a lone surrogate
  for (const std::string& bytes : broken) {
    InstallFolder f(kFSTypeFSX);
    const std::string path = f.FsxFolder() + "\\DLL.XML";
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
    EXPECT_EQ(m.CheckDllXml(), -10);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text, "FSX: RGW can not read DLL.XML in User Appdata, contact Support:\n" + path +
                                           " begins with the mark of UTF-16 text, but is no valid UTF-16 text.");
    EXPECT_EQ(f.dialogs.shown[0].title, "Neskora Check");
  }
}

// Each failure gives -10 and one error box, and leaves the disk as it was. The last case has an
// entry without a Disabled line, so a repair is due; the backup comes before the write, and when
// it fails the old list must survive.
TEST(CheckDllXml, FailuresShowTheirBoxAndWriteNothing) {
  struct Case {
    const char* name;
    bool roaming, fsxFolder;
    // nullptr means that no file is made; the check must then not create one either, which reads
    // back as "<missing>".
    const char* input;
    bool blockBackup;
    const char* box;
  } cases[] = {
      {"no roaming folder", false, true, nullptr, false,
       "RGW can not get the Path to User Appdata (Roaming), contact Support"},
      {"no FSX folder", true, false, nullptr, false, "FSX: RGW can not find FSX related Path: "},
      {"end line is the first line", true, true, "</SimBase.Document>\r\n<a/>\r\n", false,
       "FSX: RGW get Error while check/modify DLL.XML, contact Support:\n"},
      {"backup cannot be written", true, true,
       "<SimBase.Document>\r\n<Launch.Addon>\r\n<Path>x\\NeskCoreX.dll</Path>\r\n"
       "</Launch.Addon>\r\n</SimBase.Document>\r\n",
       true, "FSX: RGW can not backup DLL.XML in User Appdata, contact Support:\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallFolder f(kFSTypeFSX);
    // RemoveDirectoryA removes only an empty folder, so this has to come before anything is
    // written there.
    if (!c.fsxFolder) RemoveDirectoryA(f.FsxFolder().c_str());
    const std::string path = f.FsxFolder() + "\\DLL.XML";
    if (c.input) {
      ASSERT_TRUE(WriteFileBytes(path, c.input));
    }
    if (c.blockBackup) {
      // Folders under every backup name of the next seconds: the copy cannot land as a file.
      SYSTEMTIME now;
      GetLocalTime(&now);
      FILETIME ft;
      SystemTimeToFileTime(&now, &ft);
      // The backup name depends on the time at which the check runs, so 30 consecutive seconds are
      // covered. A FILETIME counts 100 ns steps, which makes 10000000 one second. Going through
      // FILETIME also carries over minutes and days: 23:59:50 plus 15 s gives 00:00:05 of the next
      // day.
      for (int s = 0; s < 30; ++s) {
        ULARGE_INTEGER u{{ft.dwLowDateTime, ft.dwHighDateTime}};
        u.QuadPart += ULONGLONG(s) * 10000000ull;
        FILETIME t{u.LowPart, u.HighPart};
        SYSTEMTIME st;
        FileTimeToSystemTime(&t, &st);
        // Names come from the program's own DatedBackupName, so they follow its format.
        CreateDirectoryA(DatedBackupName(f.FsxFolder(), "DLL-XML-", st).c_str(), nullptr);
      }
    }
    // An empty string from the callback stands for a roaming folder that cannot be found.
    NeskoraModules m(f.values, f.dialogs, nullptr,
                     [&] { return c.roaming ? f.Roaming() : std::string(); });
    EXPECT_EQ(m.CheckDllXml(), -10);
    EXPECT_EQ(ReadFileBytes(path), c.input ? c.input : "<missing>");
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    // Only the start of the text is compared, as some boxes go on with more after it.
    EXPECT_EQ(f.dialogs.shown[0].text.rfind(c.box, 0), 0u) << f.dialogs.shown[0].text;
    EXPECT_EQ(f.dialogs.shown[0].title, "Neskora Check");
    EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Error);
  }
}

// In the first case just a1 (value 0) and a5 (no value) go. The values 1 and 2 count as trusted,
// another module's line stays despite its 0, and loader lines in [Main] and [Next] are not looked
// at. Section and module names match in any case, and kept lines retain their surrounding spaces.
TEST(CheckFsxCfgTrusted, RemovesOnlyUntrustedLoaderLinesOfTheTrustedSection) {
  struct Case {
    const char* name;
    const char* input;
    const char* output;  // nullptr = unchanged, no backup
  } cases[] = {
      {"untrusted line removed, trusted ones kept",
       "[Main]\r\nNeskCoreX.dll=0\r\n[TRUSTED]\r\nC:\\FS\\Neskora\\NeskCoreX.dll.a1=0\r\n"
       "C:\\FS\\Neskora\\NeskCoreX.dll.a2=1\r\n  c:\\fs\\neskora\\neskcorex.dll.a3=2  \r\n"
       "C:\\FS\\other.dll.a4=0\r\nC:\\FS\\Neskora\\NeskCoreX.dll.a5\r\n[Next]\r\nNeskCoreX.dll=0\r\n",
       "[Main]\r\nNeskCoreX.dll=0\r\n[TRUSTED]\r\n"
       "C:\\FS\\Neskora\\NeskCoreX.dll.a2=1\r\n  c:\\fs\\neskora\\neskcorex.dll.a3=2  \r\n"
       "C:\\FS\\other.dll.a4=0\r\n[Next]\r\nNeskCoreX.dll=0\r\n"},
      {"no trusted section", "[Main]\r\nNeskCoreX.dll=0\r\n", nullptr},
      {"only trusted loader lines", "[Trusted]\r\nX\\NeskCoreX.dll.b=1\r\n", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallFolder f(kFSTypeFSX);
    const std::string path = f.FsxFolder() + "\\FSX.CFG";
    ASSERT_TRUE(WriteFileBytes(path, c.input));
    NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
    EXPECT_EQ(m.CheckFsxCfgTrusted(), 0);
    EXPECT_EQ(ReadFileBytes(path), c.output ? c.output : c.input);
    // A file without a line to remove is not rewritten at all: no hint, no backup, the same bytes.
    EXPECT_EQ(m.ShowHint, c.output != nullptr);
    const std::vector<std::string> backups = f.Backups("FSX-CFG-");
    ASSERT_EQ(backups.size(), c.output ? 1u : 0u);
    if (c.output) {
      EXPECT_EQ(ReadFileBytes(backups[0]), c.input);
    }
    EXPECT_TRUE(f.dialogs.shown.empty());
  }
}

// FSX.CFG with a byte-order mark or in UTF-16 keeps it; a mark before a first-line
// [Trusted] does not hide the section.
TEST(CheckFsxCfgTrusted, KeepsTheFilesEncodingAndMark) {
  // The section header is the very first line, so the mark stands directly before its "[" and
  // would spoil a comparison that did not skip it.
  const std::string in = "[Trusted]\r\nC:\\FS\\Neskora\\NeskCoreX.dll.a1=0\r\nC:\\FS\\other.dll=0\r\n[Main]\r\n";
  const std::string out = "[Trusted]\r\nC:\\FS\\other.dll=0\r\n[Main]\r\n";
  for (Enc e : {Enc::Utf8Mark, Enc::Utf16LE, Enc::Utf16BE}) {
    SCOPED_TRACE(static_cast<int>(e));
    InstallFolder f(kFSTypeFSX);
    const std::string path = f.FsxFolder() + "\\FSX.CFG";
    ASSERT_TRUE(WriteFileBytes(path, Encoded(in, e)));
    NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
    EXPECT_EQ(m.CheckFsxCfgTrusted(), 0);
    EXPECT_EQ(ReadFileBytes(path), Encoded(out, e));
    EXPECT_TRUE(f.dialogs.shown.empty());
  }
}

// Two different failures, told apart by their text: first the folder is there without FSX.CFG,
// then the folder itself is gone. Both boxes collect in the same dialogs object, hence two entries
// in call order.
TEST(CheckFsxCfgTrusted, MissingFilesAreReportedUnderItsOwnTitle) {
  InstallFolder f(kFSTypeFSX);
  NeskoraModules m(f.values, f.dialogs, nullptr, [&] { return f.Roaming(); });
  EXPECT_EQ(m.CheckFsxCfgTrusted(), -10);
  // Works only while the folder is empty, so the first call must not have left a file in it.
  RemoveDirectoryA(f.FsxFolder().c_str());
  EXPECT_EQ(m.CheckFsxCfgTrusted(), -10);
  ASSERT_EQ(f.dialogs.shown.size(), 2u);
  EXPECT_EQ(f.dialogs.shown[0].text,
            "FSX: RGW can not find FSX.CFG: " + f.FsxFolder() + "\\FSX.CFG, contact Support");
  EXPECT_EQ(f.dialogs.shown[1].text,
            "FSX: RGW can not find FSX related Path: " + f.FsxFolder() + ", contact Support");
  for (const Shown& s : f.dialogs.shown) EXPECT_EQ(s.title, "Neskora FSX.CFG Check");
}

}  // namespace
}  // namespace rgw::manager::test
