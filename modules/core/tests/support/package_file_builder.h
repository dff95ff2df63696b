// Builds module package files (*.KSV) for tests: the 48-byte header and a body put together
// from script bytes, texts, module slot tables and menu tables, with the header fields that a
// test wants to get wrong settable. Offsets are body offsets, as the header and tables hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scripttest {

struct PackageMenuSpec {
  uint32_t text;    // body offset of the text
  uint32_t parent;  // 0 to 2, or the body offset of an earlier entry
  uint32_t script;  // body offset, 0 = none
  uint32_t flags;
};

class PackageBody {
 public:
  // Each piece is placed 4-byte aligned at the end; the result is its body offset.
  uint32_t Append(const std::vector<uint8_t>& bytes);
  uint32_t AppendText(const std::string& text);
  // Module slots {linkage word, path offset, 0} and the closing record.
  uint32_t AppendSlots(const std::vector<uint32_t>& pathOffsets, uint32_t linkageWord = 0);
  // Menu entries and the closing entry; entry k lies at the result + 20 x k.
  uint32_t AppendMenus(const std::vector<PackageMenuSpec>& entries);
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

struct PackageSpec {
  uint32_t flags = 0;
  uint32_t offset = 0;
  uint32_t startScript = 0;
  uint32_t exitScript = 0;
  uint32_t moduleSlots = 0;
  uint32_t menus = 0;
  int32_t version = 0x20000;
  std::string name = std::string("NeskMTA\0", 8);  // the 8-byte name field
  uint32_t gap = 0;                 // bytes between the header and the body
  int64_t bodyOffsetOverride = -1;  // >= 0: written in place of the true body offset
};

std::vector<uint8_t> BuildPackageFile(const PackageSpec& spec, const PackageBody& body);

}  // namespace scripttest
