// FSX packages. A package file is a 44-byte header and, from the body offset to the end of
// the file, the body: scripts, texts, a table of module slots and a table of menu entries,
// all named by body offsets. Loading turns those offsets into addresses in a block of host
// memory that holds the body and the package's folder text; every offset must lie inside the
// body, or the package is not loaded. Activation enters the menu items and runs the start
// script; deactivation runs the exit script and unloads the package's modules.
#include "packages.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "core_state.h"
#include "module_loader.h"
#include "package_files.h"
#include "script_service_calls.h"
#include "scripts.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

using neskcore::PackageBody;
using neskcore::PackageFile;

constexpr char kSignature[] = "NeskKSV";
constexpr uint32_t kPackageVersion = 0x000A000A;

constexpr uint32_t kFlagInactive = 1u << 1;  // load the body, do not activate
constexpr uint32_t kStateLoaded = 1u << 0;
constexpr uint32_t kStateActive = 1u << 1;
constexpr uint32_t kLastParentCode = 2;  // parents 0 to 2 are `AddMenuItem`'s own codes

struct PackageHeaderFsx {
  uint32_t bodyOffset;
  uint32_t flags;
  uint32_t startScript;
  uint32_t exitScript;
  uint32_t moduleSlots;
  uint32_t menus;
  uint32_t folderSlot;
  uint32_t version;
  uint32_t unused32;
  char signature[8];
};
static_assert(offsetof(PackageHeaderFsx, bodyOffset) == 0);
static_assert(offsetof(PackageHeaderFsx, flags) == 4);
static_assert(offsetof(PackageHeaderFsx, startScript) == 8);
static_assert(offsetof(PackageHeaderFsx, exitScript) == 12);
static_assert(offsetof(PackageHeaderFsx, moduleSlots) == 16);
static_assert(offsetof(PackageHeaderFsx, menus) == 20);
static_assert(offsetof(PackageHeaderFsx, folderSlot) == 24);
static_assert(offsetof(PackageHeaderFsx, version) == 28);
static_assert(offsetof(PackageHeaderFsx, unused32) == 32);
static_assert(offsetof(PackageHeaderFsx, signature) == 36);
static_assert(sizeof(PackageHeaderFsx) == 44);

// Words 0 to 6 of the header (offsets until the body is read, then addresses), state, body.
struct PackageRecord {
  uint32_t bodyOffset;
  uint32_t flags;
  uint32_t startScript;
  uint32_t exitScript;
  uint32_t moduleSlots;
  uint32_t menus;
  uint32_t folderSlot;
  uint32_t state;
  uint8_t* body;
};
static_assert(offsetof(PackageRecord, bodyOffset) == 0);
static_assert(offsetof(PackageRecord, flags) == 4);
static_assert(offsetof(PackageRecord, startScript) == 8);
static_assert(offsetof(PackageRecord, exitScript) == 12);
static_assert(offsetof(PackageRecord, moduleSlots) == 16);
static_assert(offsetof(PackageRecord, menus) == 20);
static_assert(offsetof(PackageRecord, folderSlot) == 24);
static_assert(offsetof(PackageRecord, state) == 28);
static_assert(offsetof(PackageRecord, body) == 32);
static_assert(sizeof(PackageRecord) == 36);

struct PackageMenuEntry {
  uint32_t text;    // body offset, then address
  uint32_t parent;  // 0 to 2: `AddMenuItem`'s parent codes; else an earlier entry
  uint32_t script;  // body offset or 0, then address
  uint16_t flags;
  uint16_t itemId;  // written at activation
};
static_assert(offsetof(PackageMenuEntry, text) == 0);
static_assert(offsetof(PackageMenuEntry, parent) == 4);
static_assert(offsetof(PackageMenuEntry, script) == 8);
static_assert(offsetof(PackageMenuEntry, flags) == 12);
static_assert(offsetof(PackageMenuEntry, itemId) == 14);
static_assert(sizeof(PackageMenuEntry) == 16);

HostList packages = {0, 0, 4, sizeof(PackageRecord), 0, 0, nullptr};

PackageRecord* RecordAt(uint32_t index) {
  return reinterpret_cast<PackageRecord*>(packages.data) + index;
}

void FreeHostBlock(uint8_t*& block) {
  if (block) sim::Api108(sim::Word(&block));
  block = nullptr;
}

// Module slots: path offsets become addresses, up to the entry whose path word is 0. A slot
// comes out of the file empty: only the core writes a header into it.
bool PrepareModuleSlots(const PackageBody& body, uint32_t table) {
  for (uint32_t at = table;; at += sizeof(ModuleSlot)) {
    if (!body.Holds(at, sizeof(ModuleSlot))) return false;
    ModuleSlot* slot = reinterpret_cast<ModuleSlot*>(body.data + at);
    const uint32_t path = sim::Word(slot->Path);
    if (path == 0) return true;
    if (!body.HoldsText(path)) return false;
    slot->Header = nullptr;
    slot->Path = reinterpret_cast<const char*>(body.data + path);
  }
}

// Menu entries in table order; `added` tells whether an item went into the menu (then the
// body must stay even when the activation fails: the items' scripts point into it).
bool AddMenuEntries(const PackageBody& body, uint32_t table, bool& added) {
  for (uint32_t at = table;; at += sizeof(PackageMenuEntry)) {
    if (!body.Holds(at, sizeof(PackageMenuEntry))) return false;
    PackageMenuEntry* entry = reinterpret_cast<PackageMenuEntry*>(body.data + at);
    if (entry->text == 0) return true;
    if (!body.HoldsText(entry->text)) return false;
    uint32_t parentId = entry->parent;
    if (entry->parent > kLastParentCode) {
      if (!PackageBody::EarlierEntry(entry->parent, table, at, sizeof(PackageMenuEntry)))
        return false;
      PackageMenuEntry* parent = reinterpret_cast<PackageMenuEntry*>(body.data + entry->parent);
      parentId = parent->itemId;
      entry->parent = sim::Word(parent);
    }
    if (entry->script != 0 && !body.Holds(entry->script, 4)) return false;
    entry->text = sim::Word(body.data + entry->text);
    if (entry->script != 0) entry->script = sim::Word(body.data + entry->script);
    const uint16_t id = AddMenuItemOf(parentId, reinterpret_cast<const char*>(entry->text),
                                      entry->script, entry->flags);
    if (id == 0) return false;
    added = true;
    entry->itemId = id;
  }
}

bool ActivatePackage(uint32_t index, const PackageBody& body, const PackageHeaderFsx& header,
                     bool& keepBody) {
  keepBody = false;
  if (header.moduleSlots && !PrepareModuleSlots(body, header.moduleSlots)) return false;
  if (header.menus && !AddMenuEntries(body, header.menus, keepBody)) return false;
  RunScriptNow(RecordAt(index)->startScript);
  RecordAt(index)->state |= kStateActive;
  return true;
}

void DeactivatePackage(PackageRecord* record) {
  RunScriptNow(record->exitScript);
  record->state &= ~kStateActive;
  if (!record->moduleSlots) return;
  for (ModuleSlot* slot = reinterpret_cast<ModuleSlot*>(record->moduleSlots); slot->Path; ++slot)
    UnloadHeader(&slot->Header);
}

bool LoadPackageBody(uint32_t index, PackageFile& file, const PackageHeaderFsx& header,
                     const char* folder, size_t folderLength) {
  uint32_t length;
  if (!file.SeekBody(header.bodyOffset, length)) return false;
  if (folderLength > 0x7FFFFFFF - length) return false;
  uint8_t* block = nullptr;
  if (sim::Api106(0, length + static_cast<uint32_t>(folderLength) + 1, sim::Word(&block), 0) != 0 ||
      !block)
    return false;
  if (!file.ReadAll(block, length)) {
    FreeHostBlock(block);
    return false;
  }
  const PackageBody body = {block, length};
  // Every script and table the header names, and the folder slot, lie inside the body.
  for (uint32_t offset : {header.startScript, header.exitScript, header.moduleSlots,
                          header.menus, header.folderSlot})
    if (offset != 0 && !body.Holds(offset, 4)) {
      FreeHostBlock(block);
      return false;
    }
  char* folderText = reinterpret_cast<char*>(block + length);
  std::memcpy(folderText, folder, folderLength);
  folderText[folderLength] = '\0';

  PackageRecord* record = RecordAt(index);
  record->body = block;
  record->state |= kStateLoaded;
  auto address = [&](uint32_t offset) { return offset ? sim::Word(block + offset) : 0u; };
  record->startScript = address(header.startScript);
  record->exitScript = address(header.exitScript);
  record->moduleSlots = address(header.moduleSlots);
  record->menus = address(header.menus);
  record->folderSlot = address(header.folderSlot);
  if (header.folderSlot) {
    const uint32_t folderAddress = sim::Word(folderText);
    std::memcpy(block + header.folderSlot, &folderAddress, 4);
  }
  if (header.flags & kFlagInactive) return true;

  bool keepBody = false;
  if (ActivatePackage(index, body, header, keepBody)) return true;
  // The record goes; a body whose menu items stand stays for good.
  RecordAt(index)->body = nullptr;
  if (!keepBody) FreeHostBlock(block);
  return false;
}

}  // namespace

int32_t LoadPackageFile(const char* path) {
  PackageFile file(path);
  if (!file.ok()) return 1;
  // One byte behind the header stays 0, so that the host's text comparison of the signature
  // ends inside the buffer whatever the file holds.
  struct {
    PackageHeaderFsx header;
    char end;
  } read = {};
  if (!file.ReadAll(&read.header, sizeof read.header)) return 1;
  const PackageHeaderFsx& header = read.header;
  if (sim::Api160(sim::Word(header.signature), sim::Word(kSignature)) != 0) return 1;
  if (header.version != kPackageVersion) return 1;

  PackageRecord entry = {};
  std::memcpy(&entry, &header, offsetof(PackageRecord, state));
  if (!sim::ListAppend(&packages, &entry)) return 0;
  const uint32_t index = packages.count - 1;

  const char* cut = nullptr;
  for (const char* c = path; *c; ++c)
    if (*c == '\\' || *c == '/') cut = c + 1;
  const size_t folderLength = cut ? static_cast<size_t>(cut - path) : 0;
  if (!LoadPackageBody(index, file, header, path, folderLength))
    sim::ListRemove(&packages, RecordAt(index));
  return 1;
}

void UnloadPackages() {
  while (packages.count > 0) {
    PackageRecord* record = RecordAt(0);
    if (!(record->state & kStateLoaded)) {
      sim::ListRemove(&packages, record);
      continue;
    }
    if (record->state & kStateActive) {
      DeactivatePackage(record);
      record = RecordAt(0);
    }
    FreeHostBlock(record->body);
    record->state &= ~kStateLoaded;
    sim::ListRemove(&packages, record);
  }
  sim::ListRelease(&packages);
}

}  // namespace nscx
