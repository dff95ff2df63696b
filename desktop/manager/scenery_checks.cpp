// The checks and repairs of the loaded scenery library: duplicate layers and area numbers,
// several active areas on one folder, active areas without a SCENERY sub-folder, product
// airport files in foreign areas, and the product's own area (exactly one, active, on top).
// Every repair but the product area's creation and the switching off of an older product
// generation runs only when the user answers Yes.
#include <windows.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/text_helpers.h"
#include "manager/scenery_library.h"

namespace rgw::manager {
namespace {

// Closes each reported group of duplicate folders in Patherrtext; the assertion below checks its
// length of 52 characters at compile time.
constexpr const char* kDashes = "----------------------------------------------------";
static_assert(std::char_traits<char>::length(kDashes) == 52);

// The next number, saturating at the top of the 32-bit range (numbers are read from the file).
std::int32_t Next(std::int32_t n) {
  // The largest value is returned unchanged, because adding 1 to it would overflow a signed
  // integer, which is undefined behaviour.
  return n < std::numeric_limits<std::int32_t>::max() ? n + 1 : n;
}

// Fills up with zeros but does not shorten: 7 with three digits gives 007, while 1234 stays 1234.
std::string Padded(std::int64_t number, int digits) {
  std::string text = std::to_string(number);
  while (static_cast<int>(text.size()) < digits) text.insert(0, "0");
  return text;
}

std::string Header(std::int64_t number, bool fourDigits) {
  return "[Area." + Padded(number, fourDigits ? 4 : 3) + "]";
}

std::string ScanFailure(const cScnCfgEntry& e) {
  return "Unkown Error while Checking Scenery Entry: \nArea: " + std::to_string(e.ID) + " - " +
         e.Title + "\nPath: " + e.LocalS + "\nPlease check your Scenery.cfg";
}

// Flag and text must change together: the checks read active, but WriteData writes ActiveS, so a
// change of the flag alone would not reach the file.
void SetActive(cScnCfgEntry& e, bool on) {
  e.active = on;
  e.ActiveS = on ? "TRUE" : "FALSE";
}

bool IsOlderGeneration(const cScnCfgEntry& e) {
  const std::string folder = UpperCase(e.Pfad);
  return folder.find("\\TARVOLEN\\RGW2") != std::string::npos ||
         folder.find("\\TARVOLEN\\RGW3") != std::string::npos;
}

// Positions of all areas in ascending key order; equal keys keep their file order. Keys of
// any size are placed by their value, so the ordering always ends and holds every area.
template <typename Key>
std::vector<std::size_t> StableOrder(std::vector<cScnCfgEntry>& areas, Key key, bool& duplicate) {
  // The positions are sorted, not the areas, so SCNDIR keeps its file order. Layers 5, 2, 5 give
  // the order 1, 0, 2 and set duplicate.
  std::vector<std::size_t> order(areas.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key(areas[a]) < key(areas[b]); });
  duplicate = false;
  std::int64_t previous = -1;
  for (std::size_t at : order) {
    // Sorting has put equal keys side by side, so a comparison with the key before is enough to
    // find a repeat.
    if (key(areas[at]) == previous) duplicate = true;
    previous = key(areas[at]);
    areas[at].Done = true;
  }
  return order;
}

}  // namespace

// GroupPaths and RenumberLayers walk the order built here, so this must run before them. LayerSort
// holds positions in SCNDIR; removing or reordering areas would make it stale.
void cScnCfg::SortLayers() {
  for (cScnCfgEntry& e : SCNDIR) e.Done = false;
  LayerSort = StableOrder(SCNDIR, [](const cScnCfgEntry& e) { return std::int64_t{e.Layer}; },
                          Layererror);
}

void cScnCfg::SortIDs() {
  for (cScnCfgEntry& e : SCNDIR) e.Done = false;
  IDSort = StableOrder(SCNDIR, [](const cScnCfgEntry& e) { return std::int64_t{e.ID}; }, IDerror);
}

// Numbers the areas from 1 in the order of LayerSort, so their relative priority stays while gaps
// and repeats vanish: layers 3, 3, 7 become 1, 2, 3. LayerSort remains valid afterwards.
void cScnCfg::RenumberLayers() {
  std::int32_t i = 0;
  for (std::size_t at : LayerSort) {
    SCNDIR[at].Layer = ++i;
    SCNDIR[at].LayerS = std::to_string(i);
  }
}

// The position counts from 1. The header width depends on the size of the whole library, so one
// run of RenumberIDs writes equal widths: [Area.001] with 999 areas, [Area.0001] with 1000.
void cScnCfg::SetAreaID(std::size_t position) {
  cScnCfgEntry& e = SCNDIR[position - 1];
  e.ID = static_cast<std::int32_t>(position);
  e.Area = Header(e.ID, SCNDIR.size() >= 1000);
}

void cScnCfg::RenumberIDs() {
  for (std::size_t i = 1; i <= SCNDIR.size(); ++i) SetAreaID(i);
}

void cScnCfg::GroupPaths() {
  // The groups follow the first area of each folder in LayerSort; inside a group the areas
  // keep their LayerSort order. One pass with the groups kept by folder.
  for (cScnCfgEntry& e : SCNDIR) e.Done = false;
  PathSort.clear();
  std::unordered_map<std::string, std::size_t> groupOf;
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t at : LayerSort) {
    const auto [it, added] = groupOf.emplace(UpperCase(SCNDIR[at].Pfad), groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(at);
  }
  for (const std::vector<std::size_t>& group : groups)
    for (std::size_t at : group) {
      PathSort.push_back(at);
      SCNDIR[at].Done = true;
    }

  // Areas without a folder share no folder: they are never reported as duplicates.
  bool open = false, duplicates = false;
  std::string openFolder, lines;
  auto flush = [&] {
    if (duplicates) Patherrtext += lines + kDashes + "\n";
  };
  for (std::size_t at : PathSort) {
    const cScnCfgEntry& e = SCNDIR[at];
    if (!e.active || e.Pfad.empty()) continue;
    const std::string line = e.LayerS + " - " + e.Title + "-" + e.Pfad + "\n";
    const std::string folder = UpperCase(e.Pfad);
    if (open && folder == openFolder) {
      lines += line;
      duplicates = true;
      Patherror = true;
    } else {
      flush();
      open = true;
      openFolder = folder;
      lines = line;
      duplicates = false;
    }
  }
  flush();
}

// Leaves the area with the highest layer active among the active ones of a folder. It relies on
// the order of GroupPaths: each area is switched off in passing, and the last active one of the
// group is switched on again when the next folder begins or the list ends.
void cScnCfg::disableDupPath() {
  cScnCfgEntry* kept = nullptr;
  bool open = false;
  std::string openFolder;
  for (std::size_t at : PathSort) {
    cScnCfgEntry& e = SCNDIR[at];
    if (e.Pfad.empty()) continue;  // no shared folder, nothing to switch off
    const std::string folder = UpperCase(e.Pfad);
    if (e.active) {
      if (open && folder == openFolder) {
        kept = &e;
      } else {
        open = true;
        openFolder = folder;
        // A new folder begins, so the survivor of the previous one is settled before kept is
        // reused. With active layers 1 and 3 on one folder, layer 3 comes back on here.
        if (kept) SetActive(*kept, true);
        kept = &e;
      }
    }
    SetActive(e, false);
  }
  if (kept) SetActive(*kept, true);
}

bool cScnCfgEntry::DirCheck(ManagerDialogs& dialogs) {
  try {
    if (err != 0 || !active || defDir || Cache) return true;
    if (Pfad.empty()) {
      err = 1;
      return true;
    }
    // A folder of any attributes (hidden ones too): its own attributes tell, without a search.
    auto isFolder = [](const std::string& path) {
      const DWORD attributes = GetFileAttributesA(path.c_str());
      return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kAttrFolder);
    };
    if (isFolder(Pfad + "\\SCENERY")) return true;
    static constexpr std::string_view kScenery = "\\SCENERY";
    if (Pfad.size() >= kScenery.size() &&
        UpperCase(Pfad.substr(Pfad.size() - kScenery.size())) == kScenery && isFolder(Pfad)) {
      Pfad.erase(Pfad.size() - kScenery.size());
      return true;
    }
    const std::string text = "RGWHelp can not find a SCENERY subdirectory in a active Area:\n\n'" +
                             Title + "' - " + Pfad +
                             "\n\nThis will generate errors. Should RGWHelp deactivate this Area?";
    if (dialogs.Ask(text, "DirCheck: Error in SCENERY.CFG!", AskIcon::None, false)) {
      active = false;
      ActiveS = "False";
      return false;
    }
    err = 1;
    return true;
  } catch (const std::exception&) {
    dialogs.Show(ScanFailure(*this), "Error in SCENERY.CFG found!", MessageIcon::Error);
    err = -1;
    return true;
  }
}

void cScnCfgEntry::RGWFileCheck(const ManagerValues& values, ManagerDialogs& dialogs) {
  try {
    const std::string folder = UpperCase(Pfad);
    // The product's own folder legitimately holds these files, and folders of generation 3 are
    // left alone too.
    if (err != 0 || !active || folder == UpperCase(values.AppPath) ||
        folder.find("\\TARVOLEN\\RGW3") != std::string::npos)
      return;
    const std::string pattern = Pfad + "\\SCENERY\\RGWA_????_???.BGL";
    if (FindEntries(pattern, kFileMask).empty()) return;
    const std::string text =
        "RGWHelp found file named RGWA_????_???.BGL related only to RGW in the following "
        "Directory:\n\n'" +
        Title + "' - " + Pfad +
        "\n\nThis will generate errors. Should RGWHelp delete this files?";
    if (dialogs.Ask(text, "RGW - Files in wrong position", AskIcon::None, false))
      DeleteFiles(pattern, true, true);
  } catch (const std::exception&) {
    dialogs.Show(ScanFailure(*this), "RGWFileCheck: Error in SCENERY.CFG found!",
                 MessageIcon::Error);
    err = -1;
  }
}

// An inactive area on the product's folder does not count, so RGWLayerCheck adds a new area in
// that case.
bool cScnCfg::IsProductArea(const cScnCfgEntry& e) const {
  return e.active && UpperCase(e.Pfad) == UpperCase(values_.AppPath);
}

// MaxLayer must be raised by the caller first, because it becomes the layer here. ID, Area and
// RemoteS are left to the caller.
void cScnCfg::MakeProductArea(cScnCfgEntry& e) const {
  e.Title = "RGW Basepack";
  e.Layer = MaxLayer;
  e.LayerS = std::to_string(MaxLayer);
  SetActive(e, true);
  e.RequiredS = "FALSE";
  e.Required = false;
  e.LocalS = "Tarvolen\\RGW";
  e.Pfad = values_.AppPath;
  e.Cache = e.defDir = false;
  e.err = 0;
}

bool cScnCfg::RGWLayerCheck() {
  bool result = true;
  MaxLayer = MaxArea = 0;
  std::vector<std::size_t> products;
  cScnCfgEntry* older = nullptr;
  for (std::size_t i = 0; i < SCNDIR.size(); ++i) {
    cScnCfgEntry& e = SCNDIR[i];
    MaxLayer = std::max(MaxLayer, e.Layer);
    MaxArea = std::max(MaxArea, e.ID);
    if (IsProductArea(e)) products.push_back(i);
    if (e.active && IsOlderGeneration(e)) older = &e;
  }
  // The position is kept because the push_back below may move the areas and leave the pointer
  // dangling.
  const std::size_t olderAt = older ? static_cast<std::size_t>(older - SCNDIR.data()) : 0;

  bool settled = false;
  if (products.empty()) {
    cScnCfgEntry e;
    // Both maxima are raised before use: with a highest area number of 41 the new area becomes 42
    // under [Area.042].
    MaxArea = Next(MaxArea);
    MaxLayer = Next(MaxLayer);
    e.ID = MaxArea;
    e.Area = Header(e.ID, e.ID >= 1000);
    MakeProductArea(e);
    SCNDIR.push_back(e);
    // The new area has the highest layer, so appending its position keeps LayerSort ascending.
    LayerSort.push_back(SCNDIR.size() - 1);
    Changed = nomsg = true;
    settled = true;
  } else if (products.size() == 1) {
    cScnCfgEntry& e = SCNDIR[products[0]];
    if (e.Layer != MaxLayer) {
      // Refusing ends the whole check: Check then returns false and nothing is saved.
      if (!dialogs_.Ask(values_.ErrText(16), "Scenery Library!", AskIcon::Stop, true)) return false;
      MaxLayer = Next(MaxLayer);
      e.Layer = MaxLayer;
      e.LayerS = std::to_string(MaxLayer);
      Changed = nomsg = true;
    }
    settled = true;
  } else if (dialogs_.Ask(
                 "RGW Basepack has more then one Entry in the Scenery Library, should we correct "
                 "that?",
                 "RGW Basepack muti entries", AskIcon::Stop, true)) {
    // The last entry in file order survives; it is rebuilt below on a fresh top layer, which is
    // why LayerSort has to be sorted again.
    for (std::size_t k = 0; k + 1 < products.size(); ++k) SetActive(SCNDIR[products[k]], false);
    MaxLayer = Next(MaxLayer);
    cScnCfgEntry& last = SCNDIR[products.back()];
    MakeProductArea(last);
    last.RemoteS.clear();
    SortLayers();
    Changed = nomsg = true;
    settled = true;
  } else {
    result = false;
  }

  if (older) {
    SetActive(SCNDIR[olderAt], false);
    Changed = true;
    dialogs_.Show("RGW 3.x was found active, is now deactivated!", "RGW 3.x Found!",
                  MessageIcon::Information);
    nomsg = true;
  }

  // The added backslash lets a path ending in \Tarvolen\RGW match, while \Tarvolen\RGW2 does not.
  if (settled && (UpperCase(values_.AppPath) + "\\").find("\\TARVOLEN\\RGW\\") == std::string::npos) {
    dialogs_.Show(
        "RGW must be installed into the directory\n<FSMAIN>\\Tarvolen\\RGW\nPlease reinstall RGW "
        "to correct directory.",
        "RGW Installdirectory incorrect!", MessageIcon::Error);
    result = false;
  }
  return result;
}

// With "ADD" the whole library is examined; any other value leaves just the search for misplaced
// product files and the check of the product area.
bool cScnCfg::Check(const std::string& art) {
  if (!Load()) return false;
  if (art == "ADD") {
    SortLayers();
    SortIDs();
    if (Layererror || IDerror) {
      std::string text = "RGWHelp has detected following Error(s) in the Scenery.cfg:\n\n";
      if (Layererror) text += "- duplicate Layer (Prios)\n";
      if (IDerror) text += "- duplicate Area ID's\n";
      text += "\nShould RGWHelp correct the Library, otherwise you could have Scenery display "
              "problems in FS?";
      if (dialogs_.Ask(text, "Error in Scenery Library!", AskIcon::Stop, true)) {
        if (Layererror) RenumberLayers();
        if (IDerror) RenumberIDs();
        Changed = true;
      }
    }
    GroupPaths();
    if (Patherror) {
      const std::string text = "RGWHelp detect duplicate active Areas link to the same Directory.\n" +
                               Patherrtext +
                               "Should RGWHelp deactivate the lower Area' in the Library?\n"
                               "Otherwise, you could have Scenery display and framerate problems "
                               "in FS.";
      if (dialogs_.Ask(text, "Duplicate Directories in Scenery Library!", AskIcon::Stop, true)) {
        disableDupPath();
        Changed = true;
      }
    }
    for (cScnCfgEntry& e : SCNDIR) {
      if (!e.DirCheck(dialogs_)) Changed = true;
      dialogs_.ProcessEvents();
    }
  }
  for (cScnCfgEntry& e : SCNDIR) {
    e.RGWFileCheck(values_, dialogs_);
    dialogs_.ProcessEvents();
  }
  // A false result leaves before saving, so repairs made up to here stay in memory and the file is
  // untouched.
  if (!RGWLayerCheck()) return false;
  if (Changed) {
    if (!SaveCfg(FilePath)) return false;
    if (!nomsg) dialogs_.Show(values_.ErrText(18), "Scenery Library", MessageIcon::Information);
  }
  return true;
}

}  // namespace rgw::manager
