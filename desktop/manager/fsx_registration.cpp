// The FSX side of the installation: the core loader's one enabled entry in the add-on launch
// list DLL.XML, and the removal of the loader's untrusted lines from the [Trusted] section of
// FSX.CFG. Both files lie in the user's roaming application data folder under
// \Microsoft\FSX; each is backed up (checked) before the manager replaces it.
#include <windows.h>

#include <exception>

#include "common/atomic_file.h"
#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/text_encoding.h"
#include "common/text_helpers.h"
#include "common/xml_passes.h"
#include "manager/file_backup.h"
#include "manager/manager_files.h"
#include "manager/sim_modules.h"

namespace rgw::manager {
namespace {

// Checks two FSX files and rewrites one only when it needs a change. Both checks find the FSX
// folder, read the file into lines, let a function that works on lines alone correct them, and
// hand the result to BackupAndWrite. For DLL.XML the tags are first split onto lines of their own
// and indented again before writing. The checks return 0 when all is well and -10 after a message
// box, and they turn exceptions into such a box too.
constexpr const char* kXmlTitle = "Neskora Check";
constexpr const char* kCfgTitle = "Neskora FSX.CFG Check";
// Relative to the simulator's folder; RepairLaunchList also accepts it with FSPath in front.
constexpr const char* kLoaderPath = "Neskora\\NeskCoreX.dll";

// Indentation and trailing blanks must go, because the callers test how a line starts and ends.
std::string Clean(const std::string& line) { return Trim(line, " \t"); }

// The size test comes first: with a text shorter than the ending, the subtraction would wrap
// around.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reads one of FSX's text files into lines: 8-bit text as it stands, UTF-16 (with its mark)
// as UTF-8 with the UTF-8 mark. False with the reason for the user.
bool ReadFsxText(const std::string& path, LineList& lines, TextEncoding& encoding, std::string& why) {
  std::string bytes, text;
  if (!ReadWholeFile(path, bytes)) {
    why = ErrorDescription(GetLastError());
    return false;
  }
  if (!DecodeTextFile(bytes, &encoding, &text)) {
    why = path + " begins with the mark of UTF-16 text, but is no valid UTF-16 text.";
    return false;
  }
  SplitTextLines(lines, text);
  return true;
}

// The last line gets a CR LF as well; an empty list gives an empty file.
std::string JoinCrLf(const LineList& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  return bytes;
}

// The folder of FSX's own files, or "" after the box that tells why there is none.
std::string FsxFolder(const std::string& roaming, ManagerDialogs& dialogs, const char* title) {
  // Each failure shows its own box here, so callers just return -10 on "".
  if (roaming.empty()) {
    dialogs.Show("RGW can not get the Path to User Appdata (Roaming), contact Support", title,
                 MessageIcon::Error);
    return "";
  }
  const std::string fsx = roaming + "\\Microsoft\\FSX";
  if (!FolderExists(fsx)) {
    dialogs.Show("FSX: RGW can not find FSX related Path: " + fsx + ", contact Support", title,
                 MessageIcon::Error);
    return "";
  }
  return fsx;
}

// Replaces one of FSX's files with the lines in the file's encoding, after a checked backup
// under the dated name that starts with backupPrefix (no backup when the prefix is empty).
// 0, or -10 after the box.
std::int16_t BackupAndWrite(ManagerDialogs& dialogs, const std::string& folder,
                            const std::string& fileName, const std::string& backupPrefix,
                            const LineList& lines, const char* title,
                            TextEncoding encoding = TextEncoding::Bytes) {
  const std::string path = folder + "\\" + fileName;
  if (!backupPrefix.empty()) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::string why;
    if (!BackupChecked(path, DatedBackupName(folder, backupPrefix, now), &why)) {
      dialogs.Show("FSX: RGW can not backup " + fileName +
                       " in User Appdata, contact Support:\n" + why,
                   title, MessageIcon::Error);
      return -10;
    }
  }
  DWORD error = 0;
  if (!WriteFileAtomically(path, EncodeTextFile(JoinCrLf(lines), encoding), &error)) {
    dialogs.Show("FSX: RGW can not write " + fileName + " in User Appdata, contact Support:\n" +
                     ErrorDescription(error),
                 title, MessageIcon::Error);
    return -10;
  }
  return 0;
}

// One loader entry found by RepairLaunchList: first and last are the line indexes of its opening
// and closing tags, both included. enabled stays false unless a <Disabled> line says False, so an
// entry without that line does not count as enabled.
struct LoaderBlock {
  std::size_t first, last;
  bool enabled;
  std::string path;
};

}  // namespace

LineList LoaderEntryLines() {
  return {"<Launch.Addon>", "<Name>Neskora Core</Name>", "<Disabled>False</Disabled>",
          "<ManualLoad>False</ManualLoad>", std::string("<Path>") + kLoaderPath + "</Path>",
          "</Launch.Addon>"};
}

// Gives 13 unindented lines: six of head, the six of the loader entry and the end tag. CheckDllXml
// indents them like the lines of an existing file.
LineList NewLaunchListLines() {
  LineList lines = {"<?xml version=\"1.0\" encoding=\"Windows-1252\"?>",
                    "<SimBase.Document Type=\"Launch\" version=\"1,0\">",
                    "<Descr>Launch</Descr>",
                    "<Filename>dll.xml</Filename>",
                    "<Disabled>False</Disabled>",
                    "<Launch.ManualLoad>False</Launch.ManualLoad>"};
  for (const std::string& l : LoaderEntryLines()) lines.push_back(l);
  lines.push_back("</SimBase.Document>");
  return lines;
}

// Makes sure that the list holds exactly one enabled loader entry with the right path. One pass
// collects the loader's entries and the place of the end tag; if the entry is right, the lines
// stay as they are, otherwise all loader entries are erased and a fresh one goes in before the end
// tag. Expects each tag to begin its line, as SplitXmlTags leaves them. On failed the lines are
// unchanged.
LaunchListRepair RepairLaunchList(LineList& lines, const std::string& fsPath) {
  LaunchListRepair r;
  std::vector<LoaderBlock> loaders;
  bool inBlock = false;
  LoaderBlock current{};
  std::size_t end = std::string::npos;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = Clean(lines[i]);
    const std::string up = UpperCase(text);
    // Past the end tag no entries are collected; anything but blanks and comments only sets
    // afterEnd, which makes CheckDllXml write the file again.
    if (end != std::string::npos) {
      if (!up.empty() && !StartsWith(up, "<!--")) r.afterEnd = true;
      continue;
    }
    if (StartsWith(up, "<LAUNCH.ADDON>")) {
      inBlock = true;
      // The reset matters: the document's own <Disabled>False</Disabled> stands before the first
      // entry and would otherwise count as that entry's.
      current = {i, i, false, ""};
    } else if (StartsWith(up, "</LAUNCH.ADDON>")) {
      // Any folder counts here, so that entries with an outdated path are found and replaced too.
      if (inBlock && UpperCase(current.path).find("\\NESKCOREX.DLL") != std::string::npos) {
        current.last = i;
        loaders.push_back(current);
      }
      inBlock = false;
    } else if (StartsWith(up, "<DISABLED>")) {
      if (up.find("FALSE") != std::string::npos) current.enabled = true;
    } else if (StartsWith(up, "<PATH>") && up.find("</PATH>") != std::string::npos) {
      const std::size_t open = text.find('>') + 1;
      // For "<Path>Neskora\NeskCoreX.dll</Path>" open is 6 and the next "<" is at 27, which gives
      // the 21 characters between. The test for </PATH> ensures that this "<" exists.
      current.path = text.substr(open, text.find('<', open) - open);
    } else if (StartsWith(up, "</SIMBASE.DOCUMENT>")) {
      end = i;
    }
  }
  // Two entries are never right, even if both are enabled and have the right path; they are
  // replaced by one.
  if (loaders.size() == 1 && loaders[0].enabled) {
    const std::string path = UpperCase(loaders[0].path);
    r.right = path == UpperCase(kLoaderPath) ||
              path == UpperCase(fsPath + "\\" + kLoaderPath);
  }
  if (r.right) return r;
  // Without an end tag, or with nothing above it, there is no place for the entry.
  if (end == std::string::npos || end == 0) {
    r.failed = true;
    return r;
  }
  // Backwards, so that erasing a block does not shift the indexes of those still to be erased.
  for (auto b = loaders.rbegin(); b != loaders.rend(); ++b) {
    lines.erase(lines.begin() + std::ptrdiff_t(b->first), lines.begin() + std::ptrdiff_t(b->last) + 1);
    // Every collected block lies before the end tag, so the tag moves up by the block's length.
    // With a block at 6 to 11 and the tag at 12, end becomes 6 and the new entry starts there.
    end -= b->last - b->first + 1;
  }
  const LineList entry = LoaderEntryLines();
  lines.insert(lines.begin() + std::ptrdiff_t(end), entry.begin(), entry.end());
  r.replaced = true;
  return r;
}

int RemoveStaleTrustedLines(LineList& lines) {
  int removed = 0;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size();) {
    // A byte-order mark in front of the first line is part of no line.
    const std::string text = Clean(i == 0 && HasUtf8Mark(lines[i]) ? lines[i].substr(kUtf8Mark.size()) : lines[i]);
    const std::string up = UpperCase(text);
    if (!inSection) {
      inSection = StartsWith(up, "[TRUSTED]");
      ++i;
      continue;
    }
    if (StartsWith(text, "[")) break;
    if (up.find("NESKCOREX.DLL") != std::string::npos && !EndsWith(up, "=1") &&
        !EndsWith(up, "=2")) {
      lines.erase(lines.begin() + std::ptrdiff_t(i));
      ++removed;
    } else {
      ++i;
    }
  }
  return removed;
}

std::int16_t NeskoraModules::CheckDllXml() {
  const std::string modifyError = "FSX: RGW get Error while check/modify DLL.XML, contact Support:\n";
  try {
    const std::string fsx = FsxFolder(Roaming(), dialogs_, kXmlTitle);
    if (fsx.empty()) return -10;
    const std::string path = fsx + "\\DLL.XML";
    LineList lines;
    bool isNew = false, replaced = false;
    TextEncoding encoding = TextEncoding::Bytes;
    if (!FileExists(path)) {
      lines = NewLaunchListLines();
      isNew = true;
    } else {
      LineList raw;
      const std::string cannotRead = "FSX: RGW can not read DLL.XML in User Appdata, contact Support:\n";
      // A file in UTF-16 is worked on as UTF-8 and written back in UTF-16; its mark stays.
      std::string why;
      if (!ReadFsxText(path, raw, encoding, why)) {
        dialogs_.Show(cannotRead + why, kXmlTitle, MessageIcon::Error);
        return -10;
      }
      if (!SplitXmlTags(raw, lines)) {
        dialogs_.Show(cannotRead + "The tags of the file cannot be separated.", kXmlTitle,
                      MessageIcon::Error);
        return -10;
      }
      // A text in UTF-8 names the simulator folder in UTF-8.
      const LaunchListRepair repair = RepairLaunchList(
          lines, !raw.empty() && HasUtf8Mark(raw[0]) ? AnsiToUtf8(values_.FSPath) : values_.FSPath);
      if (repair.failed) {
        dialogs_.Show(modifyError + "The file has no end line </SimBase.Document>.", kXmlTitle,
                      MessageIcon::Error);
        return -10;
      }
      if (repair.right && !repair.afterEnd) return 0;
      replaced = repair.replaced;
    }
    ShowHint = true;
    LineList indented;
    if (!IndentXmlLines(lines, indented)) {
      dialogs_.Show(modifyError + "The lines cannot be indented.", kXmlTitle, MessageIcon::Error);
      return -10;
    }
    return BackupAndWrite(dialogs_, fsx, "DLL.XML", replaced && !isNew ? "DLL-XML-" : "",
                          indented, kXmlTitle, encoding);
  } catch (const std::exception& e) {
    dialogs_.Show(modifyError + e.what(), kXmlTitle, MessageIcon::Error);
    return -10;
  }
}

std::int16_t NeskoraModules::CheckFsxCfgTrusted() {
  try {
    const std::string fsx = FsxFolder(Roaming(), dialogs_, kCfgTitle);
    if (fsx.empty()) return -10;
    const std::string path = fsx + "\\FSX.CFG";
    if (!FileExists(path)) {
      dialogs_.Show("FSX: RGW can not find FSX.CFG: " + path + ", contact Support", kCfgTitle,
                    MessageIcon::Error);
      return -10;
    }
    LineList lines;
    TextEncoding encoding = TextEncoding::Bytes;
    std::string why;
    if (!ReadFsxText(path, lines, encoding, why)) {
      dialogs_.Show("FSX: RGW can not read FSX.CFG in User Appdata, contact Support:\n" + why, kCfgTitle,
                    MessageIcon::Error);
      return -10;
    }
    if (RemoveStaleTrustedLines(lines) == 0) return 0;
    ShowHint = true;
    return BackupAndWrite(dialogs_, fsx, "FSX.CFG", "FSX-CFG-", lines, kCfgTitle, encoding);
  } catch (const std::exception& e) {
    dialogs_.Show(std::string("FSX: RGW get Error while check/modify FSX.CFG, contact Support:\n") +
                      e.what(),
                  kCfgTitle, MessageIcon::Error);
    return -10;
  }
}

}  // namespace rgw::manager
