// Folder helpers of the stand-in simulators (see folder_files.h).
#include "simcommon/folder_files.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace rgw::simcommon {

// Creates, removes and locates folders through the Win32 ANSI calls; failures come back as false
// or an empty string, except from RemoveTree, which returns nothing. MakeAll recurses up the path
// and RemoveTree down the tree, and MakeTempFolder creates its folder through MakeAll.
// FindSupportFile searches from the running program's folder, which FolderOf cuts from the
// executable's path.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool MakeAll(const std::string& folder) {
  if (folder.empty()) return true;
  DWORD a = GetFileAttributesA(folder.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
  size_t slash = folder.find_last_of("\\/");
  // Parents come first because CreateDirectoryA makes only the last folder of a path. A slash at
  // index 2 or lower ends the recursion, so "C:\a" does not try to create "C:".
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
        // DeleteFileA refuses read-only files, so the attributes are reset first.
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(find, &fd));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

std::string FindSupportFile(const std::string& name) {
  char exe[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "";
  std::string dir = FolderOf(exe);
  for (const std::string& candidate : {dir + "\\" + name, dir + "\\..\\bin\\" + name}) {
    if (GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
  }
  return "";
}

std::string MakeTempFolder(const std::string& prefix) {
  static std::atomic<unsigned> counter{0};
  char temp[MAX_PATH];
  DWORD n = GetTempPathA(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return "";
  char name[64];
  // The counter keeps apart two calls made within the same tick.
  snprintf(name, sizeof name, "%s-%lu-%u-%lu", prefix.c_str(), GetCurrentProcessId(), counter++,
           GetTickCount());
  std::string path = std::string(temp) + name;
  return MakeAll(path) ? path : "";
}

}  // namespace rgw::simcommon
