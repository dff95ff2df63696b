// Temporary folders and small file helpers of the desktop tests. Clean-up is independent of
// the code under test: it walks the folder with the plain Windows functions.
#include "temp_folder.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "folder_links.h"

namespace rgw::test {
namespace {

void Wipe(const std::string& folder) {
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &d);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = d.cFileName;
      if (name == "." || name == "..") continue;
      std::string p = folder + "\\" + name;
      const bool isFolder = d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
      if (isFolder && (d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveFolderLink(p);  // the link only, never what it points to
        continue;
      }
      SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (isFolder)
        Wipe(p);
      else
        DeleteFileA(p.c_str());
    } while (FindNextFileA(h, &d));
    FindClose(h);
  }
  SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

TempFolder::TempFolder() {
  static std::atomic<int> serial{0};
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  std::ostringstream name;
  name << base << "rgwt_" << GetCurrentProcessId() << "_" << serial++;
  path_ = name.str();
  // Process ids are reused, so an earlier run may have left this name behind.
  Wipe(path_);
  CreateDirectoryA(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() { Wipe(path_); }

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  // An empty file gives an empty text, not "<missing>".
  s << in.rdbuf();
  return s.str();
}

std::string TestProgramFolder() {
  char p[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, p, MAX_PATH);
  std::string s(p, n);
  return s.substr(0, s.rfind('\\'));
}

}  // namespace rgw::test
