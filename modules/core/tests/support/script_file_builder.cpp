// Test script container files (see script_file_builder.h).
#include "script_file_builder.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace scripttest {

// Lays the entries out one after another behind the header and records where each begins, so a
// test can find an entry again or damage it.
BuiltScriptFile BuildScriptFile(const ScriptFileSpec& spec) {
  BuiltScriptFile file;
  file.bytes.resize(sizeof(neskcore::ScriptFileHeader));
  neskcore::ScriptFileHeader header = {};
  // A shorter signature leaves zeros behind it and a longer one is cut to the field.
  std::memcpy(header.signature, spec.signature.data(),
              std::min<size_t>(spec.signature.size(), sizeof header.signature));
  header.type = spec.type;
  header.version = spec.version;
  header.entryCount = spec.entryCountOverride >= 0 ? static_cast<uint32_t>(spec.entryCountOverride)
                                                   : static_cast<uint32_t>(spec.entries.size());
  header.firstEntry = sizeof header;
  for (const EntrySpec& e : spec.entries) {
    const uint32_t at = static_cast<uint32_t>(file.bytes.size());
    file.entryOffsets.push_back(at);
    std::vector<uint8_t> data = e.data;
    while (data.size() % 4) data.push_back(0);
    neskcore::ScriptEntry entry = {};
    if (!e.relocations.empty()) {
      // The list follows the padded data and its offset counts from the start of that data: 6 data
      // bytes and two relocations give list offset 8, count 2 and a data size of 16.
      entry.relocationList = static_cast<uint32_t>(data.size());
      entry.relocationCount = static_cast<uint32_t>(e.relocations.size());
      for (uint32_t r : e.relocations) {
        data.resize(data.size() + 4);
        std::memcpy(data.data() + data.size() - 4, &r, 4);
      }
    }
    entry.dataSize = static_cast<uint32_t>(data.size());
    // The last entry gets a `next` too, equal to the file's size; only the header's count tells
    // where the entries stop.
    entry.next = at + sizeof entry + entry.dataSize;
    file.bytes.resize(at + sizeof entry);
    std::memcpy(file.bytes.data() + at, &entry, sizeof entry);
    file.bytes.insert(file.bytes.end(), data.begin(), data.end());
  }
  std::memcpy(file.bytes.data(), &header, sizeof header);
  return file;
}

// Replaces an existing file. A short write counts as failure, but the partial file stays on disk.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(h);
  return ok;
}

}  // namespace scripttest
