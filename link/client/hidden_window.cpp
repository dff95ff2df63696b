// The hidden window of the client library and its window procedure.
#include "hidden_window.h"

#include <windows.h>

#include "client_link.h"
#include "connection.h"
#include "link/link_tag.h"

namespace rgw::link::client {
namespace {

// Runs on the thread that created the window. Both ways a link ends here tear down first and
// notify second, so the callback finds the mode back at ModeNone. After DisconnectLink has cleared
// the callback, the notice goes nowhere.
LRESULT CALLBACK HiddenWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ClientLink& link = Link();
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // Only the server's window, on a window link, speaks here.
    if (cds == nullptr || cds->dwData != LinkTag || link.mode.load() != ModeWindow ||
        reinterpret_cast<HWND>(wParam) != link.coreWindow)
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    // A tagged message without data is swallowed here, so HandleReceived never gets a null
    // pointer.
    if (cds->lpData == nullptr) return 0;
    // The welcome arrives here while ConnectLink is still inside SendHello, which is why it stores
    // coreWindow and mode before sending: the check above would otherwise turn the welcome away.
    const auto r = HandleReceived(static_cast<const uint8_t*>(cds->lpData), cds->cbData, ConnectedLocal);
    if (r == Received::Bye) {
      Teardown(TeardownFrom::CallerThread);
      NotifyClosed();
    }
    return 0;
  }
  if (msg == WM_LINK_CLOSED) {
    // A link of generation 4 posts 4 and its teardown raises the counter to 5, so a second notice
    // or a late one no longer matches and cannot end the next link.
    if (static_cast<uint32_t>(wParam) == link.generation.load() && link.mode.load() != ModeNone) {
      Teardown(TeardownFrom::CallerThread);
      NotifyClosed();
    }
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CreateHiddenWindow() {
  ClientLink& link = Link();
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = HiddenWindowProc;
  wc.hInstance = link.instance;
  wc.lpszClassName = HiddenWindowClass;
  if (RegisterClassA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  link.hiddenWindow = CreateWindowExA(0, HiddenWindowClass, HiddenWindowTitle,
                                      WS_POPUP | WS_DISABLED | WS_CAPTION, 0, 0, 10, 30, nullptr,
                                      nullptr, link.instance, nullptr);
  if (link.hiddenWindow == nullptr) {
    // A failed attempt leaves no class behind, as ConnectLink returns at once without calling
    // DestroyHiddenWindow.
    UnregisterClassA(HiddenWindowClass, link.instance);
    return false;
  }
  return true;
}

void DestroyHiddenWindow() {
  ClientLink& link = Link();
  if (link.hiddenWindow != nullptr) {
    // An unload can come from a thread other than the one that called Connect.
    if (GetWindowThreadProcessId(link.hiddenWindow, nullptr) != GetCurrentThreadId()) {
      // Only its own thread can destroy it: make it harmless and let that thread close it.
      SetWindowLongPtrA(link.hiddenWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
      // DefWindowProcA answers WM_CLOSE by destroying the window, so no code of the library is
      // needed for it.
      PostMessageA(link.hiddenWindow, WM_CLOSE, 0, 0);
    } else {
      DestroyWindow(link.hiddenWindow);
    }
    link.hiddenWindow = nullptr;
  }
  UnregisterClassA(HiddenWindowClass, link.instance);
}

}  // namespace rgw::link::client
