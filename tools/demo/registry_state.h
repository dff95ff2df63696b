// The registry keys the product's programs use, as the session finds and leaves them: a key
// tree saved with its values (raw bytes and types) and put back as it was, removed, or listed
// as text lines for comparison. The session starts on a machine without the product: it saves
// what an earlier use of this Wine prefix left under these keys, clears them, and puts them
// back when it ends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace rgw::demo {

struct SavedValue {
  std::string name;
  DWORD type = 0;
  std::string bytes;
};

struct SavedKey {
  HKEY root = nullptr;
  std::string path;
  bool exists = false;
  std::vector<SavedValue> values;
  std::vector<SavedKey> children;  // paths relative to the root, like `path`
};

SavedKey SaveKey(HKEY root, const std::string& path);
// Removes the key's tree (nothing when it is not there).
void RemoveKey(HKEY root, const std::string& path);
// Removes what is there now and puts the saved tree back (nothing when it did not exist).
void RestoreKey(const SavedKey& key);
bool KeyExists(HKEY root, const std::string& path);
// "ROOT\path" for a message.
std::string KeyName(HKEY root, const std::string& path);
// One line per key and value of the saved tree ("KEY", "KEY: name = text").
std::vector<std::string> KeyLines(const SavedKey& key);

// The keys of the product (the desktop programs' key, the installer's key, both again under
// Wow6432Node, the forms layer's per-user settings key) and the remote tool's own key.
struct ProductKey {
  HKEY root;
  std::string path;
};
std::vector<ProductKey> ProductKeys();
ProductKey RemoteToolKey();
// The installer's key and its value that names the FS2004 folder.
ProductKey InstallerKey();
inline constexpr const char* kInstallerFs9Value = "SceneryCFG_Path_FS9";

}  // namespace rgw::demo
