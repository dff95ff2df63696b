// Field access on "key = a, b, c" lines through the shared number reader.
#include "common/cfg_value.h"

#include <string>

#include "common/numbers.h"
#include "common/text_helpers.h"

namespace rgw {
double GetCfgValue(std::string_view line, int n, bool& error) {
  if (n < 1) return 0;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    error = true;
    return 0;
  }
  std::string rest(line.substr(eq + 1));
  for (int i = 1;; ++i) {
    std::size_t comma = rest.find(',');
    if (i == n) {
      bool overflow = false;
      double v = ReadLeadingNumber(Trim(rest.substr(0, comma)), &overflow);
      if (overflow) error = true;
      return v;
    }
    if (comma == std::string_view::npos) {
      error = true;
      return 0;
    }
    rest = Trim(rest.substr(comma + 1));
  }
}

}  // namespace rgw
