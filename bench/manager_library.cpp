// The scenery library benchmark (see manager_library.h).
#include "manager_library.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_operations.h"
#include "manager/manager_dialogs.h"
#include "manager/manager_values.h"
#include "manager/scenery_library.h"

namespace rgw::bench {
namespace {

using manager::AskIcon;
using manager::MessageIcon;

// The questions of a check are answered No, as a user who leaves the library as it is.
class QuietDialogs : public manager::ManagerDialogs {
 public:
  void Show(const std::string& text, const std::string& title, MessageIcon) override { last = title + ": " + text; }
  bool Ask(const std::string&, const std::string&, AskIcon, bool) override { return false; }
  void ProcessEvents() override {}
  std::string last;
};

double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return 1e6 * double(c.QuadPart) / double(f.QuadPart);
}

bool MakeFolder(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// A library as users have them: the simulator's own areas first, then add-ons, some of them
// switched off, with the comments and extra keys that installers leave. Every add-on folder
// that is switched on exists with its SCENERY sub-folder (the check looks into each).
std::string Library(const std::string& fs, int areas, std::string& error) {
  std::string text =
      "[General]\r\nTitle=FS9 World Scenery\r\nDescription=FS9 Scenery Data\r\nClean_on_Exit=TRUE\r\n\r\n";
  for (int i = 1; i <= areas; ++i) {
    char header[32];
    std::snprintf(header, sizeof header, "[Area.%03d]", i);
    const bool simulators = i % 10 == 1;  // one in ten areas is the simulator's own
    const bool off = !simulators && i % 5 == 0;
    const bool cache = i == areas / 2;
    const std::string addon = "Addon Scenery\\Area " + std::to_string(i);
    if (!simulators && !off && !cache) {
      if (!MakeFolder(fs + "\\" + addon) || !MakeFolder(fs + "\\" + addon + "\\scenery")) {
        error = "cannot make the folder " + addon;
        return "";
      }
    }
    text += header;
    text += "\r\nTitle=" + std::string(simulators ? "Default Region " : "Addon Airport ") + std::to_string(i) +
            "\r\n";
    if (i % 7 == 0) text += "; added by an installer\r\n";
    text += std::string(i % 3 == 0 ? "Texture_ID=" : "Texture_ID = ") + std::to_string(i) + "\r\n";
    text += simulators ? "Local=Scenery\\Region" + std::to_string(i) + "\r\n" : "Local=" + addon + "\r\n";
    if (cache) text += "Remote=\\\\server\\scenery\\cache\r\n";
    text += "Layer=" + std::to_string(i) + "\r\n";
    text += std::string(off ? "Active=FALSE" : (i % 4 == 0 ? "active = true" : "Active=TRUE")) + "\r\n";
    text += std::string("Required=") + (simulators ? "TRUE" : "FALSE") + "\r\n";
    if (i % 11 == 0) text += "Exclude=" + std::to_string(i) + "\r\n";
    text += "\r\n";
  }
  return text;
}

bool ReadAll(const std::string& path, std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(h, nullptr);
  bytes.resize(size);
  DWORD read = 0;
  const bool ok = size == 0 || (ReadFile(h, bytes.data(), size, &read, nullptr) && read == size);
  CloseHandle(h);
  return ok;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(h);
  return ok;
}

// Removes a folder tree of ours (no links in it).
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &d);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = d.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
      else DeleteFileA(path.c_str());
    } while (FindNextFileA(h, &d));
    FindClose(h);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

LibraryCost MeasureLibraryCheck(int areas, int runs) {
  LibraryCost cost;
  cost.areas = areas;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string fs = std::string(temp) + "rgw-bench-library-" + std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(areas);
  struct Cleanup {
    std::string folder;
    ~Cleanup() { RemoveTree(folder); }
  } cleanup{fs};
  const std::string app = fs + "\\Tarvolen\\RGW";
  if (!MakeFolder(fs) || !MakeFolder(fs + "\\Addon Scenery") || !MakeFolder(fs + "\\Tarvolen") || !MakeFolder(app) ||
      !MakeFolder(app + "\\SCENERY")) {
    cost.error = "cannot make the simulator folder " + fs;
    return cost;
  }
  const std::string library = Library(fs, areas, cost.error);
  if (library.empty()) return cost;
  const std::string path = fs + "\\scenery.cfg";
  manager::ManagerValues values = manager::ValuesForProductFolder(app, manager::kFSTypeFS2004);
  values.errtext.assign(18, "");

  double check = 0, raw = 0, folders = 0;
  for (int run = 0; run < runs; ++run) {
    if (!WriteAll(path, library)) {
      cost.error = "cannot write " + path;
      return cost;
    }
    // The manager: load, check (every area), create its own area and write the file back.
    QuietDialogs dialogs;
    manager::cScnCfg cfg(values, dialogs);
    const double a = Now();
    const bool checked = cfg.Check("ADD");
    const double b = Now();
    if (!checked || !cfg.Changed) {
      cost.error = "the check did not rewrite the library (" + dialogs.last + ")";
      return cost;
    }
    check += b - a;

    // The part of it that is the folder tests of the areas (an attribute test of each active
    // add-on area's SCENERY folder, a file search in each active area's), on a loaded library.
    {
      manager::cScnCfg loaded(values, dialogs);
      if (!WriteAll(path, library) || !loaded.Load()) {
        cost.error = "cannot load " + path;
        return cost;
      }
      const double e = Now();
      for (manager::cScnCfgEntry& area : loaded.SCNDIR) area.DirCheck(dialogs);
      for (manager::cScnCfgEntry& area : loaded.SCNDIR) area.RGWFileCheck(values, dialogs);
      folders += Now() - e;
    }

    // The same bytes read and written raw.
    std::string bytes;
    const double c = Now();
    const bool rawOk = ReadAll(path, bytes) && WriteAll(path, bytes);
    const double d = Now();
    if (!rawOk) {
      cost.error = "the raw read and write of " + path + " failed";
      return cost;
    }
    raw += d - c;
  }
  cost.checkMicros = check / runs;
  cost.rawMicros = raw / runs;
  cost.folderMicros = folders / runs;
  cost.ok = true;
  return cost;
}

}  // namespace rgw::bench
