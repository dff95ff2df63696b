// The core window of the test doubles: its class, the window and the dispatch to the owner.
#include "core_window_double.h"

#include <utility>

namespace rgw::link::test {

// Makes one window whose messages go to the owner's handler before the default procedure. The
// object's address travels through window creation to Proc, which ties object and window together
// at WM_NCCREATE and parts them at WM_NCDESTROY. If creation fails, window_ ends up null, which
// ok() reports.
CoreWindowDouble::CoreWindowDouble(Handler handler) : handler_(std::move(handler)) {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = CoreWindowClassName;
  RegisterClassA(&wc);
  // The object rides in the creation parameter; Proc keeps it in the window's user data.
  CreateWindowExA(0, CoreWindowClassName, CoreWindowTitle, WS_POPUP | WS_DISABLED | WS_CAPTION, 0, 0, 10, 30,
                  nullptr, nullptr, wc.hInstance, this);
}

CoreWindowDouble::~CoreWindowDouble() {
  // Proc clears window_ if the window was destroyed earlier. The class can be unregistered only
  // when no window of it is left.
  if (window_) DestroyWindow(window_);
  UnregisterClassA(CoreWindowClassName, GetModuleHandleA(nullptr));
}

LRESULT CoreWindowDouble::SendTo(HWND client, std::span<const uint8_t> message, ULONG_PTR tag,
                                 HWND sender) const {
  COPYDATASTRUCT cds{tag, static_cast<DWORD>(message.size()), const_cast<uint8_t*>(message.data())};
  // SendMessageA returns only after the client has handled the message, so the bytes need to live
  // just for this call.
  return SendMessageA(client, WM_COPYDATA, reinterpret_cast<WPARAM>(sender ? sender : window_),
                      reinterpret_cast<LPARAM>(&cds));
}

LRESULT CALLBACK CoreWindowDouble::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<CoreWindowDouble*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    // Set before CreateWindowExA returns, so the handler can already use window() during creation.
    self->window_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<CoreWindowDouble*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  std::optional<LRESULT> taken = self->handler_ ? self->handler_(hwnd, msg, wParam, lParam) : std::nullopt;
  // Cleared after the handler ran, so it still sees this last message with window() valid.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->window_ = nullptr;
  }
  return taken ? *taken : DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::optional<std::span<const uint8_t>> LinkMessageOf(const COPYDATASTRUCT& cds) {
  if (cds.dwData != LinkTag) return std::nullopt;
  // A tagged message without data is an empty message, distinct from the nothing given for a
  // foreign tag.
  if (!cds.lpData) return std::span<const uint8_t>();
  return std::span(static_cast<const uint8_t*>(cds.lpData), cds.cbData);
}

}  // namespace rgw::link::test
