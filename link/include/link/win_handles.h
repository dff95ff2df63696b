// Owners of the Windows and WinSock handles the link uses: each closes its handle once, when
// it goes out of scope or is reset.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <utility>

namespace rgw::link {

template <typename T, T Invalid, typename Closer>
class Unique {
 public:
  Unique() = default;
  explicit Unique(T h) : h_(h) {}
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  Unique(Unique&& o) noexcept : h_(std::exchange(o.h_, Invalid)) {}
  Unique& operator=(Unique&& o) noexcept {
    if (this != &o) reset(std::exchange(o.h_, Invalid));
    return *this;
  }
  ~Unique() { reset(); }

  T get() const { return h_; }
  explicit operator bool() const { return h_ != Invalid; }
  T release() { return std::exchange(h_, Invalid); }
  void reset(T h = Invalid) {
    if (h_ != Invalid) Closer{}(h_);
    h_ = h;
  }

 private:
  T h_ = Invalid;
};

struct CloseKernelHandle {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
struct CloseSocketHandle {
  void operator()(SOCKET s) const { closesocket(s); }
};
struct CloseWsaEvent {
  void operator()(WSAEVENT e) const { WSACloseEvent(e); }
};

using UniqueHandle = Unique<HANDLE, nullptr, CloseKernelHandle>;
using UniqueSocket = Unique<SOCKET, INVALID_SOCKET, CloseSocketHandle>;
using UniqueWsaEvent = Unique<WSAEVENT, WSA_INVALID_EVENT, CloseWsaEvent>;

// One WSAStartup (version 2.2) and its WSACleanup.
class WsaSession {
 public:
  WsaSession() {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  WsaSession(const WsaSession&) = delete;
  WsaSession& operator=(const WsaSession&) = delete;
  ~WsaSession() {
    if (started_) WSACleanup();
  }
  bool ok() const { return started_; }
  // Leaves the library started (for a teardown where WSACleanup must not run).
  void Abandon() { started_ = false; }

 private:
  bool started_ = false;
};

}  // namespace rgw::link
