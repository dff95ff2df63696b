// Registry side of the removal: opening, reading and deleting the product's keys, and the
// running user's hive name.
#include "registry_removal.h"

#include <sddl.h>

#include <vector>

#include "common/handles.h"
#include "removal_keys.h"

namespace rgw::remover {
namespace {

// Deletes a registry key in two stages, contents before the key itself, and first reads the
// simulator folder from it when the caller asks. RemoveKey hands the opened key to SimFolderOf,
// which takes its values through TextValue; CurrentUserSid stands apart and asks the process
// token. Failures come back as a result, an empty string or nullopt, so a caller can go on to its
// next key.
constexpr REGSAM kNativeView = KEY_WOW64_64KEY;  // ignored on 32-bit Windows

std::string TextValue(HKEY key, std::string_view name) {
  std::string n(name);
  DWORD bytes = 0;
  constexpr DWORD kText = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  if (RegGetValueA(key, nullptr, n.c_str(), kText, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
    return {};
  std::vector<char> buf(bytes + 1);
  bytes = static_cast<DWORD>(buf.size());
  // A value that grew since the sizing call no longer fits, fails here and counts as empty.
  if (RegGetValueA(key, nullptr, n.c_str(), kText, nullptr, buf.data(), &bytes) != ERROR_SUCCESS)
    return {};
  return std::string(buf.data());
}

}  // namespace

std::string SimFolderOf(HKEY installerKey) {
  std::string fsx = TextValue(installerKey, kSceneryPathFsx);
  if (!fsx.empty()) return fsx;
  std::string fs9 = TextValue(installerKey, kSceneryPathFs9);
  if (!fs9.empty()) return fs9;
  return "0";
}

bool ReadSimFolder(HKEY root, std::string_view subKey, std::string& simFolder) {
  std::string path(subKey);
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | kNativeView, &h) != ERROR_SUCCESS) return false;
  RegKey key(h);
  simFolder = SimFolderOf(key.get());
  return true;
}

KeyRemoval RemoveKey(HKEY root, std::string_view subKey) {
  std::string path(subKey);
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | kNativeView, &h) != ERROR_SUCCESS)
    return KeyRemoval::NotOpened;
  RegKey(h).reset();
  // Subkeys and values first (a subkey the user may not delete stops it), then the key.
  constexpr REGSAM kTreeAccess = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE;
  if (RegOpenKeyExA(root, path.c_str(), 0, kTreeAccess | kNativeView, &h) != ERROR_SUCCESS)
    return KeyRemoval::NotDeleted;
  {
    RegKey key(h);
    if (RegDeleteTreeA(key.get(), nullptr) != ERROR_SUCCESS) return KeyRemoval::NotDeleted;
  }
  return RegDeleteKeyExA(root, path.c_str(), kNativeView, 0) == ERROR_SUCCESS ? KeyRemoval::Deleted
                                                                              : KeyRemoval::NotDeleted;
}

std::optional<std::string> CurrentUserSid() {
  HANDLE t = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &t)) return std::nullopt;
  KernelHandle token(t);
  DWORD bytes = 0;
  // This sizing call is expected to fail, so bytes is tested instead of the return value.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &bytes);
  if (bytes == 0) return std::nullopt;
  std::vector<BYTE> buf(bytes);
  if (!GetTokenInformation(token.get(), TokenUser, buf.data(), bytes, &bytes)) return std::nullopt;
  char* text = nullptr;
  // The Sid pointer leads into buf, which must outlive this call.
  if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid, &text))
    return std::nullopt;
  std::string sid(text);
  LocalFree(text);
  return sid;
}

}  // namespace rgw::remover
