// The product folder's path from the installer's simulator folder, and what stands there.
#include "product_folder.h"

#include <windows.h>

#include <cctype>
#include <vector>

#include "common/product_folder.h"

namespace rgw::remover {
namespace {

bool IsDriveRoot(std::string_view s) {
  return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// One folder name of the path: not empty, not "." or "..", and nothing Windows would strip
// or read as a pattern, a stream or a device.
bool PlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || std::string_view("<>:\"|?*/\\").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::vector<std::string_view> SplitNames(std::string_view s) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find('\\', start);
    if (end == std::string_view::npos) end = s.size();
    names.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

std::optional<std::string> ProductFolderOf(std::string_view simFolder) {
  if (simFolder.empty() || simFolder == "0") return std::nullopt;
  std::string f(simFolder);
  for (char& c : f)
    if (c == '/') c = '\\';
  bool unc = f.size() > 2 && f[0] == '\\' && f[1] == '\\';
  while (f.size() > (unc ? 2u : 0u) && f.back() == '\\') f.pop_back();

  std::string_view rest;
  std::size_t minNames = 0;
  if (unc) {
    rest = std::string_view(f).substr(2);  // server\share[\...]
    minNames = 2;
  } else if (IsDriveRoot(f)) {
    if (f.size() == 2) return f + std::string(kProductSubfolder);  // the drive's root
    if (f[2] != '\\') return std::nullopt;                        // "C:FS9" is relative
    rest = std::string_view(f).substr(3);
    minNames = 1;
  } else {
    return std::nullopt;  // relative, or rooted on whatever drive is current
  }
  std::vector<std::string_view> names = SplitNames(rest);
  if (names.size() < minNames) return std::nullopt;
  for (std::string_view name : names)
    if (!PlainName(name)) return std::nullopt;

  std::string product = f + std::string(kProductSubfolder);
  // The path must already be in the form Windows resolves it to.
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(product.c_str(), MAX_PATH, full, nullptr);
  if (n == 0 || n >= MAX_PATH || lstrcmpiA(full, product.c_str()) != 0) return std::nullopt;
  return product;
}

FolderState ProductFolderState(const std::string& productFolder) {
  DWORD rgw = GetFileAttributesA(productFolder.c_str());
  if (rgw == INVALID_FILE_ATTRIBUTES || !(rgw & FILE_ATTRIBUTE_DIRECTORY)) return FolderState::Missing;
  std::string tarvolen = productFolder.substr(0, productFolder.find_last_of('\\'));
  DWORD parent = GetFileAttributesA(tarvolen.c_str());
  if ((rgw & FILE_ATTRIBUTE_REPARSE_POINT) ||
      (parent != INVALID_FILE_ATTRIBUTES && (parent & FILE_ATTRIBUTE_REPARSE_POINT)))
    return FolderState::Link;
  return FolderState::Folder;
}

}  // namespace rgw::remover
