// Module packages (*.KSV): the package list, loading a folder's packages (header check, body
// read into fixed memory, offsets turned into addresses), activation (module slots, menu
// entries, start script) and, at deinit, deactivation (exit script, module unloading) and
// release. Package files come from outside: every offset a header or table holds must lie
// inside the package's own body, or the package is not loaded.
#include "packages.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "menus.h"
#include "package_files.h"
#include "scripts.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

using rgw::fs9::ModuleSlot;

constexpr char kPackageName[] = "NeskMTA";
constexpr int32_t kSupportedVersion = 0x20000;
constexpr char kPackagePattern[] = "*.KSV";

// Header flags.
constexpr uint32_t kFlagInactive = 1u << 1;
constexpr uint32_t kFlagMenusOnly = 1u << 3;
constexpr uint32_t kFlagNoExitScript = 1u << 6;

// Record state.
constexpr uint32_t kStateLoaded = 1u << 0;
constexpr uint32_t kStateActive = 1u << 1;

struct PackageHeader {
  uint32_t bodyOffset;
  uint32_t flags;
  uint32_t offset;
  uint32_t startScript;
  uint32_t exitScript;
  uint32_t moduleSlots;
  uint32_t menus;
  uint32_t unused28;
  uint32_t unused32;
  int32_t version;
  char name[8];
};
static_assert(offsetof(PackageHeader, bodyOffset) == 0);
static_assert(offsetof(PackageHeader, flags) == 4);
static_assert(offsetof(PackageHeader, offset) == 8);
static_assert(offsetof(PackageHeader, startScript) == 12);
static_assert(offsetof(PackageHeader, exitScript) == 16);
static_assert(offsetof(PackageHeader, moduleSlots) == 20);
static_assert(offsetof(PackageHeader, menus) == 24);
static_assert(offsetof(PackageHeader, unused28) == 28);
static_assert(offsetof(PackageHeader, unused32) == 32);
static_assert(offsetof(PackageHeader, version) == 36);
static_assert(offsetof(PackageHeader, name) == 40);
static_assert(sizeof(PackageHeader) == 48);

// Header bytes 0-35 with the offsets at 8 to 24 turned into addresses, the state and the body.
struct PackageRecord {
  uint32_t bodyOffset;
  uint32_t flags;
  uint8_t* offset;
  const uint8_t* startScript;
  const uint8_t* exitScript;
  ModuleSlot* moduleSlots;
  uint8_t* menus;
  uint32_t unused28;
  uint32_t unused32;
  uint32_t state;
  uint8_t* body;
};
static_assert(offsetof(PackageRecord, offset) == 8);
static_assert(offsetof(PackageRecord, startScript) == 12);
static_assert(offsetof(PackageRecord, exitScript) == 16);
static_assert(offsetof(PackageRecord, moduleSlots) == 20);
static_assert(offsetof(PackageRecord, menus) == 24);
static_assert(offsetof(PackageRecord, state) == 36);
static_assert(offsetof(PackageRecord, body) == 40);
static_assert(sizeof(PackageRecord) == 44);

// A menu entry of a package body; the offsets become addresses at activation.
struct PackageMenuEntry {
  uint32_t text;
  uint32_t parent;  // 0 to 2: one of the core's menus; else the parent entry
  uint32_t script;
  uint32_t flags;
  uint32_t itemId;
};
static_assert(offsetof(PackageMenuEntry, text) == 0);
static_assert(offsetof(PackageMenuEntry, parent) == 4);
static_assert(offsetof(PackageMenuEntry, script) == 8);
static_assert(offsetof(PackageMenuEntry, flags) == 12);
static_assert(offsetof(PackageMenuEntry, itemId) == 16);
static_assert(sizeof(PackageMenuEntry) == 20);

sim::HostList packages = {0, sizeof(PackageRecord), nullptr};
bool unloading = false;

PackageRecord* RecordAt(uint32_t index) { return static_cast<PackageRecord*>(packages.Data) + index; }

using Body = PackageBody;

// Module slots: path offsets become addresses, up to the record whose path word is 0. A slot
// comes out of the file empty: the load service writes its `Linkage`.
bool PrepareModuleSlots(const Body& body, uint32_t tableOffset) {
  for (uint32_t at = tableOffset;; at += sizeof(ModuleSlot)) {
    if (!body.Holds(at, sizeof(ModuleSlot))) return false;
    uint32_t words[3];
    std::memcpy(words, body.data + at, sizeof words);
    if (words[1] == 0) return true;
    if (!body.HoldsText(words[1])) return false;
    ModuleSlot* slot = reinterpret_cast<ModuleSlot*>(body.data + at);
    slot->Linkage = nullptr;
    slot->Path = reinterpret_cast<const char*>(body.data + words[1]);
  }
}

// Menu entries in table order; `added` tells whether an item went into the menus (then the
// body must stay: the menus keep its texts and scripts).
bool AddMenuEntries(const Body& body, uint32_t tableOffset, bool& added) {
  for (uint32_t at = tableOffset;; at += sizeof(PackageMenuEntry)) {
    if (!body.Holds(at, sizeof(PackageMenuEntry))) return false;
    PackageMenuEntry* entry = reinterpret_cast<PackageMenuEntry*>(body.data + at);
    if (entry->text == 0) return true;
    if (!body.HoldsText(entry->text)) return false;
    uint32_t parentId = entry->parent;
    if (entry->parent >= 3) {
      // The parent must be an earlier entry of this table (its item id is already there).
      const uint32_t parent = entry->parent;
      if (!Body::EarlierEntry(parent, tableOffset, at, sizeof(PackageMenuEntry))) return false;
      parentId = reinterpret_cast<PackageMenuEntry*>(body.data + parent)->itemId;
    }
    if (entry->script != 0 && !body.Holds(entry->script, 4)) return false;
    const char* text = reinterpret_cast<const char*>(body.data + entry->text);
    const uint8_t* script = entry->script ? body.data + entry->script : nullptr;
    entry->text = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
    if (entry->parent >= 3)
      entry->parent = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(body.data + entry->parent));
    entry->script = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(script));
    const uint32_t id = AddMenuItem(parentId, text, script, entry->flags);
    if (id == 0) return false;
    added = true;
    entry->itemId = id;
  }
}

// Activation of the package at `index`; `keepBody` tells a failed activation whether the
// body is still referred to by the menus.
bool Activate(uint32_t index, const Body& body, const PackageHeader& header, bool& keepBody) {
  keepBody = false;
  if (header.moduleSlots && !PrepareModuleSlots(body, header.moduleSlots)) return false;
  if (header.menus && !AddMenuEntries(body, header.menus, keepBody)) return false;
  if (header.flags & kFlagMenusOnly) return false;
  // The start script may load further packages: the list may move, the index stays.
  RunScriptNow(RecordAt(index)->startScript);
  RecordAt(index)->state |= kStateActive;
  return true;
}

// Loads the body of the package at `index` and activates it unless it is to stay inactive.
bool LoadBody(uint32_t index, PackageFile& file, const PackageHeader& header) {
  uint32_t length;
  if (!file.SeekBody(header.bodyOffset, length)) return false;

  Body body = {nullptr, length};
  // One byte more than the body, so that an empty body has memory of its own.
  body.data = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, body.length + 1));
  if (!body.data) return false;
  if (!file.ReadAll(body.data, body.length)) {
    GlobalFree(body.data);
    return false;
  }
  // Every table and script the header names lies inside the body.
  for (uint32_t offset : {header.offset, header.startScript, header.exitScript,
                          header.moduleSlots, header.menus})
    if (offset != 0 && !body.Holds(offset, 4)) {
      GlobalFree(body.data);
      return false;
    }

  PackageRecord* record = RecordAt(index);
  record->body = body.data;
  record->state |= kStateLoaded;
  auto address = [&](uint32_t offset) { return offset ? body.data + offset : nullptr; };
  record->offset = address(header.offset);
  record->startScript = address(header.startScript);
  record->exitScript = address(header.exitScript);
  record->moduleSlots = reinterpret_cast<ModuleSlot*>(address(header.moduleSlots));
  record->menus = address(header.menus);
  if (header.flags & kFlagInactive) return true;

  bool keepBody = false;
  if (Activate(index, body, header, keepBody)) return true;
  // A failed activation drops the package; a body that the menus use stays for good.
  if (!keepBody) GlobalFree(body.data);
  return false;
}

void Deactivate(PackageRecord* record) {
  if (!(record->flags & kFlagNoExitScript)) RunScriptNow(record->exitScript);
  record->state &= ~kStateActive;
  if (!record->moduleSlots) return;
  for (ModuleSlot* slot = record->moduleSlots; slot->Path; ++slot)
    if (slot->Linkage) sim::UnloadModule(slot);
}

}  // namespace

int32_t LoadPackages(const char* folder) {
  // A load from an exit script while the packages are unloaded at deinit loads nothing: a
  // package whose exit script loads its own folder would otherwise come back for ever. (While
  // a package's start script runs, its file is open unshared, so a nested load skips it.)
  if (!folder || unloading) return 1;
  const size_t folderLength = std::strlen(folder);
  char pattern[MAX_PATH];
  if (folderLength + sizeof kPackagePattern > sizeof pattern) return 1;
  std::memcpy(pattern, folder, folderLength);
  std::memcpy(pattern + folderLength, kPackagePattern, sizeof kPackagePattern);

  WIN32_FIND_DATAA found;
  FindHandle search(pattern, &found);
  if (!search.ok()) return 1;
  int32_t result = 1;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const size_t nameLength = std::strlen(found.cFileName);
    char path[MAX_PATH];
    if (folderLength + nameLength + 1 > sizeof path) continue;  // never a cut path
    std::memcpy(path, folder, folderLength);
    std::memcpy(path + folderLength, found.cFileName, nameLength + 1);

    PackageFile file(path);
    if (!file.ok()) continue;
    PackageHeader header;
    if (!file.ReadAll(&header, sizeof header)) continue;
    if (strncmp(header.name, kPackageName, sizeof header.name) != 0) continue;
    if (header.version > kSupportedVersion) continue;

    PackageRecord entry = {};
    std::memcpy(&entry, &header, offsetof(PackageRecord, state));
    entry.offset = nullptr;
    entry.startScript = nullptr;
    entry.exitScript = nullptr;
    entry.moduleSlots = nullptr;
    entry.menus = nullptr;
    if (!sim::ListAppend(&packages, &entry)) {
      result = 0;
      break;
    }
    const uint32_t index = packages.Count - 1;
    if (!LoadBody(index, file, header)) sim::ListRemove(&packages, RecordAt(index));
  } while (FindNextFileA(search.get(), &found));
  return result;
}

void UnloadPackages() {
  unloading = true;
  while (packages.Count > 0) {
    PackageRecord* record = RecordAt(0);
    if (record->state & kStateActive) {
      Deactivate(record);  // the exit script loads nothing now: the list stays as it is
      record = RecordAt(0);
    }
    if (record->body) GlobalFree(record->body);
    record->body = nullptr;
    record->state &= ~kStateLoaded;
    sim::ListRemove(&packages, record);
  }
  sim::ListRelease(&packages);
  unloading = false;
}

}  // namespace neskcore
