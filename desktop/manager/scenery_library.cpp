// The scenery library file: finding it, splitting it into areas, understanding each area's
// key lines, and writing it back in the manager's fixed form after a dated backup that is
// read back and compared before the original is replaced (atomically).
#include "manager/scenery_library.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>

#include "common/atomic_file.h"
#include "common/file_operations.h"
#include "common/numbers.h"
#include "common/shell_operations.h"
#include "common/special_folders.h"
#include "common/text_helpers.h"
#include "common/text_lines.h"
#include "manager/file_backup.h"

namespace rgw::manager {
namespace {

constexpr const char* kErrorTitle = "Error!";
constexpr const char* kCrLf = "\r\n";

// A leading number of a text rounded into the 32-bit range (texts are outside input).
std::int32_t Number32(std::string_view text) {
  double v = std::round(ReadLeadingNumber(text));
  if (!(v > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// Tabs removed, upper-cased, trimmed, every blank removed.
std::string Normalised(const std::string& line) {
  // Blanks inside the text go as well, so "Layer = 12" matches LAYER= but a title would lose its
  // spaces. Titles and folders are therefore read with ValueAsRead from the untouched line.
  std::string n;
  for (char c : line)
    if (c != '\t' && c != ' ') n += c;
  return UpperCase(n);
}

// The text of the line after its first "=", trimmed ("" when there is no "=").
std::string ValueAsRead(const std::string& line) {
  std::size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : Trim(std::string_view(line).substr(eq + 1));
}

std::string AfterFirstEquals(const std::string& n) {
  std::size_t eq = n.find('=');
  return eq == std::string::npos ? std::string() : n.substr(eq + 1);
}

// Every "\\" of the text reduced to one "\".
std::string SingleBackslashes(const std::string& text) {
  std::string out;
  // The second backslash of a pair is stepped over, so pairs do not overlap: four in a row leave
  // two.
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
  }
  return out;
}

struct FileCloser {
  // unique_ptr calls its deleter just for a non-null pointer, so a failed fopen does not reach
  // fclose.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool cScnCfgEntry::AddData(const std::string& line, const ManagerValues& values,
                           ManagerDialogs& dialogs) {
  const std::string n = Normalised(line);
  // Only a header line is a header: a key line that merely mentions "[Area." (a title, a
  // folder) must not replace the area's header.
  if (StartsWith(n, "[AREA.")) {
    Area = line;
    const std::size_t dot = n.find('.');
    const std::size_t close = n.find(']');
    if (close != std::string::npos) {
      // For [Area.012] the dot is at 5 and the bracket at 9, so the three characters 012 give the
      // number 12.
      ID = close > dot ? Number32(std::string_view(n).substr(dot + 1, close - dot - 1)) : 0;
      return true;
    }
    ID = Number32(std::string_view(n).substr(dot + 1));
    const std::string text = "Error in Scenery.cfg. ']' missing in line: " + line;
    // Without a number of at least 1 the header cannot be rebuilt; err 2 keeps DirCheck and
    // RGWFileCheck away from the area, whatever its later lines say.
    if (ID < 1) {
      dialogs.Show(text + ". Error can not be corrected!", "Scenery.cfg Error", MessageIcon::Error);
      active = false;
      err = 2;
    } else {
      // The false returned below makes Load set Changed, so the completed header is written back
      // by the next save.
      Area += "]";
      dialogs.Show(text + ". Error corrected!", "Scenery.cfg Error", MessageIcon::Information);
    }
    return false;
  }
  if (StartsWith(n, "TITLE=")) {
    Title = ValueAsRead(line);
  } else if (StartsWith(n, "LAYER=")) {
    LayerS = AfterFirstEquals(n);
    Layer = Number32(LayerS);
  } else if (StartsWith(n, "REQUIRED=")) {
    RequiredS = AfterFirstEquals(n);
    Required = RequiredS == "TRUE";
  } else if (StartsWith(n, "ACTIVE=")) {
    ActiveS = AfterFirstEquals(n);
    // An empty value leaves an area that is already active as it is; otherwise nothing but TRUE
    // switches it on.
    if (!(active && ActiveS.empty())) active = ActiveS == "TRUE";
  } else if (StartsWith(n, "LOCAL=") || StartsWith(n, "REMOTE=")) {
    const bool remote = StartsWith(n, "REMOTE=");
    std::string value = ValueAsRead(line);
    (remote ? RemoteS : LocalS) = value;
    // An empty value leaves Pfad alone, so an empty Remote line does not wipe the folder taken
    // from Local. With two filled lines the later one decides.
    if (value.empty()) return true;
    if (remote) Cache = true;
    if (StartsWith(UpperCase(value), "SCENERY\\")) defDir = true;
    // Without a drive letter the value is relative to the simulator: Scenery\World becomes
    // FSPath\Scenery\World.
    if (value.size() < 2 || value[1] != ':') {
      Pfad = values.FSPath + "\\" + value;
    } else if (value.size() < 3 || value[2] != '\\') {
      // D:Addon becomes D:\Addon, in the stored text too. Changed is not set for this, so the file
      // receives it when something else causes a save.
      Pfad = value.substr(0, 2) + "\\" + value.substr(2);
      (remote ? RemoteS : LocalS) = Pfad;
    } else {
      Pfad = value;
    }
    if (!Pfad.empty() && Pfad.back() == '\\') Pfad.pop_back();
    static constexpr std::string_view kScenery = "\\SCENERY";
    if (Pfad.size() >= kScenery.size() &&
        UpperCase(Pfad.substr(Pfad.size() - kScenery.size())) == kScenery)
      Pfad.erase(Pfad.size() - kScenery.size());
    const std::size_t twin = Pfad.find("\\\\");
    if (twin != std::string::npos && twin >= 1) Pfad = SingleBackslashes(Pfad);
  } else {
    // Unknown keys are kept unaltered and in order, so rewriting the library does not lose them.
    Other.push_back(line);
  }
  return true;
}

// The text forms are written, not the numbers and flags, so code that changes Layer, active or
// Required must update the matching string. The key order is fixed, whatever order was read.
void cScnCfgEntry::WriteData(std::string& out, const ManagerValues& values) const {
  out += kCrLf;
  out += Area + kCrLf;
  out += "Title=" + Title + kCrLf;
  out += "Layer=" + LayerS + kCrLf;
  out += "Active=" + ActiveS + kCrLf;
  out += "Required=" + RequiredS + kCrLf;
  out += "Local=" + LocalS + kCrLf;
  if (!RemoteS.empty() || values.FS2004()) out += "Remote=" + RemoteS + kCrLf;
  for (const std::string& line : Other) out += line + kCrLf;
}

LibraryLocation FindLibraryFile(const ManagerValues& values) {
  LibraryLocation where;
  if (values.FS2004()) {
    where.CFGPath = values.FSPath;
    // The newer file name takes precedence when both exist. CFGPath is set even if neither is
    // found; an empty file member tells the caller so.
    if (FileExists(values.FSPath + "\\newscenery.cfg")) {
      where.file = values.FSPath + "\\newscenery.cfg";
      where.newScenery = true;
    } else if (FileExists(values.FSPath + "\\scenery.cfg")) {
      where.file = values.FSPath + "\\scenery.cfg";
    }
  } else {
    where.CFGPath = Trim(GetSpecialFolder(kCommonAppData)) + "\\Microsoft\\FSX";
    if (FileExists(where.CFGPath + "\\SCENERY.CFG")) where.file = where.CFGPath + "\\SCENERY.CFG";
  }
  return where;
}

std::string BackupName(const std::string& cfgPath, const SYSTEMTIME& t) {
  char stamp[32];
  // The remainders limit each field to its width, so the stamp has 14 digits and fits the buffer.
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u%02u%02u%02u", unsigned(t.wYear) % 10000u,
                unsigned(t.wMonth) % 100u, unsigned(t.wDay) % 100u, unsigned(t.wHour) % 100u,
                unsigned(t.wMinute) % 100u, unsigned(t.wSecond) % 100u);
  return cfgPath + "\\scenery-RGW-" + stamp + ".cfg";
}

bool cScnCfg::Load() {
  // The object is reused for the whole run, so results of an earlier load must go first;
  // GroupPaths, for instance, appends to Patherrtext without clearing it.
  SCNDIR.clear();
  Other.clear();
  LayerSort.clear();
  IDSort.clear();
  PathSort.clear();
  Changed = Layererror = IDerror = Patherror = nomsg = false;
  MaxLayer = MaxArea = 0;
  Patherrtext.clear();
  FilePath.clear();

  LibraryLocation where;
  try {
    where = FindLibraryFile(values_);
  } catch (const std::exception& e) {
    dialogs_.Show(std::string("Unknown Application Error :") + e.what(),
                  "Application Error in SCENERY.CFG-Check!", MessageIcon::Error);
    return false;
  }
  if (where.file.empty()) {
    dialogs_.Show(values_.ErrText(13), kErrorTitle, MessageIcon::Error);
    return false;
  }
  CFGPath = where.CFGPath;

  LineList lines;
  {
    // The handle is closed at the end of this block, before SaveCfg replaces the same file.
    FilePtr f(std::fopen(where.file.c_str(), "rb"));
    if (!f) {
      dialogs_.Show(where.newScenery ? "Error to open Newscenery.cfg file"
                                     : "Error to open Scenery.cfg file",
                    kErrorTitle, MessageIcon::Error);
      return false;
    }
    if (!ReadLines(lines, f.get())) {
      dialogs_.Show("Error reading from (new)Scenery.cfg file", kErrorTitle, MessageIcon::Error);
      return false;
    }
  }
  FilePath = where.file;

  // Points into SCNDIR and is taken anew after each added area, because growing the vector may
  // move the earlier ones.
  cScnCfgEntry* current = nullptr;
  for (const std::string& line : lines) {
    if (Trim(line).empty()) continue;
    // A header is recognised after leading blanks and tabs too: taken as a key line of the
    // area before, it would replace that area's header and merge the two areas.
    const bool header = UpperCase(Trim(TrimStart(line, " \t").substr(0, 6))) == "[AREA.";
    if (header) {
      SCNDIR.emplace_back();
      if (!SCNDIR.back().AddData(line, values_, dialogs_)) Changed = true;
      current = &SCNDIR.back();
    } else if (!line.empty() && line[0] == '[') {
      Other.push_back(line);
      // Another section ends the current area, so its lines go to Other as well. Render puts them
      // ahead of the areas.
      current = nullptr;
    } else if (current) {
      current->AddData(line, values_, dialogs_);
    } else {
      Other.push_back(line);
    }
  }
  return true;
}

std::string cScnCfg::Render() const {
  std::string out;
  for (const std::string& line : Other) out += line + kCrLf;
  for (const cScnCfgEntry& e : SCNDIR) e.WriteData(out, values_);
  return out;
}

bool cScnCfg::SaveCfg(const std::string& path) {
  // The backup must hold exactly what the file holds now before the file is replaced.
  std::string original;
  SYSTEMTIME now;
  GetLocalTime(&now);
  // CFGPath comes from Load, so a successful load must precede saving.
  const std::string backup = BackupName(CFGPath, now);
  std::string source = path;
  // The outcome of the copy is not consulted here; reading the backup back and comparing it with
  // the file decides.
  ShellCopy(TerminatePathList(source), backup, true);
  std::string copied;
  if (!ReadWholeFile(path, original) || !ReadWholeFile(backup, copied) || copied != original) {
    dialogs_.Show(values_.ErrText(14), kErrorTitle, MessageIcon::Error);
    return false;
  }
  // The new content is rendered after the backup has proved equal, so a failed backup leaves the
  // library as it was.
  if (!WriteFileAtomically(path, Render())) {
    dialogs_.Show(values_.ErrText(17), kErrorTitle, MessageIcon::Error);
    return false;
  }
  return true;
}

}  // namespace rgw::manager
