// The test package files' builder (see package_file_builder.h).
#include "package_file_builder.h"

#include <cstring>

namespace scripttest {
namespace {

// Appends at the end, so the order of calls alone fixes where each header field and table word
// lies.
void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  const size_t at = bytes.size();
  bytes.resize(at + 4);
  std::memcpy(bytes.data() + at, &value, 4);
}

}  // namespace

// Padding goes before a piece, not after it: with 5 bytes in the body, three zeros are added and
// the piece lands at 8. The first piece gets offset 0, which a menu entry reads as "no script".
uint32_t PackageBody::Append(const std::vector<uint8_t>& bytes) {
  while (bytes_.size() % 4) bytes_.push_back(0);
  const uint32_t at = size();
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return at;
}

uint32_t PackageBody::AppendText(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return Append(bytes);
}

uint32_t PackageBody::AppendSlots(const std::vector<uint32_t>& pathOffsets, uint32_t linkageWord) {
  std::vector<uint8_t> table;
  for (uint32_t path : pathOffsets) {
    Put32(table, linkageWord);
    Put32(table, path);
    Put32(table, 0);
  }
  for (int k = 0; k < 3; ++k) Put32(table, 0);
  return Append(table);
}

// An entry naming an earlier one as its parent needs that offset before the call: a body of 30
// bytes puts the table at 32, so entry 1 lies at 52.
uint32_t PackageBody::AppendMenus(const std::vector<PackageMenuSpec>& entries) {
  std::vector<uint8_t> table;
  for (const PackageMenuSpec& e : entries) {
    Put32(table, e.text);
    Put32(table, e.parent);
    Put32(table, e.script);
    Put32(table, e.flags);
    Put32(table, 0);
  }
  for (int k = 0; k < 5; ++k) Put32(table, 0);
  return Append(table);
}

std::vector<uint8_t> BuildPackageFile(const PackageSpec& spec, const PackageBody& body) {
  std::vector<uint8_t> file;
  const uint32_t bodyOffset = 48 + spec.gap;
  // The override changes only this word; the body itself still goes to `bodyOffset`.
  Put32(file, spec.bodyOffsetOverride >= 0 ? static_cast<uint32_t>(spec.bodyOffsetOverride)
                                           : bodyOffset);
  Put32(file, spec.flags);
  Put32(file, spec.offset);
  Put32(file, spec.startScript);
  Put32(file, spec.exitScript);
  Put32(file, spec.moduleSlots);
  Put32(file, spec.menus);
  Put32(file, 0);
  Put32(file, 0);
  Put32(file, static_cast<uint32_t>(spec.version));
  std::string name = spec.name;
  // Cuts or pads to 8 bytes, which with the ten words before it makes the 48-byte header.
  name.resize(8, '\0');
  file.insert(file.end(), name.begin(), name.end());
  file.resize(bodyOffset, 0xCC);
  file.insert(file.end(), body.bytes().begin(), body.bytes().end());
  return file;
}

}  // namespace scripttest
