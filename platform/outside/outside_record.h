// What the outside stand-ins share: the record of their calls and the results a test asks of
// them. A test names a record file in the environment variable RGW_OUTSIDE_RECORD; every call
// of interest appends one line to it, so the record outlives the module's unloading. Results
// are read from environment variables (a number, default when unset) at the moment of the call.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace rgw::outside {

inline void Record(const char* format, ...) {
  char path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("RGW_OUTSIDE_RECORD", path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (FILE* f = fopen(path, "a")) {
    fprintf(f, "%s\n", line);
    fclose(f);
  }
}

inline long Setting(const char* name, long fallback) {
  char text[32];
  const DWORD n = GetEnvironmentVariableA(name, text, sizeof text);
  if (n == 0 || n >= sizeof text) return fallback;
  return strtol(text, nullptr, 0);
}

}  // namespace rgw::outside
