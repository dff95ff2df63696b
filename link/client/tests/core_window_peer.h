// A small stand-in of the server's end of the window link for the client library's tests:
// the shared core window double (class NeskCoreFSClass, title NeskCoreFS) on a thread of its
// own. It records the tagged messages it gets, answers a hello with a welcome inside the send
// (unless told not to), sends what a test gives it to the client's window, and can hang on a
// given message as a frozen simulator does.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace rgw::link::test {

using Bytes = std::vector<uint8_t>;

class CoreWindowDouble;

class CoreWindowPeer {
 public:
  explicit CoreWindowPeer(bool answerHello = true);
  ~CoreWindowPeer();

  HWND window() const { return window_; }
  HWND clientWindow() const { return client_.load(); }  // the wParam of the last hello
  std::vector<Bytes> Received();
  // From now on, the peer's thread stops inside its window procedure when `message` comes,
  // until Release() (or the peer's end).
  void HangOn(const Bytes& message);
  void Release();

  // Sends a WM_COPYDATA to the client's window from the peer's thread and returns its result;
  // the calling thread pumps its messages meanwhile. sender 0 = the peer's own window.
  LRESULT SendToClient(const Bytes& message, ULONG_PTR tag, HWND sender = nullptr);

 private:
  struct Outgoing;
  void Run(HANDLE ready);
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  bool answerHello_;
  CoreWindowDouble* double_ = nullptr;  // the window, on the peer's thread
  HWND window_ = nullptr;
  std::atomic<HWND> client_{nullptr};
  std::mutex mutex_;
  std::vector<Bytes> received_;
  Bytes hangOn_;
  HANDLE release_ = nullptr;
  std::thread thread_;
};

}  // namespace rgw::link::test
