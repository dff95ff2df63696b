// Text arguments and the text sink's message (see core/ui_text.h).
#include "core/ui_text.h"

#include <cstdint>
#include <cstring>

namespace rgw::coreui {
namespace {

// Appends at most what fits (always NUL-terminated); returns the new length.
size_t AppendBounded(char* buffer, size_t length, const char* text) {
  const size_t room = kUiMessageSize - 1 - length;
  const size_t n = strnlen(text, room);
  std::memcpy(buffer + length, text, n);
  buffer[length + n] = '\0';
  return length + n;
}

}  // namespace

bool IsStringId(const char* text) { return reinterpret_cast<uintptr_t>(text) < 0x10000; }

int LoadTextArgument(HINSTANCE instance, const char* text, char* buffer, int size) {
  if (size <= 0) return -1;
  buffer[0] = '\0';
  if (IsStringId(text)) {
    const int n = LoadStringA(instance, static_cast<UINT>(reinterpret_cast<uintptr_t>(text)),
                              buffer, size);
    return n > 0 ? n : -1;
  }
  const size_t length = strnlen(text, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

bool ComposeUiMessage(HINSTANCE instance, const char* caption, const char* text,
                      va_list* inserts, char (&message)[kUiMessageSize]) {
  char source[kUiMessageSize] = {};
  char part[kUiMessageSize] = {};
  size_t length = 0;
  if (caption && LoadTextArgument(instance, caption, part, kUiMessageSize) > 0)
    length = AppendBounded(source, length, part);
  length = AppendBounded(source, length, "\n\n");
  if (text && LoadTextArgument(instance, text, part, kUiMessageSize) > 0) {
    const char* body = part;
    while (*body == '\n') ++body;
    length = AppendBounded(source, length, body);
  }

  char* formatted = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                 source, 0, 0, reinterpret_cast<char*>(&formatted), 0, inserts);
  if (n == 0 || !formatted) {
    GetLastError();  // fetched and dropped
    return false;
  }
  const size_t kept = n < kUiMessageSize ? n : kUiMessageSize - 1;  // longer texts are cut
  std::memcpy(message, formatted, kept);
  message[kept] = '\0';
  LocalFree(formatted);
  return true;
}

}  // namespace rgw::coreui
