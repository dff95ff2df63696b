// UiThread: a thread with the layer's thread window and message loop.
#include "ui_thread.h"

#include <future>

#include "message_loop.h"
#include "window_tags.h"

namespace rgw::forms::driver {

UiThread::UiThread(const std::function<void()>& setUp) {
  std::promise<void> ready;
  thread_ = std::thread([this, &ready, &setUp] {
    if (setUp) setUp();
    window_ = ThreadWindow();
    threadId_ = GetCurrentThreadId();
    ready.set_value();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) ProcessMessage(msg);
  });
  ready.get_future().wait();
}

UiThread::~UiThread() {
  Invoke([] { PostQuitMessage(0); });
  thread_.join();
}

void UiThread::Invoke(const std::function<void()>& fn) {
  static const UINT invoke = tags::Message(tags::kMsgInvoke);
  std::function<void()> copy = fn;
  SendMessageW(window_, invoke, reinterpret_cast<WPARAM>(&copy), 0);
}

}  // namespace rgw::forms::driver
