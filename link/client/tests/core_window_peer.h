// A small stand-in of the server's end of the window link for the client library's tests:
// a hidden window of class NeskCoreFSClass, title NeskCoreFS, on a thread of its own. It
// records the tagged messages it gets and answers a hello with a welcome inside the send.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace rgw::link::test {

using Bytes = std::vector<uint8_t>;

class CoreWindowPeer {
 public:
  explicit CoreWindowPeer(bool answerHello = true);
  ~CoreWindowPeer();

  HWND window() const { return window_; }
  HWND clientWindow() const { return client_.load(); }  // the wParam of the last hello
  std::vector<Bytes> Received();

  // Sends a WM_COPYDATA to the client's window from the peer's thread and returns its result;
  // the calling thread pumps its messages meanwhile. sender 0 = the peer's own window.
  LRESULT SendToClient(const Bytes& message, ULONG_PTR tag, HWND sender = nullptr);

 private:
  struct Outgoing;
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  void Run(HANDLE ready);

  bool answerHello_;
  HWND window_ = nullptr;
  std::atomic<HWND> client_{nullptr};
  std::mutex mutex_;
  std::vector<Bytes> received_;
  std::thread thread_;
};

}  // namespace rgw::link::test
