// Simulator folders for tests and the sample session (see sim_folder.h).
#include "fs2004/sim_folder.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace rgw::fs9 {
namespace {

constexpr const char* kMainLibraryImage = "fs2004_main.dll";

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool MakeAll(const std::string& folder) {
  if (folder.empty()) return true;
  DWORD a = GetFileAttributesA(folder.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
  size_t slash = folder.find_last_of("\\/");
  if (slash != std::string::npos && slash > 2 && !MakeAll(folder.substr(0, slash))) return false;
  return CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      std::string full = folder + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full);
      } else {
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(find, &fd));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string SimFolder::FindSupportFile(const std::string& name) {
  char exe[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "";
  std::string dir = FolderOf(exe);
  for (const std::string& candidate : {dir + "\\" + name, dir + "\\..\\bin\\" + name}) {
    if (GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
  }
  return "";
}

SimFolder SimFolder::CreateTemp() {
  static std::atomic<unsigned> counter{0};
  char temp[MAX_PATH];
  DWORD n = GetTempPathA(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return SimFolder("", false);
  char name[64];
  snprintf(name, sizeof name, "rgwsim-%lu-%u-%lu", GetCurrentProcessId(), counter++,
           GetTickCount());
  std::string path = std::string(temp) + name;
  if (!MakeAll(path)) return SimFolder("", false);
  SimFolder folder(path, true);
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

SimFolder::SimFolder(SimFolder&& other) noexcept
    : path_(std::move(other.path_)), temporary_(other.temporary_) {
  other.path_.clear();
  other.temporary_ = false;
}

SimFolder& SimFolder::operator=(SimFolder&& other) noexcept {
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
  return CopyFileA(source.c_str(), target.c_str(), FALSE) != 0;
}

bool SimFolder::AddModule(const std::string& source, const std::string& name) {
  std::string file = name.empty() ? source.substr(source.find_last_of("\\/") + 1) : name;
  return CopyFileTo(source, "Modules\\" + file);
}

bool SimFolder::WriteFile(const std::string& relative, const std::string& content) {
  std::string target = path_ + "\\" + relative;
  if (!MakeAll(FolderOf(target))) return false;
  FILE* f = fopen(target.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(content.data(), 1, content.size(), f) == content.size();
  return (fclose(f) == 0) && ok;
}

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
