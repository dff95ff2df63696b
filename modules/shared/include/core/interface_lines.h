// The texts of an interface window's lines: how an item line is numbered, and how a block of
// consecutive NUL-terminated texts splits into a header and at most ten items. Pure text work,
// shared by both cores' window services and their unit tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw::coreui {

constexpr uint32_t kMaxInterfaceItems = 10;  // F1 to F10
constexpr size_t kItemLineSize = 256;        // a formatted item line holds at most 255 chars

// The item line shown for `text` as item number `number`: "F%d - %s", or "      %s" from the
// second byte when the first byte is a control character (a byte value below 32). The result
// is cut to kItemLineSize - 1 characters and always NUL-terminated.
void FormatItemLine(const char* text, int32_t number, char (&line)[kItemLineSize]);

// A block of texts "header\0item\0item\0...\0\0": the header and the items up to the first
// empty text, at most kMaxInterfaceItems items. An empty header ends the block at once.
struct InterfaceBlock {
  const char* header = nullptr;  // null when the block is empty
  const char* items[kMaxInterfaceItems] = {};
  uint32_t itemCount = 0;
};
InterfaceBlock SplitInterfaceBlock(const char* block);

}  // namespace rgw::coreui
