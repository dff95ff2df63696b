// Link files. Only a link file's first line counts: it names the file to load, absolute when
// its second character is ":" (a drive letter), else relative to the install root; the part
// after its last "." says what it is (".dll" a module, ".KSV" a package, compared without
// regard to case), and any other name is ignored. The scene module is loaded by the deferred
// set-up itself: a link file that names it loads it and unloads it again at once.
#include "link_files.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core_state.h"
#include "module_loader.h"
#include "package_files.h"
#include "packages.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

constexpr char kLinkFolder[] = "K_AP\\";
constexpr char kLinkPattern[] = "*.k_ap";
constexpr char kSceneModuleName[] = "Neskora Choreo";
constexpr size_t kLinkPathSize = 264;  // the link file's own path
constexpr size_t kTargetSize = 524;    // the file it names
constexpr int kLineRoom = 260;         // at most 259 characters of its first line

HostList linkModules = {0, 0, 4, sizeof(ModuleHeader*), 0, 0, nullptr};

enum class TargetKind { kNone, kModule, kPackage };

TargetKind KindOf(const char* target) {
  const char* dot = std::strrchr(target, '.');
  if (!dot) return TargetKind::kNone;
  if (_stricmp(dot, ".dll") == 0) return TargetKind::kModule;
  if (_stricmp(dot, ".KSV") == 0) return TargetKind::kPackage;
  return TargetKind::kNone;
}

// Joins texts into out (of `size` bytes); false when they do not fit (nothing is cut).
bool Join(char* out, size_t size, std::initializer_list<const char*> parts) {
  size_t used = 0;
  for (const char* part : parts) {
    const size_t length = std::strlen(part);
    if (used + length >= size) return false;
    std::memcpy(out + used, part, length);
    used += length;
  }
  out[used] = '\0';
  return true;
}

// The first line of a link file (text mode, line feed dropped); false when it does not open
// or is empty.
bool ReadFirstLine(const char* path, char (&line)[kLineRoom]) {
  FILE* file = std::fopen(path, "rt");
  if (!file) return false;
  const bool read = std::fgets(line, kLineRoom, file) != nullptr;
  std::fclose(file);
  if (!read) return false;
  const size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
  return true;
}

// 1 to go on, -1 when the module list cannot grow.
int32_t LoadLinkedModule(const char* target) {
  ModuleHeader* header = nullptr;
  if (LoadModule(target, &header, nullptr) != 0 || !header) return 1;
  if (header->Name && _stricmp(header->Name, kSceneModuleName) == 0) {
    UnloadHeader(&header);
    return 1;
  }
  if (!sim::ListAppend(&linkModules, &header)) {
    UnloadHeader(&header);
    return -1;
  }
  return 1;
}

}  // namespace

int32_t LoadLinkFiles() {
  char pattern[kLinkPathSize];
  if (!Join(pattern, sizeof pattern, {Core.RootPath, kLinkFolder, kLinkPattern})) return 1;
  WIN32_FIND_DATAA found;
  neskcore::FindHandle search(pattern, &found);
  if (!search.ok()) return 1;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    char linkPath[kLinkPathSize];
    if (!Join(linkPath, sizeof linkPath, {Core.RootPath, kLinkFolder, found.cFileName})) continue;
    char line[kLineRoom];
    if (!ReadFirstLine(linkPath, line)) continue;

    char target[kTargetSize];
    const bool absolute = line[0] != '\0' && line[1] == ':';
    if (!Join(target, sizeof target, {absolute ? "" : Core.RootPath, line})) continue;

    switch (KindOf(target)) {
      case TargetKind::kModule:
        if (LoadLinkedModule(target) < 0) return -1;
        break;
      case TargetKind::kPackage:
        if (LoadPackageFile(target) == 0) return 0;
        break;
      case TargetKind::kNone:
        break;
    }
  } while (FindNextFileA(search.get(), &found));
  return 1;
}

uint32_t LinkModuleCount() { return linkModules.count; }

ModuleHeader* LinkModuleAt(uint32_t index) {
  if (index >= linkModules.count || !linkModules.data) return nullptr;
  return reinterpret_cast<ModuleHeader**>(linkModules.data)[index];
}

void UnloadLinkFiles() {
  for (uint32_t i = 0; i < linkModules.count; ++i) {
    ModuleHeader** header = reinterpret_cast<ModuleHeader**>(linkModules.data) + i;
    UnloadHeader(header);
    *header = nullptr;
  }
  UnloadPackages();
  sim::ListRelease(&linkModules);
}

}  // namespace nscx
