// Registry set-up for the removal tests: the product's keys made with the values a test
// needs (in the native view, as the program addresses them), looked at, locked against
// deletion, and cleared again. Everything happens in the build's own Wine prefix.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace rgw::remover::test {

using Values = std::vector<std::pair<std::string, std::string>>;  // REG_SZ name, text

void MakeKey(HKEY root, const std::string& path, const Values& values = {});
bool KeyExists(HKEY root, const std::string& path);
// A DACL that denies everyone everything: the key is still listed by its parent, but
// neither it nor its parent's tree can be deleted.
void DenyAllAccess(HKEY root, const std::string& path);
// Removes the key and its tree, undoing DenyAllAccess where it was used below it.
void RemoveKeyTree(HKEY root, const std::string& path);

// The running user's hive name under HKEY_USERS, as the test sees it.
std::string UserSid();

// Every key the removal looks at, and the fixed user's key some installs carry.
struct ProductKeys {
  static std::vector<std::pair<HKEY, std::string>> All();
  static void Clear();
};

}  // namespace rgw::remover::test
