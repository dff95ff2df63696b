// Registry access through the "A" functions; every key opened here is closed before return.
#include "common/registry_functions.h"

#include <vector>

#include "common/handles.h"
#include "common/numbers.h"

namespace rgw {
namespace {

// The text form of a value written as text.
std::string TextOf(const RegistryInput& value) {
  // std::visit picks the overload by the kind the variant holds: the integer 1 becomes "1", true
  // becomes "True" and 0.5 becomes ".5".
  struct {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::int16_t v) const { return std::to_string(v); }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return NumberText(v); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
  } visitor;
  return std::visit(visitor, value);
}

}  // namespace

// Success does not tell whether the key is new, because the disposition is not asked for.
LONG CreateRegKey(HKEY root, const std::string& subKey) {
  HKEY h = nullptr;
  LONG rc = RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, KEY_CREATE_SUB_KEY, nullptr, &h,
                            nullptr);
  if (rc == ERROR_SUCCESS) RegKey close(h);  // created or opened; closed at once
  return rc;
}

// RegDeleteKeyA refuses a key that still has subkeys, so a tree must be deleted from its leaves
// upward.
LONG DeleteRegKey(HKEY root, const std::string& subKey) {
  return RegDeleteKeyA(root, subKey.c_str());
}

// Opens the key instead of creating it, so a missing key comes back as an error code and is not
// made by the attempt.
LONG DeleteRegValue(HKEY root, const std::string& subKey, const std::string& name) {
  HKEY h = nullptr;
  LONG rc = RegOpenKeyExA(root, subKey.c_str(), 0, KEY_SET_VALUE, &h);
  if (rc != ERROR_SUCCESS) return rc;
  RegKey key(h);
  return RegDeleteValueA(key.get(), name.c_str());
}

LONG WriteRegistry(HKEY root, const std::string& subKey, const std::string& name,
                   const RegistryInput& value, std::optional<bool> asText) {
  bool text = !asText.has_value() || *asText;
  HKEY h = nullptr;
  LONG rc = RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_CREATE_SUB_KEY,
                            nullptr, &h, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  RegKey key(h);
  if (text) {
    std::string s = TextOf(value);
    // The size of REG_SZ data includes the terminating NUL, so "abc" is written as 4 bytes.
    return RegSetValueExA(key.get(), name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(s.c_str()),
                          static_cast<DWORD>(s.size() + 1));
  }
  // Widening through a signed 32-bit number keeps the sign: the 16-bit value -1 is stored as
  // 0xFFFFFFFF, which ReadRegistry gives back as -1.
  DWORD number;
  if (const auto* v16 = std::get_if<std::int16_t>(&value))
    number = static_cast<DWORD>(static_cast<std::int32_t>(*v16));
  else if (const auto* v32 = std::get_if<std::int32_t>(&value))
    number = static_cast<DWORD>(*v32);
  else
    return -1;
  return RegSetValueExA(key.get(), name.c_str(), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&number), sizeof number);
}

// Queries twice: the first call gets only type and size, which decide the storage for the second.
RegistryValue ReadRegistry(HKEY root, const std::string& subKey, const std::string& name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return {};
  RegKey key(h);
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return {};
  if (type == REG_SZ) {
    if (size < 1) return std::string();
    std::vector<char> data(size + 1, '\0');
    DWORD got = size;
    // The value can change between the two calls. If it has grown, this call fails for lack of
    // room; if it is no longer text, the type test catches it. Both give empty.
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS ||
        type != REG_SZ)
      return {};
    // The data without its terminating NUL; a value stored without one keeps all its bytes.
    std::size_t n = got;
    // Drops one NUL at most: "abc" stored with its NUL has got 4 and n 3, and NULs further inside
    // stay in the text.
    if (n > 0 && data[n - 1] == '\0') --n;
    return std::string(data.data(), n);
  }
  if (type == REG_DWORD) {
    // got goes in as the room available and comes back as the bytes delivered, so a REG_DWORD
    // value of another length is rejected below.
    DWORD number = 0, got = sizeof number;
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(&number), &got) != ERROR_SUCCESS ||
        got != sizeof number)
      return {};
    return static_cast<std::int32_t>(number);
  }
  return {};
}

// Removes the last byte whatever it is: "C:\Dir\" becomes "C:\Dir", but "C:\Dir" becomes "C:\Di".
std::string StripLastChar(const std::string& text) {
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

}  // namespace rgw
