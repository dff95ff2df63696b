// Registry keys and values of the desktop programs: create, read, write and delete. Roots are
// predefined keys (the programs pass HKEY_LOCAL_MACHINE); results are the registry functions'
// Windows error codes (0 = success).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace rgw {

// A value as read: empty (missing or unreadable), a text or a 32-bit signed number.
using RegistryValue = std::variant<std::monostate, std::string, std::int32_t>;

// A value to be written, in the kinds a caller may hand over.
using RegistryInput = std::variant<std::string, std::int16_t, std::int32_t, double, bool>;

LONG CreateRegKey(HKEY root, const std::string& subKey);
LONG DeleteRegKey(HKEY root, const std::string& subKey);
LONG DeleteRegValue(HKEY root, const std::string& subKey, const std::string& name);

// Writes a value, creating every missing key on the path. As text (asText missing or true):
// REG_SZ of the value's text form. As a number (asText false): REG_DWORD, only for a 16- or
// 32-bit integer; any other kind writes nothing and gives -1.
LONG WriteRegistry(HKEY root, const std::string& subKey, const std::string& name,
                   const RegistryInput& value, std::optional<bool> asText = std::nullopt);

// REG_SZ as text without its terminating NUL, REG_DWORD as number; anything else, and every
// failure, gives empty.
RegistryValue ReadRegistry(HKEY root, const std::string& subKey, const std::string& name);

// The text without its last character ("" stays "").
std::string StripLastChar(const std::string& text);

}  // namespace rgw
