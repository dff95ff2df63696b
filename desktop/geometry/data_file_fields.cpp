// The field syntax of the aircraft data files.
#include "geometry/data_file_fields.h"

#include <cmath>
#include <limits>

#include "common/numbers.h"
#include "common/text_helpers.h"

namespace rgw {
// Splits a data-file line into fields and converts single fields both ways. SplitDataLine keeps
// the quoted flag of each field, because the parsers refuse quoted text where a truth value or
// number is expected. Quotes have no escape form, so IsRecordText has to hold for a text before
// QuotedField wraps it.
bool SplitDataLine(const std::string& line, std::vector<DataField>& fields) {
  fields.clear();
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    DataField field;
    if (i < line.size() && line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return false;
      field.text = line.substr(i + 1, close - i - 1);
      field.quoted = true;
      i = close + 1;
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i < line.size() && line[i] != ',') return false;
    } else {
      std::size_t comma = line.find(',', i);
      std::size_t end = comma == std::string::npos ? line.size() : comma;
      field.text = Trim(line.substr(i, end - i), " \t");
      i = end;
    }
    fields.push_back(field);
    // The end is tested after storing a field, so an empty line gives one empty field and "a,"
    // gives two, the last one empty.
    if (i >= line.size()) return true;
    ++i;  // the comma
  }
}

std::string QuotedField(const std::string& text) { return "\"" + text + "\""; }
std::string BoolField(bool value) { return value ? "#TRUE#" : "#FALSE#"; }

bool ParseBoolField(const DataField& field, bool& value) {
  if (field.quoted) return false;
  std::string t = UpperCase(field.text);
  if (t == "#TRUE#") { value = true; return true; }
  if (t == "#FALSE#") { value = false; return true; }
  return false;
}

bool ParseNumberField(const DataField& field, float& value) {
  if (field.quoted || field.text.empty()) return false;
  // The number must take the whole field: digits, one point, an exponent, a leading sign.
  const std::string& t = field.text;
  std::size_t i = 0;
  if (t[i] == '-' || t[i] == '+') ++i;
  // A digit is needed somewhere, so "-" and "." fail while "5." and ".5" pass.
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') digits = true;
    else if (t[i] == '.' && !point) point = true;
    else break;
  }
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    bool expDigits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') { ++i; expDigits = true; }
    // An exponent letter without digits, as in "1e" or "1e+", is refused instead of being read as
    // 1.
    if (!expDigits) return false;
  }
  if (i != t.size()) return false;
  bool overflow = false;
  double v = ReadLeadingNumber(t, &overflow);
  // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it is refused before the
  // cast.
  if (overflow || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(v);
  return true;
}

bool IsRecordText(const std::string& text) {
  return text.find_first_of("\"\r\n") == std::string::npos;
}

}  // namespace rgw
