// The custom texture tables: the catalogue of vehicle and staff kinds, the scan of the
// TEXTURE folder into texture variants, the choice of the most specific variant per airport
// and kind, and the table files CFG\APT_<ICAO>.DAT.
#include "manager/texture_tables.h"

#include <windows.h>

#include <cstring>

#include "common/atomic_file.h"
#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/handles.h"
#include "common/text_helpers.h"
#include "manager/manager_files.h"

namespace rgw::manager {

namespace {

// Turns texture file names into one table per airport that holds a four-character texture ID for
// each vehicle or staff kind. The scan attaches every accepted variant to its c_Object, and each
// active c_ICAO then asks those objects for their best match and stores it in the slot given by
// the catalogue. InitData keeps the required order of scanning, choosing and writing, because each
// step reads what the one before left in memory. Airports must be added before it runs, as only
// listed ones get a table. Problems are shown in dialogs and do not end the run.
constexpr std::string_view kIdCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-";
// Marks a slot without a custom texture. SetID accepts it silently but never stores it as a
// variant.
constexpr std::string_view kDefaultId = "0000";
// Used in two roles: as a texture ID that fits every airport, and as the name of a placeholder
// airport for which no table is written or loaded.
constexpr std::string_view kEveryAirport = "XXXX";

struct CatalogueEntry {
  const char* typ;
  // The slot within the table of its own type, not the row number, so PN and VN reuse the same
  // numbers. Changing it moves the kind to another place in every table file.
  std::int32_t id;
  // Exactly five characters, because the scan cuts that many out of the file name to find the
  // kind.
  const char* cat;
  const char* desc;
};

// The kinds the product's scenery dresses, in the order the catalogue is built. Person slot 8
// is not used.
constexpr CatalogueEntry kCatalogue[] = {
    {"VN", 0, "01-04", "Towless Medium Pusher"},
    {"VN", 1, "01-05", "Towless Big Pusher"},
    {"VN", 2, "01-11", "Tow Small Pusher"},
    {"VN", 3, "01-99", "Towbar"},
    {"VN", 4, "01-15", "Tow Big Pusher"},
    {"VN", 5, "02-01", "Articulated Bus Type 1"},
    {"VN", 6, "02-02", "Standard Bus Type 1"},
    {"VN", 7, "03-01", "Stair small open"},
    {"VN", 8, "03-02", "Stair Big open"},
    {"VN", 9, "04-01", "Containerloader Normal"},
    {"VN", 10, "05-01", "Beltloader Normal"},
    {"VN", 11, "06-01", "Sprinter Cleaning Closed"},
    {"VN", 12, "06-10", "Followme Vito"},
    {"VN", 13, "07-01", "Catering Half Cabin"},
    {"VN", 14, "07-02", "Catering Low Cabin"},
    {"VN", 15, "07-03", "Catering Normal Cabin"},
    {"VN", 16, "07-04", "Catering A380"},
    {"VN", 17, "07-10", "Waterservice Small"},
    {"VN", 18, "07-15", "Fuel Pump Truck"},
    {"VN", 19, "07-30", "DeIceing Truck"},
    {"VN", 20, "07-20", "Fuel Truck Big"},
    {"VN", 21, "02-03", "Neoplan Bus Type 1"},
    {"VN", 22, "01-03", "Towless Small Pusher"},
    {"VN", 23, "08-00", "Tug"},
    {"VN", 24, "08-10", "Baggage Trailer"},
    {"VN", 25, "08-20", "Container Trailer"},
    {"PN", 0, "01-01", "Pushback Driver"},
    {"PN", 1, "01-04", "Bus Driver"},
    {"PN", 2, "01-08", "Stair and Baggage Driver"},
    {"PN", 3, "X2-X2", "Cleaning Staff"},
    {"PN", 4, "01-02", "Followme/Marshaller/Rampagent"},
    {"PN", 5, "01-03", "Catering Driver"},
    {"PN", 6, "01-05", "Fuel Driver"},
    {"PN", 7, "01-06", "Waterservice Driver"},
    {"PN", 9, "99-01", "Catering Trolly"},
};

// A 1-based, bounded piece of a text.
std::string Mid(const std::string& text, std::size_t start, std::size_t count = std::string::npos) {
  // Returns an empty text where substr would throw, so callers can probe names that are too short.
  if (start < 1 || start > text.size()) return "";
  return text.substr(start - 1, count);
}

// The ICAO code comes from a package header: it only names files when it can stand as part
// of a file name in the folder it is meant for.
bool PlainNamePart(const std::string& name) {
  // Wildcards are refused along with separators, since the name also goes into a search pattern.
  // Reading as unsigned char keeps codes above 0x7F from counting as control characters.
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
  return true;
}

std::string ErrorDetails(const std::string& path, DWORD code) {
  return path + "\nDetails: " + std::to_string(code) + " / " + ErrorDescription(code);
}

}  // namespace

// Puts the first character in the lowest byte, so the value lies in the file as readable text:
// "EDDF" becomes 0x46444445. Shorter IDs are filled with zero bytes and characters after the
// fourth are ignored.
std::uint32_t IdToLong(const std::string& id) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && i < id.size(); ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(id[i])) << (8 * i);
  return value;
}

// ---- c_TextureID ----

std::string c_TextureID::SetID(const std::string& id, c_Object& owner) {
  // Normalised exactly as in GetVariant, otherwise the second file of a pair would not find the
  // first.
  ID = UpperCase(Trim(id));
  Typ = "0";
  const auto error = [&](const char* what) { return Textname + what + "\n"; };
  if (ID == kDefaultId) return "";
  // Must come before the checks that index into the ID, which rely on four characters being there.
  if (ID.size() != 4) return error(":Texture-ID to Short/Long, must be 4");
  if (ID[0] == '0') return error(":Invalid Categorie in Texture-ID (0)");
  if (ID.find_first_not_of(kIdCharacters) != std::string::npos)
    return error(":Invalid Character in Texture-ID");
  // An ID that starts with a digit is stored with that digit as Typ, and GetIDbyICAO then passes
  // over it.
  if (ID[0] >= '1' && ID[0] <= '9') {
    Typ = std::string(1, ID[0]);
  } else {
    if (ID == kEveryAirport) {
      Level = 0;
    } else if (ID.find('-') != std::string::npos) {
      // Tested from most dashes to fewest, because "E---" would also meet the later conditions.
      // "E---", "ED--" and "EDD-" give levels 1, 2 and 3.
      if (ID.substr(1, 3) == "---")
        Level = 1;
      else if (ID.substr(2, 2) == "--")
        Level = 2;
      else if (ID[3] == '-')
        Level = 3;
      else
        return error(":Invalid Texture-ID Format");
    } else {
      Level = 4;
    }
    Levelsearch = ID.substr(0, static_cast<std::size_t>(Level));
    // Catches dashes inside the prefix: "E-D-" gets level 3, its prefix is "E-D", and so it is
    // rejected.
    if (Levelsearch.find('-') != std::string::npos) return error(":Invalid Texture-ID Format");
  }
  Owner = &owner;
  // Stores a copy, so every field has to be set before this point.
  owner.textID.push_back(*this);
  return "";
}

void c_TextureID::GetIDbyICAO(const std::string& icao, std::int16_t& level,
                              std::string& textureId) const {
  // The level passed in is the best found so far, so a less specific variant cannot replace it.
  // For EDDM, "XXXX" matches at 0, "ED--" raises the level to 2, and "EDDF" fails the prefix test.
  if (Typ != "0" || !hasBoth || Level < level) return;
  if (Level == 0) {
    textureId = ID;
    level = 0;
  } else if (StartsWith(icao, Levelsearch)) {
    textureId = ID;
    level = Level;
  }
}

std::string c_TextureID::CheckValid() const {
  if (hasBoth) return "";
  // The name shows which half was found: a night file means that the day file is missing, and the
  // other way round.
  const std::size_t night = Textname.find("_LM.BMP", 1);
  return Textname +
         (night == std::string::npos ? ": Missing Night Texture (_LM.BMP)" : ": Missing Day Texture") +
         "\n";
}

// ---- c_Object ----

c_Object::c_Object(std::string typ, std::string cat, std::string desc, std::int32_t id)
    : Typ(std::move(typ)), Cat(std::move(cat)), Desc(std::move(desc)), ID(id) {}

// The first file of an ID creates the variant and the second completes the pair, in whichever
// order they come. A rejected ID leaves nothing behind, so its partner file goes through the same
// checks again.
std::string c_Object::AddVariant(const std::string& id, const std::string& fileName) {
  if (c_TextureID* known = GetVariant(id)) {
    known->hasBoth = true;
    return "";
  }
  c_TextureID variant;
  variant.Textname = fileName;
  return variant.SetID(id, *this);
}

// The pointer refers to an element inside textID, so it should be used before another variant is
// added.
c_TextureID* c_Object::GetVariant(const std::string& id) const {
  const std::string key = UpperCase(Trim(id));
  for (const c_TextureID& v : textID)
    if (v.ID == key) return const_cast<c_TextureID*>(&v);
  return nullptr;
}

std::string c_Object::GetTextID(const std::string& icao) const {
  std::string textureId(kDefaultId);
  // Starting at 0 lets "XXXX" qualify; with no match at all the default ID is returned.
  std::int16_t level = 0;
  for (const c_TextureID& v : textID) v.GetIDbyICAO(icao, level, textureId);
  return textureId;
}

std::string c_Object::CheckValid() const {
  std::string text;
  for (const c_TextureID& v : textID) text += v.CheckValid();
  return text;
}

// ---- c_ICAO ----

c_ICAO::c_ICAO(std::string name, const ManagerValues& values, ManagerDialogs& dialogs)
    : Name(std::move(name)), values_(values), dialogs_(dialogs) {
  // Clears the bytes before the slots too, so the file has no undefined content.
  std::memset(&table, 0, sizeof table);
  const std::uint32_t none = IdToLong(std::string(kDefaultId));
  for (auto& slot : table.persons) slot = none;
  for (auto& slot : table.vehicles) slot = none;
}

std::string c_ICAO::FilePath() const { return values_.AppPath + "\\CFG\\APT_" + Name + ".DAT"; }

// An airport is active when its package lies in the scenery folder, such as RGWA_EDDF_RGW.BGL for
// EDDF. Hidden packages count. The name check comes first because the code becomes part of the
// search pattern.
bool c_ICAO::act() const {
  if (!PlainNamePart(Name)) return false;
  return !FindEntries(values_.SceneryPath + "\\RGWA_" + Name + "_???.BGL", kAttrHidden).empty();
}

void c_ICAO::SetConfig(const std::vector<std::unique_ptr<c_Object>>& catalogue) {
  Custom = false;
  for (const auto& object : catalogue) {
    const std::string t = object->GetTextID(Name);
    if (t != kDefaultId) Custom = true;
    // Negative IDs have no slot and are dropped before the cast to an unsigned type.
    if (object->ID < 0) continue;
    const auto slot = static_cast<std::size_t>(object->ID);
    // The bound on the slot keeps a catalogue entry from writing past the end of the array.
    if (object->Typ == "PN" && slot < std::size(table.persons))
      table.persons[slot] = IdToLong(t);
    else if (object->Typ == "VN" && slot < std::size(table.vehicles))
      table.vehicles[slot] = IdToLong(t);
  }
}

bool c_ICAO::WriteFile() const {
  // Having nothing to write counts as success. The folder is searched again here, so a package
  // must still be present at this moment.
  if (!act() || Name == kEveryAirport || !Custom) return true;
  const std::string path = FilePath();
  DWORD code = 0;
  const std::string bytes(reinterpret_cast<const char*>(&table), sizeof table);
  if (WriteFileAtomically(path, bytes, &code)) return true;
  dialogs_.Show("Error while writing file: " + ErrorDetails(path, code), "Write File Error",
                MessageIcon::Error);
  return false;
}

bool c_ICAO::ReadFile() {
  const std::string path = FilePath();
  // Remains the reported code when the name is refused and no file is opened.
  DWORD code = ERROR_INVALID_NAME;
  if (PlainNamePart(Name)) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      code = GetLastError();
    } else {
      // Read into a local table first, so a failed or short read leaves the airport's current
      // table unchanged.
      TextureTable read{};
      DWORD got = 0;
      // The leading colons select the Windows function, which the member of the same name would
      // otherwise hide.
      if (!::ReadFile(file.get(), &read, sizeof read, &got, nullptr))
        code = GetLastError();
      else if (got != sizeof read)
        code = ERROR_HANDLE_EOF;
      else {
        table = read;
        return true;
      }
    }
  }
  dialogs_.Show("Error while reading file: " + ErrorDetails(path, code), "Read File Error",
                MessageIcon::Error);
  return false;
}

// ---- c_CustomAirports ----

c_CustomAirports::c_CustomAirports(const ManagerValues& values, ManagerDialogs& dialogs)
    : values_(values), dialogs_(dialogs) {
  for (const CatalogueEntry& e : kCatalogue) AddObject(e.typ, e.cat, e.id, e.desc);
  AddICAO(std::string(kEveryAirport));
}

void c_CustomAirports::AddObject(const std::string& typ, const std::string& cat, std::int32_t id,
                                 const std::string& desc) {
  Objects.push_back(std::make_unique<c_Object>(UpperCase(typ), UpperCase(cat), desc, id));
}

c_Object* c_CustomAirports::FindObject(const std::string& name) const {
  const std::string key = UpperCase(name);
  for (const auto& o : Objects)
    if (o->Name() == key) return o.get();
  return nullptr;
}

void c_CustomAirports::AddICAO(const std::string& icao) {
  // Case does not matter, so "eddf" and "EDDF" give one airport.
  if (FindICAO(icao)) return;
  Airports.push_back(std::make_unique<c_ICAO>(UpperCase(icao), values_, dialogs_));
}

c_ICAO* c_CustomAirports::FindICAO(const std::string& icao) const {
  const std::string key = UpperCase(icao);
  for (const auto& a : Airports)
    if (a->Name == key) return a.get();
  return nullptr;
}

c_ICAO* c_CustomAirports::GetICAO(const std::string& icao) const { return FindICAO(icao); }

void c_CustomAirports::ScanTextures(const std::string& kind) {
  std::string list;
  const std::string pattern = values_.AppPath + "\\TEXTURE\\RGW-" + kind + "-\?\?-\?\?-\?\?\?\?*.*";
  for (const FoundEntry& found : FindEntries(pattern, 0)) {
    const std::string name = Trim(UpperCase(found.name));
    // Positions count from 1. In RGW-VN-01-04-EDDF.BMP the dashes stand at 7, 10 and 13, the
    // category at 8 to 12, the ID at 14 to 17 and the ending from 18.
    if (Mid(name, 7, 1) != "-" || Mid(name, 10, 1) != "-" || Mid(name, 13, 1) != "-") {
      list += name + ": Invalid Name Format\n";
      continue;
    }
    const std::string ending = Mid(name, 18);
    if (ending == ".DDS" || ending == "_LM.DDS") {
      list += name + ": Invalid File Type or Ending, DDS not Supported\n";
      continue;
    }
    if (ending != ".BMP" && ending != "_LM.BMP") continue;
    const std::string fromId = Mid(name, 14);
    if (fromId == "I.BMP" || fromId == "I_LM.BMP") continue;
    const std::string category = Mid(name, 8, 5);
    if (c_Object* object = FindObject(kind + category)) {
      list += object->AddVariant(Mid(name, 14, 4), name);
    } else if (Mid(category, 3) != "-XX" && ending == ".BMP") {
      // Only the day file is reported, so a pair of an unknown kind gives one line instead of two.
      list += name + ": Invalid ID of Object\n";
    }
  }
  // Pairs can be judged only after the whole folder has been read, since either half may come
  // first.
  for (const auto& object : Objects) list += object->CheckValid();
  if (!list.empty())
    dialogs_.Show("Following Texture are invalid and will be ignored:\n" + list, "Error in Texture",
                  MessageIcon::Information);
}

void c_CustomAirports::SetAllConfigs() {
  for (const auto& airport : Airports)
    if (airport->act()) airport->SetConfig(Objects);
}

void c_CustomAirports::WriteTables() {
  const std::string folder = values_.AppPath + "\\CFG";
  if (!FolderExists(folder) && !CreateDirectoryA(folder.c_str(), nullptr)) {
    dialogs_.Show("Error to create Subdir CFG below\n" + values_.AppPath, "Error Create Path",
                  MessageIcon::Error);
    // Leaves before the deletion and the writing, which both need the folder.
    return;
  }
  // Old tables go first, so an airport that lost its package or its textures does not keep an
  // outdated one.
  DeleteFiles(folder + "\\APT_*.DAT", true, true);
  // The result is not used, so one failed table does not keep the remaining airports from getting
  // theirs.
  for (const auto& airport : Airports) airport->WriteFile();
}

void c_CustomAirports::LoadTables() {
  // Airports without a table are normal, and checking first avoids an error dialog for each of
  // them.
  for (const auto& airport : Airports)
    if (airport->Name != kEveryAirport && FileExists(airport->FilePath())) airport->ReadFile();
}

namespace {
std::unique_ptr<c_CustomAirports>& ProgramCAirports() {
  static std::unique_ptr<c_CustomAirports> one;
  return one;
}
}  // namespace

// Null until NewCustomAirports has been called.
c_CustomAirports* CAirports() { return ProgramCAirports().get(); }

c_CustomAirports& NewCustomAirports(const ManagerValues& values, ManagerDialogs& dialogs) {
  auto& one = ProgramCAirports();
  // Only the first call builds the object; later calls return the same one and ignore their
  // arguments.
  if (!one) one = std::make_unique<c_CustomAirports>(values, dialogs);
  return *one;
}

// Staff come before vehicles, which sets the order of the message boxes. The result is true even
// when a step has shown an error.
bool c_CustomAirports::InitData() {
  ScanTextures("PN");
  ScanTextures("VN");
  SetAllConfigs();
  WriteTables();
  return true;
}

}  // namespace rgw::manager
