// Field access on "key = a, b, c" lines through the shared number reader.
#include "common/cfg_value.h"

#include "common/numbers.h"

namespace rgw {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

double GetCfgValue(std::string_view line, int n, bool& error) {
  if (n < 1) return 0;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    error = true;
    return 0;
  }
  std::string_view rest = line.substr(eq + 1);
  for (int i = 1;; ++i) {
    std::size_t comma = rest.find(',');
    if (i == n) {
      bool overflow = false;
      double v = ReadLeadingNumber(TrimBlanks(rest.substr(0, comma)), &overflow);
      if (overflow) error = true;
      return v;
    }
    if (comma == std::string_view::npos) {
      error = true;
      return 0;
    }
    rest = TrimBlanks(rest.substr(comma + 1));
  }
}

}  // namespace rgw
