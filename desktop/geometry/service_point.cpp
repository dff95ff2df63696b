// cPara: defaults, checks, the profile line and the preview image of one service point.
#include "geometry/service_point.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "common/numbers.h"
#include "common/text_helpers.h"
#include "geometry/aircraft_record.h"
#include "geometry/data_file_fields.h"
#include "link/door_geometry.h"

namespace rgw {
namespace {

// Keeps one service point and converts it between its forms. Init picks name and defaults from a
// table, and the name then decides which profile key, side checks, image slot and angle apply.
// Editor input passes through CheckedSet, whereas the two file readers store values without side
// checks. The text and packed forms carry lengths as plain numbers, and presence travels as a
// flag, a mask bit or simply a missing line, depending on the form.
struct PointDefaults {
  const char* name;
  bool act;
  float x, y, z, angle;
};
constexpr PointDefaults kDefaults[] = {
    {"NW", true, 0, 10, 0, 0},     {"D1", true, -4, 15, 2.5f, 5},   {"D2", false, -4, 10, 2.5f, 0},
    {"D3", false, -4, -5, 2.5f, 0}, {"D4", true, -4, -10, 2.5f, -5}, {"C1", true, 4, 8, 1.9f, 0},
    {"C2", true, 4, -8, 1.9f, 0}};

// Where each point stands in the DoorGeometry image.
struct ImageSlot {
  const char* name;
  std::uint16_t bit;
  std::size_t offset;
};
// Each point has its own mask bit, so present D1 and C1 together give 0x01 | 0x10 = 0x11. Offsets
// come from the struct, so they follow its layout.
constexpr ImageSlot kSlots[] = {
    {"D1", 0x01, offsetof(DoorGeometry, door1)}, {"D2", 0x02, offsetof(DoorGeometry, door2)},
    {"D3", 0x04, offsetof(DoorGeometry, door3)}, {"D4", 0x08, offsetof(DoorGeometry, door4)},
    {"C1", 0x10, offsetof(DoorGeometry, front)}, {"C2", 0x20, offsetof(DoorGeometry, rear)},
    {"NW", 0x40, offsetof(DoorGeometry, noseGear)}};

const char* ProfileKey(const std::string& name) {
  if (name == "NW") return "Nosegear=";
  if (name == "D1") return "Door1=";
  if (name == "D2") return "Door2=";
  if (name == "D3") return "Door3=";
  if (name == "D4") return "Door4=";
  if (name == "C1") return "Front=";
  if (name == "C2") return "Rear=";
  return nullptr;
}

bool HasAngle(const std::string& name) { return name == "D1" || name == "D4"; }

// The leading number of a text as a single; false when it does not fit one.
bool ReadSingle(const std::string& text, float& value) {
  bool overflow = false;
  double v = ReadLeadingNumber(text, &overflow);
  // Checked before the cast, since a double beyond the float range cannot be converted to a
  // meaningful single.
  if (overflow || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(v);
  return true;
}

void PutFloat(std::uint8_t* at, float v) { std::memcpy(at, &v, sizeof v); }

}  // namespace

void cPara::Init(const std::string& name) {
  for (const PointDefaults& d : kDefaults) {
    if (name != d.name) continue;
    Name = name;
    act = d.act;
    Wert = {d.x, d.y, d.z, d.angle};
    return;
  }
}

void cPara::SetData(const cISData& d) {
  // Without a point of that name in d, this one keeps its presence and values.
  if (const cPara* other = d.Find(Name)) {
    act = other->act;
    Wert = other->Wert;
  }
}

bool cPara::ReadCfg(const std::string& valueText) {
  float v;
  if (Name == "NW") {
    if (!ReadSingle(valueText, v)) return false;
    Wert[kY] = v;
    // A nose gear at 0 counts as absent, so its profile line alone decides its presence.
    act = v != 0;
    return true;
  }
  std::string text = valueText;
  bool present = false;
  for (int i = 0; i < 4; ++i) {
    // A short list ends here: "-4,15" sets x and y and leaves height and angle as they were.
    if (Trim(text).empty()) break;
    if (!ReadSingle(text, v)) return false;
    Wert[i] = v;
    // The angle does not count towards presence, so "0,0,0,5" stores the 5 but leaves the door
    // absent.
    if (i < 3 && v != 0) present = true;
    std::size_t comma = text.find(',');
    text = comma == std::string::npos ? "" : text.substr(comma + 1);
  }
  act = present;
  return true;
}

std::string cPara::WriteCfg() const {
  const char* key = ProfileKey(Name);
  // An absent point yields no line at all, which the caller must skip.
  if (!act || key == nullptr) return "";
  if (Name == "NW") return key + StrForm(Wert[kY]);
  std::string line = key + StrForm(Wert[kX]) + "," + StrForm(Wert[kY]) + "," + StrForm(Wert[kZ]);
  if (HasAngle(Name)) line += "," + StrForm(Wert[kAngle]);
  return line;
}

int cPara::CheckedSet(bool active, float x, float y, float z, float w) {
  // Side checks apply to active points only, so a door can be switched off whatever its values
  // are. Every check comes before the first store, so a refusal leaves the point unchanged.
  if (active) {
    const char first = Name.empty() ? '\0' : Name[0];
    // Zero is refused too: a door needs x below 0 and a cargo door x above 0.
    if (first == 'D' && x >= 0) return 2;
    if (first == 'C' && x <= 0) return 3;
    if ((Name == "D1" || Name == "D2" || Name == "C1" || Name == "NW") && y <= 0) return 4;
    if ((Name == "D3" || Name == "D4" || Name == "C2") && y >= 0) return 5;
    if (Name == "D1" && w < 0) return 10;
    if (Name == "D4" && w > 0) return 11;
  }
  act = active;
  Wert = {x, y, z, w};
  return 0;
}

std::string cPara::SetValue(bool active, float x, float y, float z, float w,
                            const std::vector<std::string>& errtext) {
  int entry = CheckedSet(active, x, y, z, w);
  if (entry == 0) return "";
  // Entry numbers start at 1, so refusal 4 is at index 3. A short list or an empty entry falls
  // through to the numbered text, because callers take "" as success.
  if (static_cast<std::size_t>(entry) <= errtext.size() && !errtext[entry - 1].empty())
    return errtext[entry - 1];
  return "message " + std::to_string(entry);  // a refusal is never an empty text
}

void cPara::SetBuffer(std::uint8_t* image) const {
  for (const ImageSlot& s : kSlots) {
    if (Name != s.name) continue;
    if (act) {
      std::uint16_t mask;
      // The mask is read, extended and written back so that bits set by other points survive.
      // Copying bytes avoids any demand on the alignment of image.
      std::memcpy(&mask, image + offsetof(DoorGeometry, mask), sizeof mask);
      mask |= s.bit;
      std::memcpy(image + offsetof(DoorGeometry, mask), &mask, sizeof mask);
    }
    // The nose gear has a single float in the image, its y; writing x, y and z would run past its
    // slot.
    if (Name == "NW") {
      PutFloat(image + s.offset, Wert[kY]);
      return;
    }
    PutFloat(image + s.offset, Wert[kX]);
    PutFloat(image + s.offset + 4, Wert[kY]);
    PutFloat(image + s.offset + 8, Wert[kZ]);
    // Only D1 and D4 get a fourth float, so for the other points the bytes after z are left alone.
    if (HasAngle(Name)) PutFloat(image + s.offset + 12, Wert[kAngle]);
    return;
  }
}

bool cPara::SetBuffer1(std::uint8_t* buffer, std::size_t size, std::size_t& offset) const {
  // The first test keeps size - offset from wrapping round to a huge unsigned number when offset
  // lies beyond the end.
  if (offset > size || size - offset < 10) return false;
  std::int16_t words[5] = {static_cast<std::int16_t>(act ? 1 : 0)};
  for (int i = 0; i < 4; ++i) {
    // Rounding goes down, not towards zero: 2.5 becomes 250 and -1.125 becomes -113.
    double scaled = std::floor(static_cast<double>(Wert[i]) * 100);
    // Written as a negated range test so that a NaN, which fails every comparison, is refused as
    // well. 400 would give 40000 and is refused.
    if (!(scaled >= -32768 && scaled <= 32767)) return false;
    words[i + 1] = static_cast<std::int16_t>(scaled);
  }
  // Copied only once all five words are ready, so a value that does not fit leaves buffer and
  // offset unchanged.
  std::memcpy(buffer + offset, words, sizeof words);
  offset += sizeof words;
  return true;
}

std::string cPara::WriteFile() const {
  std::string line = QuotedField(Name) + "," + BoolField(act);
  // All four values are written for absent points too, so switching a point off does not lose its
  // position in the data file.
  for (float v : Wert) line += "," + NumberText(v);
  return line;
}

bool cPara::ReadFile(const std::string& line) {
  std::vector<DataField> fields;
  if (!SplitDataLine(line, fields) || fields.size() != 6 || !fields[0].quoted) return false;
  // Results stay in locals until the whole line has parsed, so a bad last number does not leave
  // half a point behind.
  bool active;
  std::array<float, 4> values;
  if (!ParseBoolField(fields[1], active)) return false;
  for (int i = 0; i < 4; ++i)
    if (!ParseNumberField(fields[i + 2], values[i])) return false;
  Name = fields[0].text;
  act = active;
  Wert = values;
  return true;
}

}  // namespace rgw
