// The custom texture tables: the texture files that the user drops into the product's TEXTURE
// folder say which vehicle or staff kind they dress and at which airports; at the manager's
// exit every active product airport with at least one custom texture gets its table
// CFG\APT_<ICAO>.DAT, 1024 raw bytes that the product's scenery side reads.
//
// c_CustomAirports is the one configuration object (the catalogue of kinds and the airports),
// c_Object one kind of the fixed catalogue, c_TextureID one texture variant of a kind and
// c_ICAO one airport's table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "manager/manager_dialogs.h"
#include "manager/manager_values.h"

namespace rgw::manager {

class c_Object;

// The table file's record: a reserved block, then the four ASCII characters of a texture ID
// per slot ("0000" for the default textures), persons before vehicles.
struct TextureTable {
  std::uint8_t reserved[256];
  std::uint32_t persons[64];
  std::uint32_t vehicles[128];
};
static_assert(offsetof(TextureTable, reserved) == 0);
static_assert(offsetof(TextureTable, persons) == 256);
static_assert(offsetof(TextureTable, vehicles) == 512);
static_assert(sizeof(TextureTable) == 1024);

// The four characters of a texture ID as one 32-bit word, character 1 in the low byte.
std::uint32_t IdToLong(const std::string& id);

// One texture variant of a kind: a day file and, to be usable, its night partner.
class c_TextureID {
 public:
  std::string ID;           // 4 characters, upper case
  std::string Typ = "0";    // "0" normal, "1".."9" variants whose ID starts with that digit
  std::string Desc;
  std::int16_t Level = 0;   // 0 every airport .. 4 one airport
  std::string Levelsearch;  // the ICAO prefix the ID stands for
  bool hasBoth = false;     // day and night texture are both there
  std::string Textname;     // the first file name met for this variant
  c_Object* Owner = nullptr;

  // Checks the ID and, when it is accepted, joins the owner's variants (as a copy). Returns ""
  // or the error line (file name, error, LF). The default ID "0000" joins nothing.
  std::string SetID(const std::string& id, c_Object& owner);
  // Makes this variant the answer for the airport when it matches at least as specifically as
  // the best one so far.
  void GetIDbyICAO(const std::string& icao, std::int16_t& level, std::string& textureId) const;
  // "" for a complete pair, else the line naming the missing texture.
  std::string CheckValid() const;
};

// One vehicle ("VN") or person ("PN") kind of the catalogue.
class c_Object {
 public:
  c_Object(std::string typ, std::string cat, std::string desc, std::int32_t id);

  std::string Typ, Cat, Desc;
  std::int32_t ID;  // slot number in its kind's part of the table
  std::vector<c_TextureID> textID;  // keyed by texture ID, in the order the files were found

  std::string Name() const { return Typ + Cat; }
  std::string AddVariant(const std::string& id, const std::string& fileName);
  c_TextureID* GetVariant(const std::string& id) const;
  std::string GetTextID(const std::string& icao) const;
  std::string CheckValid() const;
};

// One airport's table.
class c_ICAO {
 public:
  c_ICAO(std::string name, const ManagerValues& values, ManagerDialogs& dialogs);

  std::string Name;
  bool Custom = false;
  std::int32_t AptObjects = 0;
  TextureTable table;

  // One of the airport's product packages lies in the product's SCENERY folder.
  bool act() const;
  void SetConfig(const std::vector<std::unique_ptr<c_Object>>& catalogue);
  bool WriteFile() const;
  bool ReadFile();
  std::string FilePath() const;

 private:
  const ManagerValues& values_;
  ManagerDialogs& dialogs_;
};

class c_CustomAirports {
 public:
  c_CustomAirports(const ManagerValues& values, ManagerDialogs& dialogs);

  std::vector<std::unique_ptr<c_Object>> Objects;  // the catalogue, keyed by Name
  std::vector<std::unique_ptr<c_ICAO>> Airports;   // keyed by the upper-cased ICAO code

  void AddICAO(const std::string& icao);
  c_ICAO* FindICAO(const std::string& icao) const;
  // Scans the textures, works out every active airport's table and writes the tables.
  bool InitData();

 private:
  void AddObject(const std::string& typ, const std::string& cat, std::int32_t id,
                 const std::string& desc);
  c_Object* FindObject(const std::string& name) const;
  void ScanTextures(const std::string& kind);
  void SetAllConfigs();
  void WriteTables();
  c_ICAO* GetICAO(const std::string& icao) const;
  void LoadTables();

  const ManagerValues& values_;
  ManagerDialogs& dialogs_;
};

// MAIN.CAirports: the program's one texture configuration, from the start-up step that makes
// it to the exit that writes the tables. nullptr before it is made. The airport check adds
// every product airport to it (AddICAO) while it reads the packages.
c_CustomAirports* CAirports();
// Makes it; a second call keeps the one made first. values and dialogs outlive the program.
c_CustomAirports& NewCustomAirports(const ManagerValues& values, ManagerDialogs& dialogs);

}  // namespace rgw::manager
