// Saving, removing, restoring and listing registry key trees.
#include "registry_state.h"

#include <cstdio>

namespace rgw::demo {
namespace {

constexpr REGSAM kView = KEY_WOW64_64KEY;  // the native view, as RGWDeleter addresses it
constexpr const char* kGuid = "{7C2B94E1-3A5D-4F08-9E6B-D1A0C58F2374}";

std::string RootName(HKEY root) {
  if (root == HKEY_LOCAL_MACHINE) return "HKLM";
  if (root == HKEY_CURRENT_USER) return "HKCU";
  if (root == HKEY_USERS) return "HKU";
  return "HKEY";
}

std::string ValueText(const SavedValue& v) {
  if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && !v.bytes.empty())
    return "\"" + std::string(v.bytes.c_str()) + "\"";
  if (v.type == REG_DWORD && v.bytes.size() == 4) {
    DWORD n;
    // The bytes are in the machine's own order, low byte first, so 02 00 00 00 prints as 2.
    memcpy(&n, v.bytes.data(), 4);
    return std::to_string(n);
  }
  char text[32];
  std::snprintf(text, sizeof text, "(type %lu, %u bytes)", v.type, static_cast<unsigned>(v.bytes.size()));
  return text;
}

void Lines(const SavedKey& key, std::vector<std::string>& out) {
  if (!key.exists) return;
  const std::string name = KeyName(key.root, key.path);
  out.push_back(name);
  for (const SavedValue& v : key.values)
    out.push_back(name + ": " + (v.name.empty() ? "(default)" : v.name) + " = " + ValueText(v));
  for (const SavedKey& child : key.children) Lines(child, out);
}

}  // namespace

SavedKey SaveKey(HKEY root, const std::string& path) {
  SavedKey saved;
  saved.root = root;
  saved.path = path;
  HKEY h;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | kView, &h) != ERROR_SUCCESS) return saved;
  saved.exists = true;
  for (DWORD i = 0;; ++i) {
    char name[16384];
    DWORD nameSize = sizeof name, type = 0, size = 0;
    // Each value is read in two calls with the same index: this one gets the name, type and data
    // size without the data, the next one fills a buffer of that size. nameSize has to be reset in
    // between, because the call replaces the buffer size with the length of the name.
    if (RegEnumValueA(h, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    SavedValue v{std::string(name, nameSize), type, std::string(size, '\0')};
    nameSize = sizeof name;
    DWORD got = size;
    if (RegEnumValueA(h, i, name, &nameSize, nullptr, &type,
                      reinterpret_cast<BYTE*>(v.bytes.data()), &got) == ERROR_SUCCESS) {
      v.bytes.resize(got);
      saved.values.push_back(std::move(v));
    }
  }
  std::vector<std::string> children;
  for (DWORD i = 0;; ++i) {
    // Room for the longest key name the registry allows, 255 characters, and its NUL.
    char name[256];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(h, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, size);
  }
  RegCloseKey(h);
  // The child names are collected first and the handle closed before going down, so the recursion
  // holds no parent handle open.
  for (const std::string& c : children) saved.children.push_back(SaveKey(root, path + "\\" + c));
  return saved;
}

void RemoveKey(HKEY root, const std::string& path) {
  HKEY h;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS | kView, &h) != ERROR_SUCCESS) return;
  // With a null subkey this empties the open key but leaves the key itself, which the
  // RegDeleteKeyExA call below then removes by its path.
  RegDeleteTreeA(h, nullptr);
  RegCloseKey(h);
  RegDeleteKeyExA(root, path.c_str(), kView, 0);
}

void RestoreKey(const SavedKey& key) {
  // Removal comes before the test of exists, so a key that was absent when saved ends up absent
  // again even if something has created it since.
  RemoveKey(key.root, key.path);
  if (!key.exists) return;
  HKEY h;
  if (RegCreateKeyExA(key.root, key.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | kView, nullptr, &h,
                      nullptr) != ERROR_SUCCESS)
    return;
  for (const SavedValue& v : key.values)
    RegSetValueExA(h, v.name.c_str(), 0, v.type, reinterpret_cast<const BYTE*>(v.bytes.data()),
                   static_cast<DWORD>(v.bytes.size()));
  RegCloseKey(h);
  // The parent is created before its children. Each child's own RemoveKey normally finds nothing,
  // since the parent's removal already took the whole tree.
  for (const SavedKey& child : key.children) RestoreKey(child);
}

bool KeyExists(HKEY root, const std::string& path) {
  HKEY h;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE | kView, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

std::string KeyName(HKEY root, const std::string& path) { return RootName(root) + "\\" + path; }

std::vector<std::string> KeyLines(const SavedKey& key) {
  std::vector<std::string> out;
  Lines(key, out);
  return out;
}

std::vector<ProductKey> ProductKeys() {
  const std::string guid = kGuid;
  return {
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvolen\\" + guid},
      InstallerKey(),
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\Tarvolen\\" + guid},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\Tarvolen\\Ramp Ground Works"},
      {HKEY_CURRENT_USER, "Software\\RGW Forms Settings\\" + guid},
  };
}

ProductKey RemoteToolKey() { return {HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvolen\\RGW\\RGWRemote"}; }

ProductKey InstallerKey() { return {HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvolen\\Ramp Ground Works"}; }

}  // namespace rgw::demo
