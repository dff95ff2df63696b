// Item-line numbering and the splitting of an interface window's text block.
#include "core/interface_lines.h"

#include <cstdio>
#include <cstring>

namespace rgw::coreui {

void FormatItemLine(const char* text, int32_t number, char (&line)[kItemLineSize]) {
  // The control-character test is on the unsigned byte: 0xC4 or 0xE9 start ordinary items.
  if (static_cast<unsigned char>(text[0]) < 32)
    std::snprintf(line, sizeof line, "      %s", text + 1);
  else
    std::snprintf(line, sizeof line, "F%d - %s", static_cast<int>(number), text);
}

InterfaceBlock SplitInterfaceBlock(const char* block) {
  InterfaceBlock result;
  if (!block || !*block) return result;
  result.header = block;
  const char* text = block + std::strlen(block) + 1;
  while (*text && result.itemCount < kMaxInterfaceItems) {
    result.items[result.itemCount++] = text;
    text += std::strlen(text) + 1;
  }
  return result;
}

}  // namespace rgw::coreui
