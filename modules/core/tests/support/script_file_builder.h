// Builds script container files for tests: the 96-byte header and a chain of entries, each a
// 64-byte record followed by its data, with the fields a test wants to get wrong settable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script_file.h"

namespace scripttest {

struct EntrySpec {
  std::vector<uint8_t> data;
  std::vector<uint32_t> relocations;  // appended to the data; the entry points at them
};

struct ScriptFileSpec {
  std::string signature = "NeskoraS";
  uint32_t type = neskcore::kScriptFileType;
  uint32_t version = neskcore::kScriptFileVersion;
  std::vector<EntrySpec> entries;
  int32_t entryCountOverride = -1;  // >= 0: written in place of the true count
};

struct BuiltScriptFile {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> entryOffsets;  // file offset of each ScriptEntry
  neskcore::ScriptEntry& Entry(size_t k) {
    return *reinterpret_cast<neskcore::ScriptEntry*>(bytes.data() + entryOffsets[k]);
  }
  neskcore::ScriptFileHeader& Header() {
    return *reinterpret_cast<neskcore::ScriptFileHeader*>(bytes.data());
  }
};

BuiltScriptFile BuildScriptFile(const ScriptFileSpec& spec);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace scripttest
