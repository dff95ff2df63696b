// Reading an airport's add-on compatibility file and locating the add-on among the areas of
// the scenery library.
#include "manager/addon_cfg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "common/file_operations.h"
#include "common/text_helpers.h"
#include "common/text_lines.h"
#include "manager/manager_files.h"

namespace rgw::manager {
namespace {

// Turns an airport's add-on file into the source path, search terms and operation lists of
// cAddonCFG, then looks for the add-on's folder. ReadCfGFile picks the file and hands each line to
// ApplyLine, which matches it against kKeys. FindInstAddon runs CheckDest over the library's
// areas; CheckPath judges one area, with TermHolds for each search term, and sets destPath when it
// fits. The file must be read before the search, which depends on the terms and lists. pathfound
// keeps the outcome, so the search is not repeated.
void RemoveAll(std::string& text, const std::string& what) {
  for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
}

bool Contains(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

// Only the high byte of FSType decides; the low byte is masked out and may hold anything.
bool IsFsx(const ManagerValues& v) { return (v.FSType & 0xFF00) == kFSTypeFSX; }

// Which simulator a key applies to.
enum class Applies { Always, FS2004, FSX };

// The simulator variants of a key share one value here: SOURCE=, SOURCE9= and SOURCEX= all become
// Source. Lines that apply therefore fill the same field or list, in file order.
enum class Key {
  Name, Source, Search, Default, Add, CopyDest, Remove, Replace, Disable, Info, Modify, Sode,
  SimObj, Variation
};

// The text must be upper case, since it is compared with the upper-cased line, and must include
// the "=", which keeps "ADD=" from also taking an "ADDX=" line.
struct KeyForm {
  const char* text;
  Key key;
  Applies applies;
};

// The keys in the order in which a line is tested; the first match takes the line.
constexpr KeyForm kKeys[] = {
    {"NAME=", Key::Name, Applies::Always},
    {"SOURCE=", Key::Source, Applies::Always},
    {"SOURCE9=", Key::Source, Applies::FS2004},
    {"SOURCEX=", Key::Source, Applies::FSX},
    {"SEARCH=", Key::Search, Applies::Always},
    {"SEARCH9=", Key::Search, Applies::FS2004},
    {"SEARCHX=", Key::Search, Applies::FSX},
    {"DEFAULT=", Key::Default, Applies::Always},
    {"ADD=", Key::Add, Applies::Always},
    {"ADD9=", Key::Add, Applies::FS2004},
    {"ADDX=", Key::Add, Applies::FSX},
    {"COPYDEST=", Key::CopyDest, Applies::Always},
    {"COPYDEST9=", Key::CopyDest, Applies::FS2004},
    {"COPYDESTX=", Key::CopyDest, Applies::FSX},
    {"REMOVE=", Key::Remove, Applies::Always},
    {"REMOVE9=", Key::Remove, Applies::FS2004},
    {"REMOVEX=", Key::Remove, Applies::FSX},
    {"REPLACE=", Key::Replace, Applies::Always},
    {"REPLACE9=", Key::Replace, Applies::FS2004},
    {"REPLACEX=", Key::Replace, Applies::FSX},
    {"DISABLE=", Key::Disable, Applies::Always},
    {"DISABLE9=", Key::Disable, Applies::FS2004},
    {"DISABLEX=", Key::Disable, Applies::FSX},
    {"INFO=", Key::Info, Applies::Always},
    {"MODIFY=", Key::Modify, Applies::Always},
    {"MODIFY9=", Key::Modify, Applies::FS2004},
    {"MODIFYX=", Key::Modify, Applies::FSX},
    {"SODE=", Key::Sode, Applies::FSX},
    {"SIMOBJ=", Key::SimObj, Applies::FSX},
    {"VARIATION=", Key::Variation, Applies::Always},
};

bool AppliesTo(Applies a, const ManagerValues& v) {
  switch (a) {
    case Applies::Always: return true;
    case Applies::FS2004: return v.FS2004();
    case Applies::FSX: return IsFsx(v);
  }
  return false;
}

// A file test of a search term: ".BGL" goes to a name without ".".
std::string WithBgl(const std::string& name) {
  // Needed because GetName strips ".BGL" from the terms: "TOWER" is looked up as "TOWER.BGL",
  // while "TOWER.BMP" stays as it is.
  return Contains(name, ".") ? name : name + ".BGL";
}

}  // namespace

// The removal of ".BGL" is case-sensitive. ApplyLine passes the upper-cased line for most keys, so
// any spelling is caught there; for NAME=, INFO= and VARIATION= it passes the original line, and a
// lower-case ".bgl" stays.
std::string cAddonCFG::GetName(const std::string& line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return "";
  std::string value = Trim(line.substr(eq + 1));
  RemoveAll(value, ".BGL");
  return value;
}

// Items are not trimmed, and empty ones between commas are kept, but nothing is added after a
// final comma: "A,,B," gives "A", "" and "B". A text without a comma becomes one item even when it
// is empty.
void cAddonCFG::GetStringList(const std::string& text, std::vector<std::string>& list) {
  list.clear();
  if (!Contains(text, ",")) {
    list.push_back(text);
    return;
  }
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos;
       start = comma + 1)
    list.push_back(text.substr(start, comma - start));
  if (start < text.size()) list.push_back(text.substr(start));
}

void cAddonCFG::ApplyLine(const std::string& raw) {
  const std::string line = Trim(raw);
  if (line.empty()) return;
  // Used for matching and for values that name files or folders, where Windows ignores case. Text
  // shown to the user is taken from the original line to keep its spelling.
  const std::string upper = UpperCase(line);
  for (const KeyForm& k : kKeys) {
    if (!StartsWith(upper, k.text)) continue;
    // The line is dropped, not tested further: it belongs to the other simulator, and no other key
    // text could match it.
    if (!AppliesTo(k.applies, values())) return;
    const std::string value = GetName(upper);
    switch (k.key) {
      case Key::Name: scnname = GetName(line); break;
      case Key::Source: srcPath = values().AppPath + "\\AIRPORT\\" + value; break;
      case Key::Search: GetStringList(value, searchName); break;
      case Key::Default:
        // Only a starting value; CheckPath replaces it once an area of the library fits. An empty
        // DEFAULT= keeps what was set before.
        if (!value.empty()) destPath = values().FSPath + "\\" + value;
        break;
      case Key::Add:
        if (!value.empty()) AddFile.push_back(value);
        break;
      case Key::CopyDest: copyDFile.push_back(value); break;
      case Key::Remove: removeFile.push_back(value); break;
      case Key::Replace: replaceFile.push_back(value); break;
      case Key::Disable: DisableFile.push_back(value); break;
      case Key::Info: {
        std::string text = GetName(line);
        if (text.empty()) break;
        // A later INFO= line replaces the earlier text. "A#B" becomes A and B on two lines.
        info.clear();
        for (char c : text) info += c == '#' ? std::string("\r\n") : std::string(1, c);
        break;
      }
      case Key::Modify: ModiFile.push_back(value); break;
      case Key::Sode: SodeFile.push_back(value); break;
      case Key::SimObj: SimObjFile.push_back(value); break;
      case Key::Variation: {
        std::string text = GetName(line);
        if (text.empty()) break;
        Variations.push_back(text);
        VariAvailable = true;
        break;
      }
    }
    return;
  }
}

bool cAddonCFG::ReadCfGFile(const std::string& Filename) {
  Variations.clear();
  AddFile.clear();
  replaceFile.clear();
  ModiFile.clear();
  DisableFile.clear();
  VariAvailable = false;
  std::string path = values().AirportPath + "\\" + Filename + ".CFG";
  const std::string fsxPath = values().AirportPath + "\\" + Filename + "_X.CFG";
  // The FSX file replaces the general one; the two are not merged.
  if (IsFsx(values()) && FileExists(fsxPath)) path = fsxPath;
  if (!FileExists(path)) {
    // With this set, FindInstAddon answers true without searching the library, although this call
    // returns false.
    pathfound = kAddonFound;  // the airport needs no add-on
    return false;
  }
  // Binary mode hands over the bytes untranslated; ApplyLine trims each line afterwards.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    dialogs().Show("Error in ReadCfgFile: " + std::string(std::strerror(errno)) + " (" + path +
                       ")",
                   "Application Error", MessageIcon::Error);
    return false;
  }
  LineList lines;
  const bool whole = ReadLines(lines, file);
  std::fclose(file);
  if (!whole) {
    dialogs().Show("Error while reading CFG File", "Read Error", MessageIcon::Error);
    return false;
  }
  // Reached only when the whole file was read, so a read error applies none of its lines.
  for (const std::string& line : lines) ApplyLine(line);
  return true;
}

bool cAddonCFG::FindInstAddon(const std::string& Filename) {
  // CheckDest does not store its result itself. Keeping it here means that "not found" is
  // remembered too, and later changes to the library are not noticed by this object.
  if (pathfound == kAddonNotSearched) pathfound = CheckDest(Filename);
  return pathfound == kAddonFound;
}

int cAddonCFG::CheckDest(const std::string& Filename) {
  if (pathfound != kAddonNotSearched) return pathfound;
  dPathfound.clear();
  int result = kAddonNotFound;
  try {
    if (ctx_.library) {
      std::vector<cScnCfgEntry>& areas = ctx_.library->SCNDIR;
      for (std::size_t i = 0; i < areas.size(); ++i) {
        cScnCfgEntry& e = areas[i];
        // Switched-off areas, areas with an error and default areas are never taken for the
        // add-on.
        if (!e.active || e.err != 0 || e.defDir) continue;
        if (!CheckPath(e.Pfad, Filename)) continue;
        // The warning does not reject the area; the add-on still counts as found.
        if (!e.RemoteS.empty())
          dialogs().Show("Warning: Scenery " + e.Title +
                             " is marked as 'Cache Scenery', which can generate Problems.\n"
                             "Please check the Scenery Library and click 'use direct' for this "
                             "Scenery entry",
                         "Warning!", MessageIcon::Error);
        result = kAddonFound;
        // An index rather than a pointer, so it stays usable if the vector moves its entries,
        // though not if they are reordered. The break below makes the first fitting area win.
        dPathfound.push_back(i);
        e.HasAddon = true;
        break;
      }
    }
    // For this one file name the folder from DEFAULT= will do when no area fits. CheckPath changes
    // destPath only on success, so it still holds that folder here. dPathfound stays empty in this
    // case, so code using it cannot assume an entry whenever the result is found.
    if (UpperCase(Filename) == "RGWA_KPDX_FTS" && result != kAddonFound &&
        !destPath.empty() && FolderExists(destPath)) {
      destPath += "\\SCENERY";
      result = kAddonFound;
    }
  } catch (const std::exception& ex) {
    dialogs().Show(std::string("Error in CheckDest: ") + ex.what(), "Application Error",
                   MessageIcon::Error);
  }
  return result;
}

// One texture extension anywhere in the term sends the whole term to TEXTURE, so both halves of
// "A.BMP|B.DDS" are looked up there. "!OLD" holds when SCENERY\OLD.BGL does not exist, and "A|B"
// holds when at least one of the two files does.
bool cAddonCFG::TermHolds(const std::string& folder, const std::string& term) const {
  const std::string upper = UpperCase(term);
  const bool texture =
      Contains(upper, ".BMP") || Contains(upper, ".DDS") || Contains(upper, ".AGN");
  const std::string where = folder + (texture ? "\\TEXTURE\\" : "\\SCENERY\\");
  if (!term.empty() && term[0] == '!') return !FileExists(where + WithBgl(term.substr(1)));
  const std::size_t bar = term.find('|');
  if (bar != std::string::npos)
    return FileExists(where + WithBgl(term.substr(0, bar))) ||
           FileExists(where + WithBgl(term.substr(bar + 1)));
  return FileExists(where + WithBgl(term));
}

// True as soon as one list that leads to file changes has an entry. CheckPath uses it to demand
// clearer proof of the add-on's folder before files may be touched.
bool cAddonCFG::ListsOperations() const {
  return !AddFile.empty() || !replaceFile.empty() || !DisableFile.empty() ||
         !removeFile.empty() || !ModiFile.empty() || !copyDFile.empty() || !SodeFile.empty() ||
         !SimObjFile.empty();
}

bool cAddonCFG::CheckPath(const std::string& area, const std::string& Filename) {
  // Declared outside the try block so that the handler can still name the folder in its message.
  std::string folder = area;
  try {
    // The paths below add their own backslash, so one at the end of the area's path has to go.
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    // The marker file settles the matter alone; the search terms are not looked at when it exists.
    if (FileExists(folder + "\\SCENERY\\" + Filename + ".TXT")) {
      destPath = folder + "\\SCENERY";
      return true;
    }
    // Without search terms only the marker file names the add-on's area when the file
    // changes add-on files: any first area would otherwise have its files replaced.
    if (searchName.empty() && ListsOperations()) return false;
    // All terms must hold. With no terms and no operations the loop does nothing, and the area is
    // accepted as it is.
    for (const std::string& term : searchName)
      if (!TermHolds(folder, term)) return false;
    destPath = folder + "\\SCENERY";
    return true;
  } catch (const std::exception& ex) {
    dialogs().Show(std::string("Error in CheckPath: ") + ex.what() + "\nPath: " + folder,
                   "Application Error", MessageIcon::Error);
    // An error counts as "does not fit", so CheckDest goes on with the next area.
    return false;
  }
}

}  // namespace rgw::manager
