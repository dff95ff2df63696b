// Taking the swap and patch entries of an add-on file apart.
#include "manager/addon_entries.h"

#include <cctype>

#include "common/text_helpers.h"

namespace rgw::manager {

// Turns the text entries of an add-on file into checked values without touching a file itself.
// Swap entries are cut at their commas into a file name in fixed case and a folder, from which
// JoinBelow and SwapBackupName help to build paths. Patch entries are peeled field by field from
// the left, and their numbers go through ParseFieldNumber, which rejects what does not fit the
// field. A broken entry shows as a result code, an empty optional or an AddonEntryError.
SwapParse ParseSwapEntry(const std::string& entry, SwapEntry& out) {
  const std::size_t comma = entry.find(',');
  if (comma == std::string::npos || comma + 1 == entry.size()) return SwapParse::Malformed;
  std::string file = entry.substr(0, comma);
  const std::size_t dot = file.find('.');
  if (dot == std::string::npos) return SwapParse::Malformed;
  const std::size_t next = entry.find(',', comma + 1);
  std::string folder = Trim(entry.substr(comma + 1, next == std::string::npos
                                                        ? std::string::npos
                                                        : next - comma - 1));
  std::string ext = file.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Reached only after the checks above, so a Malformed entry leaves out unchanged, while
  // EmptyFolder still fills it. The split is at the first dot: "Jet.Way.MDL" becomes
  // "JET.way.mdl".
  out.file = UpperCase(file.substr(0, dot)) + ext;
  out.folder = folder;
  return folder.empty() ? SwapParse::EmptyFolder : SwapParse::Ok;
}

std::string JoinBelow(const std::string& root, const std::string& relative) {
  std::string path = root + "\\" + relative;
  // Searches from the start again after each removal, so a run of three backslashes also ends as
  // one, and relative may begin with its own.
  for (std::size_t at; (at = path.find("\\\\")) != std::string::npos;) path.erase(at, 1);
  return path;
}

std::string SwapBackupName(const std::string& file) {
  return file.substr(0, file.find('.')) + ".ORGbeforeRGW";
}

std::optional<std::int64_t> ParseFieldNumber(const std::string& text, std::int64_t low,
                                             std::int64_t high, int bits) {
  const std::string t = Trim(text);
  // A bare "&H" is not taken as hexadecimal; it then fails as a decimal number at the "&".
  const bool hex = t.size() > 2 && (t[0] == '&') && (t[1] == 'H' || t[1] == 'h');
  std::size_t at = hex ? 2 : 0;
  bool negative = false;
  if (!hex && at < t.size() && (t[at] == '-' || t[at] == '+')) negative = t[at++] == '-';
  if (at >= t.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; at < t.size(); ++at) {
    const char c = t[at];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    // Checked after each digit, so value is at most 2^40 before the next multiplication and cannot
    // overflow 64 bits.
    if (value > (std::uint64_t{1} << 40)) return std::nullopt;
  }
  if (hex) {
    // A hexadecimal field is the field's bit pattern: &HFFFF is -1 in 16 bits.
    if (value >> bits) return std::nullopt;
    std::int64_t v = static_cast<std::int64_t>(value);
    // For 16 bits and high 32767, &H8000 is 32768 and becomes 32768 - 65536 = -32768.
    if (v > high) v -= std::int64_t{1} << bits;
    return v;
  }
  const std::int64_t v = negative ? -static_cast<std::int64_t>(value)
                                  : static_cast<std::int64_t>(value);
  if (v < low || v > high) return std::nullopt;
  return v;
}

namespace {

// Splits off the text before the next ";"; false when there is none or it ends the text.
bool SplitField(std::string& rest, std::string& field) {
  const std::size_t semi = rest.find(';');
  if (semi == std::string::npos || semi + 1 == rest.size()) return false;
  field = rest.substr(0, semi);
  rest = rest.substr(semi + 1);
  return true;
}

std::int64_t Number(const std::string& field, std::int64_t low, std::int64_t high, int bits) {
  std::optional<std::int64_t> n = ParseFieldNumber(field, low, high, bits);
  if (!n) throw AddonEntryError("MODIFY field is not a number of its size: '" + field + "'");
  return *n;
}

}  // namespace

std::optional<PatchEntry> ParsePatchEntry(const std::string& entry) {
  std::string rest = entry;
  std::string fields[4];
  // Four splits leave the fifth field in rest; a further ";" stays in it and makes the flag fail
  // as a number.
  for (std::string& f : fields)
    if (!SplitField(rest, f)) return std::nullopt;
  PatchEntry p;
  p.file = fields[0];
  p.offset = static_cast<std::int32_t>(Number(fields[1], INT32_MIN, INT32_MAX, 32));
  p.oldValue = static_cast<std::int16_t>(Number(fields[2], INT16_MIN, INT16_MAX, 16));
  p.newValue = static_cast<std::int16_t>(Number(fields[3], INT16_MIN, INT16_MAX, 16));
  const std::string flag = UpperCase(Trim(rest));
  if (flag == "TRUE") p.tolerant = true;
  else if (flag == "FALSE") p.tolerant = false;
  else p.tolerant = Number(rest, INT32_MIN, INT32_MAX, 32) != 0;
  return p;
}

}  // namespace rgw::manager
