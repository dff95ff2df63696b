// Profile files of the settings service (see profile_store.h).
#include "simcommon/profile_store.h"

#include <windows.h>

#include <charconv>
#include <cstdio>

#include "simcommon/text.h"
#include "simcommon/trace.h"

namespace rgw::simcommon {
namespace {

// The invariant locale keeps matching independent of the user's regional settings.
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(),
                                                static_cast<int>(a.size()), b.data(),
                                                static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    parts.push_back(Trimmed(text.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

}  // namespace

bool ProfileStore::Load(const std::string& file, std::vector<Line>& lines) {
  lines.clear();
  FILE* f = fopen(file.c_str(), "rb");
  if (!f) return false;
  std::string content;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
  fclose(f);
  size_t pos = 0;
  int number = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    Line line;
    line.text = content.substr(pos, end - pos);
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    pos = end + 1;
    ++number;
    std::string t = Trimmed(line.text);
    if (t.empty() || t[0] == ';' || t[0] == '#') {
      line.kind = Line::kOther;
    } else if (t[0] == '[' && t.back() == ']' && t.size() >= 2) {
      line.kind = Line::kSection;
      line.section = Trimmed(t.substr(1, t.size() - 2));
    } else if (size_t eq = t.find('='); eq != std::string::npos && eq > 0) {
      line.kind = Line::kPair;
      line.key = Trimmed(t.substr(0, eq));
      line.value = Trimmed(t.substr(eq + 1));
    } else {
      line.kind = Line::kGarbage;
      std::string id = file + "|" + std::to_string(number) + "|" + line.text;
      if (reported_.insert(id).second)
        trace_.Add("error", "settings %s line %d ignored: not a section or key=value: \"%.60s\"",
                   file.c_str(), number, line.text.c_str());
    }
    lines.push_back(line);
  }
  return true;
}

bool ProfileStore::Save(const std::string& file, const std::vector<Line>& lines) {
  std::string content;
  for (const auto& l : lines) content += l.text + "\r\n";
  std::string temp = file + ".tmp";
  FILE* f = fopen(temp.c_str(), "wb");
  if (!f) {
    trace_.Add("error", "settings %s cannot be written", file.c_str());
    return false;
  }
  bool ok = fwrite(content.data(), 1, content.size(), f) == content.size();
  // fclose runs even after a failed write, and its result counts because buffered data may reach
  // the disk only then.
  ok = (fclose(f) == 0) && ok;
  // The old file stays in place until the complete temporary file replaces it, so a failed write
  // leaves the previous settings intact.
  if (!ok || !MoveFileExA(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temp.c_str());
    trace_.Add("error", "settings %s cannot be replaced", file.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> ProfileStore::Read(const std::string& file, const std::string& section,
                                              const std::string& key) {
  std::lock_guard lock(mutex_);
  std::vector<Line> lines;
  if (!Load(file, lines)) return std::nullopt;
  bool in = false;
  for (const auto& l : lines) {
    // Each header switches the state, so repeated sections of one name are all searched and the
    // first matching key wins. Pairs above the first header never match.
    if (l.kind == Line::kSection) in = SameNoCase(l.section, section);
    else if (in && l.kind == Line::kPair && SameNoCase(l.key, key)) return l.value;
  }
  return std::nullopt;
}

bool ProfileStore::Write(const std::string& file, const std::string& section,
                         const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  std::vector<Line> lines;
  Load(file, lines);  // a missing file starts empty
  Line pair;
  pair.kind = Line::kPair;
  pair.key = key;
  pair.value = value;
  pair.text = key + "=" + value;
  bool in = false;
  int section_end = -1;  // index after the last line of the matching section
  for (size_t i = 0; i < lines.size(); ++i) {
    auto& l = lines[i];
    if (l.kind == Line::kSection) {
      in = SameNoCase(l.section, section);
      if (in) section_end = static_cast<int>(i) + 1;
      continue;
    }
    if (!in) continue;
    if (l.kind == Line::kPair && SameNoCase(l.key, key)) {
      pair.key = l.key;  // keep the key's spelling in the file
      pair.text = l.key + "=" + value;
      l = pair;
      trace_.Add("settings", "write %s [%s] %s=%s", file.c_str(), section.c_str(), key.c_str(),
                 value.c_str());
      return Save(file, lines);
    }
    if (l.kind != Line::kOther || !Trimmed(l.text).empty()) section_end = static_cast<int>(i) + 1;
  }
  if (section_end < 0) {
    if (!lines.empty() && !Trimmed(lines.back().text).empty()) lines.push_back(Line{});
    Line head;
    head.kind = Line::kSection;
    head.section = section;
    head.text = "[" + section + "]";
    lines.push_back(head);
    lines.push_back(pair);
  } else {
    lines.insert(lines.begin() + section_end, pair);
  }
  trace_.Add("settings", "write %s [%s] %s=%s", file.c_str(), section.c_str(), key.c_str(),
             value.c_str());
  return Save(file, lines);
}

bool ProfileStore::DeleteSection(const std::string& file, const std::string& section) {
  std::lock_guard lock(mutex_);
  std::vector<Line> lines;
  if (!Load(file, lines)) return false;
  std::vector<Line> kept;
  bool in = false, found = false;
  for (const auto& l : lines) {
    if (l.kind == Line::kSection) {
      in = SameNoCase(l.section, section);
      found = found || in;
    }
    // Everything from a matching header to the next different one is dropped, comments and blank
    // lines included, and this holds for each section of that name.
    if (!in) kept.push_back(l);
  }
  // Without a match the file is not rewritten.
  if (!found) return false;
  trace_.Add("settings", "delete %s [%s]", file.c_str(), section.c_str());
  return Save(file, kept);
}

std::optional<int32_t> ProfileStore::ParseInt(const std::string& text) {
  std::string t = Trimmed(text);
  if (t.empty()) return std::nullopt;
  bool negative = false;
  size_t i = 0;
  if (t[0] == '-' || t[0] == '+') {
    negative = t[0] == '-';
    i = 1;
  }
  int base = 10;
  if (t.size() > i + 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  uint64_t v = 0;
  auto [p, ec] = std::from_chars(t.data() + i, t.data() + t.size(), v, base);
  if (ec != std::errc() || p != t.data() + t.size() || v > 0xFFFFFFFFull) return std::nullopt;
  uint32_t u = static_cast<uint32_t>(v);
  return static_cast<int32_t>(negative ? 0u - u : u);
}

std::vector<std::optional<int32_t>> ProfileStore::ParseIntList(const std::string& text) {
  std::vector<std::optional<int32_t>> out;
  for (const auto& part : SplitCommas(text)) out.push_back(ParseInt(part));
  return out;
}

std::vector<std::optional<double>> ProfileStore::ParseDoubleList(const std::string& text) {
  std::vector<std::optional<double>> out;
  for (const auto& part : SplitCommas(text)) {
    double v = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // A bad part becomes an empty entry instead of being left out, so later values keep their
    // positions. from_chars takes no leading plus, so "+1.5" is empty here although ParseInt
    // accepts "+1".
    if (part.empty() || ec != std::errc() || p != part.data() + part.size())
      out.push_back(std::nullopt);
    else
      out.push_back(v);
  }
  return out;
}

std::string ProfileStore::FormatDouble(double value) {
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // with "." whatever the locale.
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, p) : "0";
}

}  // namespace rgw::simcommon
