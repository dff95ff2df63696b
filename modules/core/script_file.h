// Script container files: the 96-byte header, the chain of 64-byte entries each followed by
// its data, and the services that check a file, load one entry's data and patch its
// relocation places.
#pragma once

#include <cstddef>
#include <cstdint>

namespace neskcore {

constexpr char kScriptSignature[8] = {'N', 'e', 's', 'k', 'o', 'r', 'a', 'S'};
constexpr uint32_t kScriptFileType = 1;
constexpr uint32_t kScriptFileVersion = 0x20000;

// CheckScriptFile flags.
constexpr uint32_t kCheckReportErrors = 1;
constexpr uint32_t kCheckExactVersion = 2;
constexpr uint32_t kCheckReturnHandle = 4;
// LoadScriptEntry flags.
constexpr uint32_t kLoadReportErrors = 1;

struct ScriptFileHeader {
  uint32_t reserved0;
  char signature[8];
  uint32_t type;
  uint32_t version;
  uint8_t reserved20[56];
  uint32_t entryCount;
  uint32_t firstEntry;  // file offset of the first ScriptEntry
  uint8_t reserved84[12];
};
static_assert(offsetof(ScriptFileHeader, signature) == 4);
static_assert(offsetof(ScriptFileHeader, type) == 12);
static_assert(offsetof(ScriptFileHeader, version) == 16);
static_assert(offsetof(ScriptFileHeader, entryCount) == 76);
static_assert(offsetof(ScriptFileHeader, firstEntry) == 80);
static_assert(sizeof(ScriptFileHeader) == 96);

struct ScriptEntry {
  uint32_t next;      // file offset of the next ScriptEntry
  uint32_t dataSize;  // bytes of data right after this record
  uint8_t reserved8[36];
  uint32_t relocationCount;
  uint32_t relocationList;  // offset of the u32 relocation offsets inside the data
  uint8_t reserved52[12];
};
static_assert(offsetof(ScriptEntry, next) == 0);
static_assert(offsetof(ScriptEntry, dataSize) == 4);
static_assert(offsetof(ScriptEntry, relocationCount) == 44);
static_assert(offsetof(ScriptEntry, relocationList) == 48);
static_assert(sizeof(ScriptEntry) == 64);

int32_t __stdcall CheckScriptFile(const char* name, const char* folder, void* header,
                                  int32_t headerSize, uint32_t type, uint32_t version,
                                  uint32_t flags);
void* __stdcall LoadScriptEntry(const char* name, const char* folder, int32_t index, int32_t extra,
                                void* entry, uint32_t flags);
int32_t __stdcall PatchScriptBlock(void* block, void* entry, uint32_t unused1, uint32_t value,
                                   uint32_t unused2);

}  // namespace neskcore
