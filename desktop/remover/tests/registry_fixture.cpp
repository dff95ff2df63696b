// Registry set-up of the removal tests, with the plain registry functions.
#include "registry_fixture.h"

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include "registry_removal.h"
#include "removal_keys.h"

namespace rgw::remover::test {
namespace {

// Builds, locks, probes and wipes real registry keys for the removal tests, in the same 64-bit
// view that RemoveKey uses. ProductKeys::Clear runs RemoveKeyTree over the paths from All, and
// RemoveKeyTree first has AllowTree undo what DenyAllAccess may have set through SetDacl. Set-up
// failures show as test failures, while clean-up passes over them because the keys are often
// absent.
constexpr REGSAM kView = KEY_WOW64_64KEY;

void SetDacl(HKEY root, const std::string& path, const char* sddl) {
  HKEY h;
  ASSERT_EQ(RegOpenKeyExA(root, path.c_str(), 0, WRITE_DAC | kView, &h), ERROR_SUCCESS) << path;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr));
  EXPECT_EQ(RegSetKeySecurity(h, DACL_SECURITY_INFORMATION, sd), ERROR_SUCCESS) << path;
  LocalFree(sd);
  RegCloseKey(h);
}

// Gives every key of the tree full access again (the owner may always rewrite the DACL).
void AllowTree(HKEY root, const std::string& path) {
  HKEY h;
  // Only WRITE_DAC is requested, since a key locked by DenyAllAccess would refuse an open that
  // also asked to enumerate. A missing key ends the walk here.
  if (RegOpenKeyExA(root, path.c_str(), 0, WRITE_DAC | kView, &h) != ERROR_SUCCESS) return;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;GA;;;WD)", SDDL_REVISION_1, &sd, nullptr)) {
    RegSetKeySecurity(h, DACL_SECURITY_INFORMATION, sd);
    LocalFree(sd);
  }
  RegCloseKey(h);
  // Access is checked when a key is opened, so the new DACL takes effect only through a fresh
  // handle.
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | kView, &h) != ERROR_SUCCESS) return;
  std::vector<std::string> children;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // Reset on each pass, because the call overwrites it with the length of the name it returned.
    DWORD n = sizeof name;
    if (RegEnumKeyExA(h, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name);
  }
  RegCloseKey(h);
  for (const std::string& c : children) AllowTree(root, path + "\\" + c);
}

}  // namespace

void MakeKey(HKEY root, const std::string& path, const Values& values) {
  HKEY h;
  ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | kView, nullptr, &h, nullptr),
            ERROR_SUCCESS)
      << path;
  for (const auto& [name, text] : values)
    EXPECT_EQ(RegSetValueExA(h, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  RegCloseKey(h);
}

// A key that exists but refuses KEY_QUERY_VALUE also gives false.
bool KeyExists(HKEY root, const std::string& path) {
  HKEY h;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE | kView, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// Denies Everyone on this key, so that RemoveKey's tree delete fails when it reaches it.
void DenyAllAccess(HKEY root, const std::string& path) { SetDacl(root, path, "D:(D;;GA;;;WD)"); }

void RemoveKeyTree(HKEY root, const std::string& path) {
  AllowTree(root, path);
  HKEY h;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS | kView, &h) != ERROR_SUCCESS) return;
  RegDeleteTreeA(h, nullptr);
  RegCloseKey(h);
  // The tree delete emptied the key but left it standing, so it is removed last.
  RegDeleteKeyExA(root, path.c_str(), kView, 0);
}

std::string UserSid() { return CurrentUserSid().value_or("<none>"); }

// The HKEY_CURRENT_USER entry and the one under the user's own SID normally name the same key, so
// Clear may find the second already gone.
std::vector<std::pair<HKEY, std::string>> ProductKeys::All() {
  std::string user(kUserSettingsKey);
  return {
      {HKEY_LOCAL_MACHINE, std::string(kProductKey)},
      {HKEY_LOCAL_MACHINE, std::string(kInstallerKey)},
      {HKEY_LOCAL_MACHINE, std::string(kProductKeyWow)},
      {HKEY_LOCAL_MACHINE, std::string(kInstallerKeyWow)},
      {HKEY_CURRENT_USER, user},
      {HKEY_USERS, UserSid() + "\\" + user},
      {HKEY_USERS, "S-1-5-21-1402957316-2860719345-3517042698-1001\\" + user},
  };
}

void ProductKeys::Clear() {
  for (const auto& [root, path] : All()) RemoveKeyTree(root, path);
}

}  // namespace rgw::remover::test
