// Numbers where they meet text: the reader of a leading number and the writer of the number
// form that the desktop programs put into their text files, profile files and registry texts.
// Both use "." as decimal separator whatever the user's locale is.
#pragma once

#include <string>
#include <string_view>

namespace rgw {

// Reads the number at the start of a text: blanks, tabs and line feeds are skipped wherever
// they stand, then an optional sign, digits with an optional "." and an optional exponent
// (E or e, optional sign, digits). Reading stops at the first character that cannot continue
// the number; a text without a number gives 0. A number too large for a double gives 0 and
// sets *overflow (when given) to true.
double ReadLeadingNumber(std::string_view text, bool* overflow = nullptr);

// The plain number form: shortest text of the value rounded to 15 significant digits
// (doubles) or 7 (singles), "." as separator, no zero before the point of a value between
// -1 and 1 (.5, -.25), exponent form (1E+15, 1.5E-07) outside 1E-04 <= |v| < 10^digits.
// 0 gives "0"; NaN and infinities, which no file format of ours can hold, also give "0".
std::string NumberText(double value);
std::string NumberText(float value);

// The file form of a number: NumberText with a leading blank when the value is not negative
// (" 52.5", "-4", " .5").
std::string StrForm(double value);
std::string StrForm(float value);

}  // namespace rgw
