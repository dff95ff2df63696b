// Fields of the aircraft data files: comma-separated lists of texts in double quotes, truth
// values as #TRUE# / #FALSE# and numbers with "." as separator and no blanks.
#pragma once

#include <string>
#include <vector>

namespace rgw {

struct DataField {
  std::string text;  // without the quotes of a quoted field
  bool quoted = false;
};

// Splits one line into its fields; false when a quoted field is not closed or anything but a
// comma follows its closing quote.
bool SplitDataLine(const std::string& line, std::vector<DataField>& fields);

// "text" in quotes. The text must hold no '"' (see IsRecordText).
std::string QuotedField(const std::string& text);
std::string BoolField(bool value);  // #TRUE# or #FALSE#

bool ParseBoolField(const DataField& field, bool& value);
// A whole field that is one number; false for a quoted, empty or partly numeric field.
bool ParseNumberField(const DataField& field, float& value);

// Whether a text can stand in a quoted field and a profile line: no '"' (which would end the
// field early) and no line-end characters.
bool IsRecordText(const std::string& text);

}  // namespace rgw
