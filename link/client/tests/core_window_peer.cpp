// The window-link peer of the client library's tests.
#include "core_window_peer.h"

#include "link/channel0.h"
#include "link/link_header.h"
#include "link/link_tag.h"
#include "neskcli_library.h"
#include "private_desktop.h"

namespace rgw::link::test {

using ::rgw::test::UsePrivateDesktop;
namespace {

constexpr UINT WM_PEER_SEND = WM_APP + 20;
CoreWindowPeer* g_peer = nullptr;  // one peer at a time

}  // namespace

struct CoreWindowPeer::Outgoing {
  Bytes message;
  ULONG_PTR tag;
  HWND sender;
  LRESULT result = 0;
  std::atomic<bool> done{false};
};

CoreWindowPeer::CoreWindowPeer(bool answerHello) : answerHello_(answerHello) {
  g_peer = this;
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this, ready] { Run(ready); });
  WaitForSingleObject(ready, INFINITE);
  CloseHandle(ready);
}

CoreWindowPeer::~CoreWindowPeer() {
  if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
  thread_.join();
  UnregisterClassA("NeskCoreFSClass", GetModuleHandleA(nullptr));
  g_peer = nullptr;
}

void CoreWindowPeer::Run(HANDLE ready) {
  UsePrivateDesktop();
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "NeskCoreFSClass";
  RegisterClassA(&wc);
  window_ = CreateWindowExA(0, "NeskCoreFSClass", "NeskCoreFS", WS_POPUP | WS_DISABLED | WS_CAPTION, 0,
                            0, 10, 30, nullptr, nullptr, wc.hInstance, nullptr);
  SetEvent(ready);
  MSG msg;
  while (window_ && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
}

std::vector<Bytes> CoreWindowPeer::Received() {
  std::lock_guard lock(mutex_);
  return received_;
}

LRESULT CoreWindowPeer::SendToClient(const Bytes& message, ULONG_PTR tag, HWND sender) {
  Outgoing out{message, tag, sender};
  PostMessageA(window_, WM_PEER_SEND, 0, reinterpret_cast<LPARAM>(&out));
  PumpUntil([&] { return out.done.load(); });
  return out.result;
}

LRESULT CALLBACK CoreWindowPeer::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CoreWindowPeer& peer = *g_peer;
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (cds->dwData != LinkTag) return DefWindowProcA(hwnd, msg, wParam, lParam);
    const auto* p = static_cast<const uint8_t*>(cds->lpData);
    {
      std::lock_guard lock(peer.mutex_);
      peer.received_.emplace_back(p, p + cds->cbData);
    }
    if (cds->cbData >= 8 && ReadHeaderWord(p) == HeaderWord(LinkChannel, LinkHello::Kind)) {
      peer.client_ = reinterpret_cast<HWND>(wParam);
      if (!peer.answerHello_) return 0;
      const LinkWelcome welcome{{LinkWelcome::Kind, LinkChannel}, ReadHeaderWord(p + 4)};
      COPYDATASTRUCT reply{LinkTag, sizeof welcome, const_cast<LinkWelcome*>(&welcome)};
      SendMessageA(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd),
                   reinterpret_cast<LPARAM>(&reply));
    }
    return 0;
  }
  if (msg == WM_PEER_SEND) {
    auto* out = reinterpret_cast<Outgoing*>(lParam);
    COPYDATASTRUCT cds{out->tag, static_cast<DWORD>(out->message.size()), out->message.data()};
    HWND sender = out->sender ? out->sender : hwnd;
    out->result = SendMessageA(peer.client_.load(), WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                               reinterpret_cast<LPARAM>(&cds));
    out->done = true;
    return 0;
  }
  if (msg == WM_DESTROY) {
    peer.window_ = nullptr;
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace rgw::link::test
