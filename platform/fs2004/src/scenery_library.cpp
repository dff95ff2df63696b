// The scenery library of fs2004sim (see scenery_library.h).
#include "fs2004/scenery_library.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fs2004/trace.h"
#include "manager/airport_package.h"
#include "simcommon/text.h"

namespace rgw::fs9 {
namespace {

using simcommon::Trimmed;
using simcommon::Upper;

bool ReadBytes(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

bool IsAbsolute(const std::string& path) {
  return (path.size() > 1 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

std::string WithoutSlash(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

std::vector<std::string> BglFiles(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\*.bgl").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return Upper(a) < Upper(b);
  });
  return names;
}

}  // namespace

bool SceneryTextOf(const std::string& bytes, std::string& text) {
  manager::SceneryFileHead head{};
  if (bytes.size() < sizeof head) return false;
  std::memcpy(&head, bytes.data(), sizeof head);
  if (std::memcmp(head.magic, manager::kSceneryFileMagic, sizeof head.magic) != 0 ||
      head.headVersion != manager::kSceneryFileVersion || head.sceneryOffset > bytes.size() ||
      head.sceneryLength > bytes.size() - head.sceneryOffset)
    return false;
  text = bytes.substr(head.sceneryOffset, head.sceneryLength);
  return true;
}

bool ReadSceneryLibrary(const std::string& library_file, const std::string& sim_folder,
                        std::vector<LibraryArea>& areas, std::string& error) {
  areas.clear();
  std::string bytes;
  if (!ReadBytes(library_file, bytes)) {
    error = "cannot read " + library_file;
    return false;
  }
  struct Section {
    bool area = false;
    bool active = false;
    bool hasLayer = false;
    LibraryArea a;
  };
  std::vector<LibraryArea> found;
  Section s;
  auto close = [&] {
    if (s.area && s.active && s.hasLayer && !s.a.local.empty()) {
      const std::string local = WithoutSlash(s.a.local);
      const std::string base = IsAbsolute(local) ? local : WithoutSlash(sim_folder) + "\\" + local;
      s.a.folder = base + "\\scenery";
      found.push_back(s.a);
    }
    s = Section{};
  };
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    const std::string t = Trimmed(line);
    if (t.empty() || t[0] == ';' || t.rfind("//", 0) == 0) continue;
    if (t[0] == '[') {
      close();
      s.area = Upper(t).rfind("[AREA.", 0) == 0;
      continue;
    }
    if (!s.area) continue;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Upper(Trimmed(t.substr(0, eq)));
    const std::string value = Trimmed(t.substr(eq + 1));
    if (key == "TITLE") s.a.title = value;
    else if (key == "LOCAL") s.a.local = value;
    else if (key == "ACTIVE") s.active = Upper(value) == "TRUE";
    else if (key == "LAYER") {
      char* end = nullptr;
      const long layer = std::strtol(value.c_str(), &end, 10);
      s.hasLayer = end && !*end && !value.empty();
      s.a.layer = static_cast<int>(layer);
    }
  }
  close();
  std::stable_sort(found.begin(), found.end(),
                   [](const LibraryArea& a, const LibraryArea& b) { return a.layer < b.layer; });
  areas = std::move(found);
  return true;
}

std::vector<LibraryScenery> LoadSceneryLibrary(const std::string& sim_folder, Trace& trace) {
  std::vector<LibraryScenery> sceneries;
  std::vector<LibraryArea> areas;
  std::string error;
  if (!ReadSceneryLibrary(WithoutSlash(sim_folder) + "\\SCENERY.CFG", sim_folder, areas, error)) {
    trace.Add("library", "%s", error.c_str());
    return sceneries;
  }
  for (const LibraryArea& area : areas) {
    const std::vector<std::string> files = BglFiles(area.folder);
    trace.Add("library", "area %d %s (%s): %u scenery files", area.layer, area.title.c_str(),
              area.local.c_str(), static_cast<unsigned>(files.size()));
    for (const std::string& name : files) {
      const std::string path = area.folder + "\\" + name;
      std::string bytes, text;
      if (!ReadBytes(path, bytes) || !SceneryTextOf(bytes, text)) continue;
      LibraryScenery scenery{path, area.title, {}};
      if (!Scenario::Parse(text, scenery.scenario, error)) {
        trace.Add("library", "scenery %s refused: %s", name.c_str(), error.c_str());
        continue;
      }
      trace.Add("library", "scenery %s: %u bytes of stream, every %u ticks", name.c_str(),
                static_cast<unsigned>(scenery.scenario.stream.size()), scenery.scenario.every);
      sceneries.push_back(std::move(scenery));
    }
  }
  return sceneries;
}

}  // namespace rgw::fs9
