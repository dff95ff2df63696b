// The FSX core's log lines: the line end is added here, then the text goes to the loader's
// routine; the formatting routine receives the inserts as nine 32-bit words (unused ones 0).
#include "core_log.h"

#include <cstring>

#include "core_state.h"

namespace nscx {
namespace {

constexpr size_t kLineSize = 600;
constexpr int kMaxInserts = 9;

// text + "\r\n", cut to the buffer.
void WithLineEnd(const char* text, char (&line)[kLineSize]) {
  size_t n = text ? strnlen(text, kLineSize - 3) : 0;
  if (n) memcpy(line, text, n);
  memcpy(line + n, "\r\n", 3);
}

}  // namespace

void Log(int level, const char* text) {
  if (!Core.LogRoutine) return;
  char line[kLineSize];
  WithLineEnd(text, line);
  Core.LogRoutine(line, level);
}

void LogFormatWords(int level, const char* format, const uint32_t* words, int count) {
  if (!Core.LogFormatRoutine) return;
  char line[kLineSize];
  WithLineEnd(format, line);
  uint32_t w[kMaxInserts] = {};
  for (int i = 0; i < count && i < kMaxInserts; ++i) w[i] = words[i];
  Core.LogFormatRoutine(line, level, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]);
}

}  // namespace nscx
