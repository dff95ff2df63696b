// The busy wait with a message pump, and the timer text.
#include "common/wait_seconds.h"

#include <windows.h>

#include <cmath>
#include <ctime>

namespace rgw {

void WaitSeconds(float seconds) {
  const std::time_t start = std::time(nullptr);
  for (;;) {
    if (static_cast<double>(std::time(nullptr) - start) >= seconds || std::isnan(seconds)) return;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(1);  // give the processor back between passes
  }
}

std::string SecToMinSec(short seconds) {
  int minutes = seconds / 60;
  if (seconds < 0 && seconds % 60 != 0) --minutes;  // rounded down
  int rest = seconds - minutes * 60;
  return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace rgw
