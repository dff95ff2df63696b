// Text arguments and the text sink's message (see core/ui_text.h).
#include "core/ui_text.h"

#include <cstdint>
#include <cstring>

#include "core/message_format.h"

namespace rgw::coreui {
namespace {

// Appends at most what fits (always NUL-terminated); returns the new length.
size_t AppendBounded(char* buffer, size_t length, const char* text) {
  // The subtraction is unsigned, so length must not exceed kUiMessageSize - 1. Each call returns a
  // length within that limit, which makes chained calls valid; a full buffer gives room 0.
  const size_t room = kUiMessageSize - 1 - length;
  const size_t n = strnlen(text, room);
  std::memcpy(buffer + length, text, n);
  buffer[length + n] = '\0';
  return length + n;
}

}  // namespace

// Null also counts as an identifier (0), so callers that treat null as "no text" must test for it
// first.
bool IsStringId(const char* text) { return reinterpret_cast<uintptr_t>(text) < 0x10000; }

int LoadTextArgument(HINSTANCE instance, const char* text, char* buffer, int size) {
  // This also keeps size - 1 below from turning into a huge unsigned length.
  if (size <= 0) return -1;
  buffer[0] = '\0';
  if (IsStringId(text)) {
    const int n = LoadStringA(instance, static_cast<UINT>(reinterpret_cast<uintptr_t>(text)),
                              buffer, size);
    // A string that cannot be loaded gives -1, while an empty text passed by pointer gives 0.
    return n > 0 ? n : -1;
  }
  const size_t length = strnlen(text, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

bool ComposeUiMessage(HINSTANCE instance, const char* caption, const char* text,
                      const uint32_t* inserts, size_t count, char (&message)[kUiMessageSize]) {
  char source[kUiMessageSize] = {};
  char part[kUiMessageSize] = {};
  size_t length = 0;
  if (caption && LoadTextArgument(instance, caption, part, kUiMessageSize) > 0)
    length = AppendBounded(source, length, part);
  length = AppendBounded(source, length, "\n\n");
  if (text && LoadTextArgument(instance, text, part, kUiMessageSize) > 0) {
    // Leading line feeds are dropped because the separator already supplies the gap: caption "A"
    // and text "\nB" give "A\n\nB".
    const char* body = part;
    while (*body == '\n') ++body;
    length = AppendBounded(source, length, body);
  }
  // Longer texts are cut to the buffer.
  return FormatInserts(source, inserts, count, message, kUiMessageSize);
}

}  // namespace rgw::coreui
