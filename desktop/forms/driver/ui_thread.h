// A user-interface thread for tests that host forms in the test process: it runs the forms
// layer's message loop, and Invoke runs code on it (building forms, reading program state)
// while the test thread drives the windows with the Driver.
#pragma once

#include <windows.h>

#include <functional>
#include <thread>

namespace rgw::forms::driver {

class UiThread {
 public:
  // setUp runs first on the new thread, before it makes any window (e.g. to move the thread
  // to a private desktop).
  explicit UiThread(const std::function<void()>& setUp = {});
  ~UiThread();  // ends the loop; destroy the thread's forms through Invoke before
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // Runs fn on the user-interface thread and returns when it has run.
  void Invoke(const std::function<void()>& fn);
  template <typename R>
  R Get(const std::function<R()>& fn) {
    R result{};
    Invoke([&] { result = fn(); });
    return result;
  }
  DWORD ThreadId() const { return threadId_; }

 private:
  std::thread thread_;
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
};

}  // namespace rgw::forms::driver
