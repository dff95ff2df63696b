// A thread of its own that runs tasks one after another and dispatches its window messages
// whenever it has no task, as a desktop tool's thread does: windows made on it by a task (a
// link client's hidden window) keep being served while the test's own thread runs the
// simulator. The test thread posts a task and keeps its own loop going until Idle().
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace rgw::test {

class PumpingThread {
 public:
  // `setUp` runs first on the new thread (e.g. to choose its desktop).
  explicit PumpingThread(std::function<void()> setUp = {});
  ~PumpingThread();
  PumpingThread(const PumpingThread&) = delete;
  PumpingThread& operator=(const PumpingThread&) = delete;

  void Post(std::function<void()> task);
  // True when every posted task has run.
  bool Idle() const { return finished_.load() == posted_.load(); }

 private:
  void Run(std::function<void()> setUp);

  HANDLE wake_;
  std::mutex lock_;
  std::deque<std::function<void()>> tasks_;
  bool stop_ = false;
  std::atomic<unsigned> posted_{0};
  std::atomic<unsigned> finished_{0};
  std::thread thread_;
};

}  // namespace rgw::test
