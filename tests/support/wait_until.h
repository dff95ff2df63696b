// Waiting in tests for something another thread or process does: a condition is checked until it
// holds or a limit has passed. The limit is a guard against hangs, never a timing check.
#pragma once

#include <windows.h>

#include <chrono>

namespace rgw::test {

using namespace std::chrono_literals;

// Checks `condition` every `step` until it holds or `limit` has passed; true when it held (it is
// checked once more at the limit).
template <typename F>
bool WaitUntil(F&& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds step = 5ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    Sleep(static_cast<DWORD>(step.count()));
  }
  return condition();
}

// The same for a thread that owns windows: its messages are dispatched while it waits, and a
// message that arrives ends the pause between two checks early.
template <typename F>
bool WaitUntilPumping(F&& condition, std::chrono::milliseconds limit,
                      std::chrono::milliseconds step = 5ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(step.count()), QS_ALLINPUT);
  }
}

}  // namespace rgw::test
