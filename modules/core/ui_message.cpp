// `ShowUiMessage`: caption, a blank line and the message, formatted by the operating
// system's message formatter with the caller's inserts, handed to the outside text sink with
// the caller's two words. The sink is the simulator program's export kUiTextSinkExport,
// looked up once at the deferred set-up (see core_services.h).
#include "ui_message.h"

#include <cstdarg>
#include <cstring>

#include "core_services.h"
#include "dialogs.h"

namespace neskcore {
namespace {

constexpr int kMessageSize = 512;
UiTextSink textSink = nullptr;

// Appends at most what fits (always NUL-terminated); returns the new length.
size_t AppendBounded(char* buffer, size_t length, const char* text) {
  const size_t room = kMessageSize - 1 - length;
  const size_t n = strnlen(text, room);
  std::memcpy(buffer + length, text, n);
  buffer[length + n] = '\0';
  return length + n;
}

}  // namespace

void PrepareUiTextSink() {
  textSink = reinterpret_cast<UiTextSink>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), kUiTextSinkExport)));
}

void ReleaseUiTextSink() { textSink = nullptr; }

int32_t __cdecl ShowUiMessage(HINSTANCE instance, const char* caption, const char* text,
                              uint32_t a, uint32_t b, ...) {
  char source[kMessageSize] = {};
  char part[kMessageSize] = {};
  size_t length = 0;
  if (caption && LoadTextArgument(instance, caption, part, kMessageSize) > 0)
    length = AppendBounded(source, length, part);
  length = AppendBounded(source, length, "\n\n");
  if (text && LoadTextArgument(instance, text, part, kMessageSize) > 0) {
    const char* body = part;
    while (*body == '\n') ++body;
    length = AppendBounded(source, length, body);
  }

  va_list inserts;
  va_start(inserts, b);
  char* formatted = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                 source, 0, 0, reinterpret_cast<char*>(&formatted), 0, &inserts);
  va_end(inserts);
  if (n == 0 || !formatted) {
    GetLastError();  // fetched and dropped
    return 2;
  }
  char message[kMessageSize];
  const size_t kept = n < kMessageSize ? n : kMessageSize - 1;  // longer texts are cut
  std::memcpy(message, formatted, kept);
  message[kept] = '\0';
  LocalFree(formatted);
  return textSink ? textSink(message, a, b) : 0;
}

}  // namespace neskcore
