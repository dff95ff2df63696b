// The settings service of the stand-in simulators (FS2004 host entries +208 to +252, FSX api.dll 49 to 60): profile files of sections in brackets
// and "key=value" lines, read fresh on every call (so that what one module writes, another
// reads at once, and the operating system's own profile reader sees the same file). Sections
// and keys match without regard to case. A file is rewritten atomically (temporary file in the
// same folder, then a replacing move), one call at a time; lines that are neither a section, a "key=value" pair, a
// comment nor blank are reported once in the trace and kept as they are.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rgw::simcommon {

class Trace;

class ProfileStore {
 public:
  explicit ProfileStore(Trace& trace) : trace_(trace) {}

  std::optional<std::string> Read(const std::string& file, const std::string& section,
                                  const std::string& key);
  bool Write(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value);
  bool DeleteSection(const std::string& file, const std::string& section);

  // Value texts of the typed entries ("." decimals, comma-separated arrays).
  static std::optional<int32_t> ParseInt(const std::string& text);
  static std::vector<std::optional<int32_t>> ParseIntList(const std::string& text);
  static std::vector<std::optional<double>> ParseDoubleList(const std::string& text);
  static std::string FormatDouble(double value);

 private:
  struct Line {
    std::string text;     // the line as it stands in the file
    std::string section;  // section header name, when this line is one
    std::string key;      // key, when this line is "key=value"
    std::string value;
    enum Kind { kOther, kSection, kPair, kGarbage } kind = kOther;
  };
  bool Load(const std::string& file, std::vector<Line>& lines);
  bool Save(const std::string& file, const std::vector<Line>& lines);

  Trace& trace_;
  std::mutex mutex_;  // one call at a time, whichever thread makes it
  std::set<std::string> reported_;  // "file|line number|text" already reported as garbage
};

}  // namespace rgw::simcommon
