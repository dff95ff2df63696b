// The FSX core's log: every text goes to the loader's routines with a level (1 error, 3 menu
// trace, 4 information) and ends with a carriage return and a line feed. Nothing is logged
// before `Init` has stored the routines.
#pragma once

#include <cstdint>

namespace nscx {

enum LogLevel : int { kLogError = 1, kLogMenu = 3, kLogInfo = 4 };

// A fixed text (without its line end) through `LogRoutine`.
void Log(int level, const char* text);
// A text with inserts (Windows message-formatter syntax, every insert one 32-bit value)
// through `LogFormatRoutine`; the line end is added here too.
template <class... Inserts>
void LogFormat(int level, const char* format, Inserts... inserts);

void LogFormatWords(int level, const char* format, const uint32_t* words, int count);

template <class... Inserts>
void LogFormat(int level, const char* format, Inserts... inserts) {
  const uint32_t words[] = {0, static_cast<uint32_t>((uintptr_t)(inserts))...};
  LogFormatWords(level, format, words + 1, static_cast<int>(sizeof...(inserts)));
}

}  // namespace nscx
