// The window-link peer of the client library's tests.
#include "core_window_peer.h"

#include "core_window_double.h"
#include "link_handshake.h"
#include "neskcli_library.h"
#include "private_desktop.h"

namespace rgw::link::test {

using ::rgw::test::UsePrivateDesktop;
namespace {

constexpr UINT WM_PEER_SEND = WM_APP + 20;

}  // namespace

// One send handed from the caller's thread to the peer's. It lives on the stack of SendToClient
// and travels as a pointer in lParam.
struct CoreWindowPeer::Outgoing {
  Bytes message;
  ULONG_PTR tag;
  HWND sender;
  LRESULT result = 0;
  std::atomic<bool> done{false};
};

CoreWindowPeer::CoreWindowPeer(bool answerHello)
    : answerHello_(answerHello), release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this, ready] { Run(ready); });
  WaitForSingleObject(ready, INFINITE);
  CloseHandle(ready);
}

CoreWindowPeer::~CoreWindowPeer() {
  Release();
  if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
  thread_.join();
  CloseHandle(release_);
}

void CoreWindowPeer::HangOn(const Bytes& message) {
  std::lock_guard lock(mutex_);
  hangOn_ = message;
}

void CoreWindowPeer::Release() { SetEvent(release_); }

void CoreWindowPeer::Run(HANDLE ready) {
  UsePrivateDesktop();
  CoreWindowDouble window([this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    return OnMessage(msg, wParam, lParam);
  });
  double_ = &window;
  window_ = window.window();
  SetEvent(ready);
  MSG msg;
  while (window_ && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  double_ = nullptr;
}

// Returns a copy taken under the lock, since the peer's thread may still be appending.
std::vector<Bytes> CoreWindowPeer::Received() {
  std::lock_guard lock(mutex_);
  return received_;
}

LRESULT CoreWindowPeer::SendToClient(const Bytes& message, ULONG_PTR tag, HWND sender) {
  Outgoing out{message, tag, sender};
  PostMessageA(window_, WM_PEER_SEND, 0, reinterpret_cast<LPARAM>(&out));
  // Pumping instead of blocking lets a client window on this same thread take the message that the
  // peer's thread sends it.
  PumpUntil([&] { return out.done.load(); });
  return out.result;
}

std::optional<LRESULT> CoreWindowPeer::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto message = LinkMessageOf(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    if (!message) return std::nullopt;
    bool hang = false;
    {
      std::lock_guard lock(mutex_);
      received_.emplace_back(message->begin(), message->end());
      hang = !hangOn_.empty() && received_.back() == hangOn_;
    }
    // (Everything of the message is copied before: its sender may have given up meanwhile.)
    if (hang) WaitForSingleObject(release_, INFINITE);
    if (IsHello(*message)) {
      const auto client = reinterpret_cast<HWND>(wParam);
      client_ = client;
      if (answerHello_) double_->SendTo(client, WelcomeFor(*message));
    }
    return 0;
  }
  if (msg == WM_PEER_SEND) {
    auto* out = reinterpret_cast<Outgoing*>(lParam);
    out->result = double_->SendTo(client_.load(), out->message, out->tag, out->sender);
    out->done = true;
    return 0;
  }
  if (msg == WM_DESTROY) {
    window_ = nullptr;
    PostQuitMessage(0);
    return 0;
  }
  return std::nullopt;
}

}  // namespace rgw::link::test
