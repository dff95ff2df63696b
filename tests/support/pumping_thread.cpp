// The task thread of tests that stand in for a desktop tool beside the simulator.
#include "pumping_thread.h"

namespace rgw::test {

// Runs posted tasks in order on one thread that also dispatches messages for the windows those
// tasks make. Post queues a task under lock_ and sets wake_; Run drains messages, takes one task,
// and sleeps only when it finds none. The destructor sets stop_, which Run obeys only once the
// queue is empty, so tasks already posted still run before the join.
PumpingThread::PumpingThread(std::function<void()> setUp)
    : wake_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      thread_([this, s = std::move(setUp)]() mutable { Run(std::move(s)); }) {}

PumpingThread::~PumpingThread() {
  {
    std::lock_guard guard(lock_);
    stop_ = true;
  }
  SetEvent(wake_);
  thread_.join();
  CloseHandle(wake_);
}

void PumpingThread::Post(std::function<void()> task) {
  {
    std::lock_guard guard(lock_);
    tasks_.push_back(std::move(task));
    ++posted_;
  }
  SetEvent(wake_);
}

void PumpingThread::Run(std::function<void()> setUp) {
  if (setUp) setUp();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    std::function<void()> task;
    {
      std::lock_guard guard(lock_);
      if (!tasks_.empty()) {
        task = std::move(tasks_.front());
        tasks_.pop_front();
      } else if (stop_) {
        return;
      }
    }
    if (task) {
      // The task runs outside the lock, so it may itself call Post.
      task();
      // Counted only after the task returns, so Idle() stays false while it runs.
      ++finished_;
      continue;
    }
    // wake_ stays set until a wait consumes it, so a Post made just before this line is not lost.
    MsgWaitForMultipleObjects(1, &wake_, FALSE, INFINITE, QS_ALLINPUT);
  }
}

}  // namespace rgw::test
