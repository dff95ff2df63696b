// The port a tool's port text names: its leading number, as the connection settings store it
// as text. An empty text gives 0, which the client library takes as its default port.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rgw::toolproto {

// The leading number of the text (blanks skipped, reading stops at the first character that
// cannot continue it; "19540abc" gives 19540, "" gives 0). Refused (nullopt) when it is
// negative or above 65535.
std::optional<int32_t> PortFromText(std::string_view text);

}  // namespace rgw::toolproto
