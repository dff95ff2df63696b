// Simulator folders for tests and the sample session (see sim_folder.h).
#include "fs2004/sim_folder.h"

#include "simcommon/folder_files.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace rgw::fs9 {
namespace {

// The name the support file is searched under. Prepare copies it into the folder as
// Modules\Main.DLL.
constexpr const char* kMainLibraryImage = "fs2004_main.dll";
using simcommon::FolderOf;
using simcommon::MakeAll;
using simcommon::RemoveTree;

}  // namespace

std::string SimFolder::FindSupportFile(const std::string& name) {
  return simcommon::FindSupportFile(name);
}

SimFolder SimFolder::CreateTemp() {
  std::string path = simcommon::MakeTempFolder("rgwsim");
  if (path.empty()) return SimFolder("", false);
  SimFolder folder(path, true);
  // Prepare returns a second object for the same path, but a non-temporary one. Its destructor
  // leaves the tree alone, and `folder` stays the sole owner.
  SimFolder prepared = Prepare(path);
  if (!prepared.ok()) return SimFolder("", false);  // `folder` removes the attempt
  folder.temporary_ = true;
  return folder;
}

SimFolder SimFolder::Prepare(const std::string& folder) {
  SimFolder f(folder, false);
  std::string source = FindSupportFile(kMainLibraryImage);
  if (source.empty() || !f.CopyFileTo(source, "Modules\\Main.DLL")) return SimFolder("", false);
  return f;
}

// The source gives up both its path and its temporary mark. Otherwise two destructors would remove
// the same tree, the first while the new owner still uses it.
SimFolder::SimFolder(SimFolder&& other) noexcept
    : path_(std::move(other.path_)), temporary_(other.temporary_) {
  other.path_.clear();
  other.temporary_ = false;
}

SimFolder& SimFolder::operator=(SimFolder&& other) noexcept {
  // Without this test, assigning an object to itself would delete its own temporary tree. In a
  // real move the old tree goes first, before its path is overwritten.
  if (this != &other) {
    if (temporary_ && !path_.empty()) RemoveTree(path_);
    path_ = std::move(other.path_);
    temporary_ = other.temporary_;
    other.path_.clear();
    other.temporary_ = false;
  }
  return *this;
}

SimFolder::~SimFolder() {
  if (temporary_ && !path_.empty()) RemoveTree(path_);
}

bool SimFolder::MakeFolders(const std::string& relative) { return MakeAll(path_ + "\\" + relative); }

bool SimFolder::CopyFileTo(const std::string& source, const std::string& relative) {
  std::string target = path_ + "\\" + relative;
  if (!MakeAll(FolderOf(target))) return false;
  // FALSE lets the copy replace an existing target.
  return CopyFileA(source.c_str(), target.c_str(), FALSE) != 0;
}

bool SimFolder::AddModule(const std::string& source, const std::string& name) {
  // "C:\a\b.dll" gives "b.dll". With no separator, npos + 1 wraps to 0 and the whole string is the
  // name.
  std::string file = name.empty() ? source.substr(source.find_last_of("\\/") + 1) : name;
  return CopyFileTo(source, "Modules\\" + file);
}

bool SimFolder::WriteFile(const std::string& relative, const std::string& content) {
  std::string target = path_ + "\\" + relative;
  if (!MakeAll(FolderOf(target))) return false;
  FILE* f = fopen(target.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(content.data(), 1, content.size(), f) == content.size();
  // The close comes first so that it happens even after a short write. Its result counts too,
  // since buffered data may fail only when it is flushed.
  return (fclose(f) == 0) && ok;
}

// Binary mode keeps line ends as they are. A file that cannot be opened and an empty file both
// give "".
std::string SimFolder::ReadFile(const std::string& relative) const {
  FILE* f = fopen((path_ + "\\" + relative).c_str(), "rb");
  if (!f) return "";
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  fclose(f);
  return out;
}

}  // namespace rgw::fs9
