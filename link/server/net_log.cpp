// The traffic log file: always a new file, readable by others while it is open.
#include "net_log.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "link/win_handles.h"

namespace nesknet {
namespace {

constexpr char kLogFile[] = "Neskora\\NetLog.txt";
constexpr size_t kBytesPerLine = 16;

rgw::link::UniqueHandle logFile;

void Write(const char* text, size_t length) {
  DWORD written = 0;
  WriteFile(logFile.get(), text, static_cast<DWORD>(length), &written, nullptr);
}

}  // namespace

bool OpenNetLog(const char* simFolder) {
  // The old handle must go first: it shares the file for reading only, so creating the same file
  // again for writing would fail while it is open.
  CloseNetLog();
  const std::string path = std::string(simFolder ? simFolder : "") + kLogFile;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileA reports failure with this value and not with null, so it is tested before
  // `logFile` takes the handle.
  if (file == INVALID_HANDLE_VALUE) return false;
  logFile.reset(file);
  return true;
}

void CloseNetLog() { logFile.reset(); }

bool NetLogOpen() { return static_cast<bool>(logFile); }

void LogMessage(const char* direction, int32_t peer, size_t length, const void* message,
                int32_t transport) {
  if (!logFile) return;
  // A full line takes 2 + 16 * 3 + 2 characters and the ending zero, 53 of the 56 bytes.
  char line[8 + 3 * kBytesPerLine];
  int n = std::snprintf(line, sizeof line, "%s %06X/%d b./%d\r\n", direction,
                        static_cast<unsigned>(peer), static_cast<int>(length), transport);
  Write(line, static_cast<size_t>(n));
  const auto* bytes = static_cast<const uint8_t*>(message);
  // 20 bytes give one line of 16 and one of 4; a null message leaves the head line alone.
  for (size_t at = 0; at < length && bytes; at += kBytesPerLine) {
    n = std::snprintf(line, sizeof line, "  ");
    for (size_t i = at; i < length && i < at + kBytesPerLine; ++i)
      n += std::snprintf(line + n, sizeof line - n, " %02X", bytes[i]);
    n += std::snprintf(line + n, sizeof line - n, "\r\n");
    Write(line, static_cast<size_t>(n));
  }
}

}  // namespace nesknet
