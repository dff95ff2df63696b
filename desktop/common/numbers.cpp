// The number reader and writer shared by every desktop text format. They never consult the
// C or Windows locale: std::from_chars and std::to_chars are locale-independent.
#include "common/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rgw {
namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Formats |value| (finite, nonzero) with the given count of significant digits.
std::string FormatMagnitude(double magnitude, int digits, bool single) {
  char buf[64];
  std::to_chars_result r =
      single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(magnitude),
                             std::chars_format::scientific, digits - 1)
             : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                             digits - 1);
  std::string sci(buf, r.ptr);  // d.ddddde+XX
  std::size_t epos = sci.find('e');
  int exponent = std::atoi(sci.c_str() + epos + 1);
  std::string mantissa;  // the significant digits without the point
  for (std::size_t i = 0; i < epos; ++i)
    if (IsDigit(sci[i])) mantissa += sci[i];
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  if (exponent >= digits || exponent < -4) {
    std::string out(1, mantissa[0]);
    if (mantissa.size() > 1) out += "." + mantissa.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    int e = std::abs(exponent);
    if (e < 10) out += '0';
    out += std::to_string(e);
    return out;
  }
  if (exponent < 0) return "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
  if (mantissa.size() <= intDigits) return mantissa + std::string(intDigits - mantissa.size(), '0');
  return mantissa.substr(0, intDigits) + "." + mantissa.substr(intDigits);
}

std::string Format(double value, int digits, bool single) {
  if (!std::isfinite(value) || value == 0) return "0";
  std::string text = FormatMagnitude(std::fabs(value), digits, single);
  return value < 0 ? "-" + text : text;
}

std::string WithBlank(std::string text) { return text[0] == '-' ? text : " " + text; }

// Whether a gathered number that from_chars found out of range is too large (rather than
// too small): its decimal exponent, from the digits before the point and the exponent part.
bool IsTooLarge(const std::string& clean) {
  std::size_t epos = clean.find('e');
  long long exponent = epos == std::string::npos ? 0 : std::atoll(clean.c_str() + epos + 1);
  std::string_view mantissa(clean.data(), epos == std::string::npos ? clean.size() : epos);
  long long position = 0;  // decimal position of the first nonzero digit
  bool seenPoint = false, found = false;
  long long intDigits = 0, leadingFraction = 0;
  for (char c : mantissa) {
    if (c == '.') { seenPoint = true; continue; }
    if (!IsDigit(c)) continue;
    if (!found && c == '0') { if (seenPoint) ++leadingFraction; continue; }
    found = true;
    if (!seenPoint) ++intDigits;
  }
  position = intDigits > 0 ? intDigits : -leadingFraction;
  return found && position + exponent > 0;
}

}  // namespace

double ReadLeadingNumber(std::string_view text, bool* overflow) {
  // Gather the characters that make up the number, leaving out the skipped ones.
  std::string clean;
  std::size_t i = 0;
  auto next = [&]() -> char {
    while (i < text.size() && IsSkipped(text[i])) ++i;
    return i < text.size() ? text[i] : '\0';
  };
  char c = next();
  if (c == '+' || c == '-') {
    if (c == '-') clean += '-';
    ++i;
    c = next();
  }
  bool anyDigit = false;
  while (IsDigit(c)) { clean += c; anyDigit = true; ++i; c = next(); }
  if (c == '.') {
    clean += '.';
    ++i;
    c = next();
    while (IsDigit(c)) { clean += c; anyDigit = true; ++i; c = next(); }
  }
  if (!anyDigit) return 0;
  if (c == 'E' || c == 'e') {
    std::size_t save = i;
    std::string expo = "e";
    ++i;
    c = next();
    if (c == '+' || c == '-') { expo += c; ++i; c = next(); }
    bool expDigit = false;
    while (IsDigit(c)) { expo += c; expDigit = true; ++i; c = next(); }
    if (expDigit) clean += expo; else i = save;
  }
  double value = 0;
  const char* first = clean.c_str();
  if (*first == '-') ++first;  // from_chars takes no '+' and we handle '-' ourselves
  std::from_chars_result r = std::from_chars(first, clean.c_str() + clean.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow rounds to zero quietly; only a value too large is an error.
    if (IsTooLarge(clean)) {
      if (overflow) *overflow = true;
      return 0;
    }
    value = 0;
  } else if (r.ec != std::errc()) {
    return 0;
  }
  return clean[0] == '-' ? -value : value;
}

std::string NumberText(double value) { return Format(value, 15, false); }
std::string NumberText(float value) { return Format(value, 7, true); }
std::string StrForm(double value) { return WithBlank(NumberText(value)); }
std::string StrForm(float value) { return WithBlank(NumberText(value)); }

}  // namespace rgw
