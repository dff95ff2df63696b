// Stand-in of the user-interface text sink NeskUiX.dll, which the FSX core loads at its
// deferred set-up: its export NeskUiTextSink(text, a, b) gets every text of the core's message
// box. It records the text (line ends, "\r\n" or "\n", written as "\n") with the two numbers and answers
// RGW_UI_SINK_RESULT (1 when unset).
#include <windows.h>

#include <cstdint>
#include <string>

#include "outside_record.h"

extern "C" int32_t __stdcall NeskUiTextSink(const char* text, int32_t a, int32_t b) {
  std::string line;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (p[0] == '\r' && p[1] == '\n') continue;  // a line end is written once, as "\n"
    line += *p == '\n' ? std::string("\\n") : std::string(1, *p);
  }
  rgw::outside::Record("ui a=%d b=%d text=%s", a, b, line.c_str());
  return static_cast<int32_t>(rgw::outside::Setting("RGW_UI_SINK_RESULT", 1));
}
