// cISData: construction, look-ups and the nine-line data-file record.
#include "geometry/aircraft_record.h"

#include "common/text_helpers.h"
#include "geometry/data_file_fields.h"

namespace rgw {
namespace {

// Holds the seven service points of an aircraft and moves them to and from the nine-line record.
// The list is built with the nose gear first while the file has it last, so both directions go
// through Find by name instead of by index.
constexpr const char* kCollectionOrder[] = {"NW", "D1", "D2", "D3", "D4", "C1", "C2"};
constexpr const char* kFileOrder[] = {"D1", "D2", "D3", "D4", "C1", "C2", "NW"};

}  // namespace

cISData::cISData() {
  for (const char* name : kCollectionOrder) {
    cPara p;
    p.Init(name);
    Para.push_back(p);
  }
}

cPara* cISData::Find(const std::string& name) {
  for (cPara& p : Para)
    if (p.Name == name) return &p;
  return nullptr;
}

const cPara* cISData::Find(const std::string& name) const {
  return const_cast<cISData*>(this)->Find(name);
}

bool cISData::ReadFile(const std::string& key, const std::vector<std::string>& lines) {
  if (lines.size() != 8) return false;
  std::vector<DataField> fields;
  if (!SplitDataLine(lines[0], fields) || fields.size() != 1 || !fields[0].quoted) return false;
  // Parsing fills a copy, so a bad line, even the last of the seven, leaves this record as it was.
  cISData read = *this;
  read.Typename = fields[0].text;
  for (int i = 0; i < 7; ++i) {
    cPara p;
    // The name must match its place, so swapped or repeated points are refused. Find's result is
    // used unchecked, which relies on Para still holding the seven names from the constructor.
    if (!p.ReadFile(lines[i + 1]) || p.Name != kFileOrder[i]) return false;
    *read.Find(kFileOrder[i]) = p;
  }
  read.Name = key;
  *this = std::move(read);
  return true;
}

std::string cISData::WriteFile() const {
  std::string out = QuotedField(Name) + "\r\n" + QuotedField(Typename) + "\r\n";
  for (const char* name : kFileOrder) out += Find(name)->WriteFile() + "\r\n";
  return out;
}

void cISData::SetData(const cISData& d) {
  Typename = d.Typename;
  for (cPara& p : Para) p.SetData(d);
}

bool IsValidTypename(const std::string& text) { return IsRecordText(text); }

cISData* FindAircraft(std::vector<cISData>& records, const std::string& key) {
  const std::string wanted = UpperCase(key);
  for (cISData& r : records)
    if (UpperCase(r.Name) == wanted) return &r;
  return nullptr;
}

}  // namespace rgw
