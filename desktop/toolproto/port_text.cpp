// Port texts of the connection settings.
#include "port_text.h"

#include <cmath>

#include "common/numbers.h"

namespace rgw::toolproto {

std::optional<int32_t> PortFromText(std::string_view text) {
  bool overflow = false;
  const double value = std::trunc(ReadLeadingNumber(text, &overflow));
  if (overflow || !(value >= 0.0) || value > 65535.0) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace rgw::toolproto
