// The outside text sink that NeskCore's `ShowUiMessage` hands its formatted texts to. NeskCore
// looks it up as the export "NeskUiTextSink" of the simulator's program; this one records
// every text with its two words in the trace ("uitext a=.. b=.. text") and answers 1.
#include <windows.h>

#include <cstdint>

#include "fs2004/sim_host.h"

extern "C" __declspec(dllexport) int32_t __stdcall NeskUiTextSink(const char* text, uint32_t a,
                                                                    uint32_t b) {
  if (rgw::fs9::SimHost* host = rgw::fs9::SimHost::Current())
    host->trace().Add("uitext", "a=%u b=%u %s", a, b, text ? text : "");
  return 1;
}
