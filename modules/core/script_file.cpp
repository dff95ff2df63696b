// Reading script container files (see script_file.h). Every number is little-endian; every
// record and data block the reader takes from a file must lie inside that file, and every
// relocation list and place inside its data, so a damaged file is refused rather than read
// past its end or into a block too small for it.
#include "script_file.h"

#include <windows.h>

#include <cstring>

#include "core_resources.h"
#include "dialogs.h"
#include "file_handle.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

constexpr size_t kPathSize = 260;
constexpr int32_t kMinimumHeader = 20;  // signature, type and version

// folder + "\" (unless it ends with one) + name; false when it does not fit: a cut path could
// name another file.
bool BuildPath(const char* name, const char* folder, char (&path)[kPathSize]) {
  if (!name) return false;
  size_t length = 0;
  if (folder && *folder) {
    const size_t folderLength = strlen(folder);
    if (folderLength >= kPathSize) return false;
    memcpy(path, folder, folderLength);
    length = folderLength;
    if (folder[folderLength - 1] != '\\') {
      if (length + 1 >= kPathSize) return false;
      path[length++] = '\\';
    }
  }
  const size_t nameLength = strlen(name);
  if (length + nameLength >= kPathSize) return false;
  memcpy(path + length, name, nameLength + 1);
  return true;
}

void Report(uint32_t flags, uint32_t textId, const char* insert) {
  if (flags & 1) CoreMessage(IDS_CAPTION_ERROR, textId, insert, kCenteredText);
}

bool HeaderAccepted(const uint8_t* header, uint32_t type, uint32_t version, uint32_t flags) {
  uint32_t fileType, fileVersion;
  memcpy(&fileType, header + offsetof(ScriptFileHeader, type), 4);
  memcpy(&fileVersion, header + offsetof(ScriptFileHeader, version), 4);
  if (memcmp(header + offsetof(ScriptFileHeader, signature), kScriptSignature,
             sizeof kScriptSignature) != 0)
    return false;
  if (fileType != type) return false;
  if (fileVersion > version) return false;
  if ((flags & kCheckExactVersion) && fileVersion != version) return false;
  return true;
}

}  // namespace

int32_t __stdcall CheckScriptFile(const char* name, const char* folder, void* header,
                                  int32_t headerSize, uint32_t type, uint32_t version,
                                  uint32_t flags) {
  char path[kPathSize];
  if (!BuildPath(name, folder, path)) {
    Report(flags, IDS_FILE_NOT_OPENED, name ? name : "");
    return 0;
  }
  FileHandle file(path);
  if (!file.ok()) {
    Report(flags, IDS_FILE_NOT_OPENED, path);
    return 0;
  }
  if (!header || headerSize < kMinimumHeader ||
      !file.ReadAll(header, static_cast<uint32_t>(headerSize)) ||
      !HeaderAccepted(static_cast<const uint8_t*>(header), type, version, flags)) {
    Report(flags, IDS_FILE_BAD_FORMAT, path);
    return 0;
  }
  if (flags & kCheckReturnHandle)
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(file.release()));
  return 1;
}

void* __stdcall LoadScriptEntry(const char* name, const char* folder, int32_t index, int32_t extra,
                                void* entryOut, uint32_t flags) {
  char path[kPathSize];
  if (!BuildPath(name, folder, path)) {
    Report(kLoadReportErrors, IDS_FILE_NOT_OPENED, name ? name : "");
    return nullptr;
  }
  ScriptFileHeader header;
  if (!CheckScriptFile(path, nullptr, &header, sizeof header, kScriptFileType, kScriptFileVersion,
                       kCheckReportErrors | kCheckExactVersion))
    return nullptr;
  FileHandle file(path);
  if (!file.ok()) {
    Report(flags, IDS_FILE_NOT_OPENED, path);
    return nullptr;
  }
  if (index < 0 || static_cast<uint32_t>(index) >= header.entryCount) {
    Report(flags, IDS_SCRIPT_NOT_FOUND, path);
    return nullptr;
  }
  if (!entryOut) return nullptr;

  // Follow the chain: each record read names the next, the last read is entry `index`.
  const uint64_t fileSize = file.size();
  ScriptEntry entry;
  uint64_t at = header.firstEntry;
  for (int32_t k = 0; k <= index; ++k) {
    if (at + sizeof entry > fileSize || !file.ReadAt(at, &entry, sizeof entry)) {
      Report(flags, IDS_FILE_BAD_FORMAT, path);
      return nullptr;
    }
    memcpy(entryOut, &entry, sizeof entry);
    if (k < index) at = entry.next;
  }
  const uint64_t dataEnd = at + sizeof entry + entry.dataSize;
  const uint64_t relocationEnd =
      static_cast<uint64_t>(entry.relocationList) + 4ull * entry.relocationCount;
  if (dataEnd > fileSize || (entry.relocationCount != 0 && relocationEnd > entry.dataSize)) {
    Report(flags, IDS_FILE_BAD_FORMAT, path);
    return nullptr;
  }
  const uint64_t blockSize = static_cast<uint64_t>(entry.dataSize) + (extra > 0 ? extra : 0);
  void* block = blockSize <= 0xFFFFFFFFull && extra >= 0
                    ? sim::Allocate(static_cast<uint32_t>(blockSize))
                    : nullptr;
  if (!block) {
    Report(flags, IDS_OUT_OF_MEMORY, nullptr);
    return nullptr;
  }
  if (!file.ReadAll(block, entry.dataSize)) {
    sim::Free(block);
    Report(flags, IDS_FILE_BAD_FORMAT, name);
    return nullptr;
  }
  return block;
}

int32_t __stdcall PatchScriptBlock(void* block, void* entryIn, uint32_t, uint32_t value, uint32_t) {
  if (!block || !entryIn || value == 0) return 0;
  ScriptEntry entry;
  memcpy(&entry, entryIn, sizeof entry);
  if (entry.relocationCount == 0) return static_cast<int32_t>(value);
  const uint64_t listEnd =
      static_cast<uint64_t>(entry.relocationList) + 4ull * entry.relocationCount;
  if (listEnd > entry.dataSize) return 0;
  uint8_t* data = static_cast<uint8_t*>(block);
  int32_t patched = 0;
  for (uint32_t k = 0; k < entry.relocationCount; ++k) {
    uint32_t place;
    memcpy(&place, data + entry.relocationList + 4 * k, 4);
    // The value goes into bytes 4 to 7 of the place, all of which must lie in the block.
    if (static_cast<uint64_t>(place) + 8 > entry.dataSize) continue;
    memcpy(data + place + 4, &value, 4);
    ++patched;
  }
  return patched;
}

}  // namespace neskcore
