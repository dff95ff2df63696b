// A wait that keeps the program's windows alive, and the minutes:seconds text of the timers.
#pragma once

#include <string>

namespace rgw {

// Returns once n second boundaries of the clock have passed since the call (so it lasts
// between n - 1 and n seconds), dispatching the thread's window messages meanwhile: the
// program's event handlers may run inside the wait.
void WaitSeconds(float seconds);

// minutes + ":" + two-digit seconds: 75 gives "1:15", 5 gives "0:05", 600 gives "10:00".
std::string SecToMinSec(short seconds);

}  // namespace rgw
