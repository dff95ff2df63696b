// The simulator's main window and its menu bar (see main_window.h).
#include "fs2004/main_window.h"

#include "fs2004/sim_host.h"
#include "fs2004/sim_state_module.h"
#include "simcommon/text_windows.h"

namespace rgw::fs9 {
namespace {

// The window keeps its object in a property: modules that subclass it may use the user data.
constexpr const char* kSelfProperty = "RgwSimMainWindow";

// Puts up the top-level window and leads its messages back to the C++ object. `Create` passes
// `this` as the creation parameter, `WindowProc` stores it as a window property on WM_NCCREATE,
// and messages go on to `Handle` once `hwnd_` is set. `Handle` traces keys and commands and flips
// the pause state; a close request only sets `closed_`, so the window stays until `Destroy`.
HMENU BuildMenuBar() {
  HMENU bar = CreateMenu();
  auto popup = [&](const char* title) {
    HMENU p = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(p), title);
    return p;
  };
  HMENU flights = popup("&Flights");
  AppendMenuA(flights, MF_STRING, kMenuCommandExit, "E&xit");
  popup("&World");
  popup("&Aircraft");
  popup("&Views");
  HMENU options = popup("&Options");
  AppendMenuA(options, MF_STRING, kMenuCommandPause, "&Pause");
  popup("&Help");
  return bar;
}

// The view: a dark sky with each shown text window as a box of its lines (title, header and
// items in the order they were added).
void PaintView(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH sky = CreateSolidBrush(RGB(40, 60, 90));
  FillRect(dc, &client, sky);
  DeleteObject(sky);
  SetBkMode(dc, TRANSPARENT);
  const simcommon::TextWindows* windows = simcommon::TextWindows::Current();
  int top = 16;
  if (windows) {
    for (const simcommon::TextWindowState* w : windows->ShownWindows()) {
      const int height = 12 + 20 * static_cast<int>(w->lines.size());
      RECT box{16, top, 16 + 460, top + height};
      HBRUSH back = CreateSolidBrush(RGB(20, 30, 50));
      FillRect(dc, &box, back);
      DeleteObject(back);
      int y = top + 6;
      for (const simcommon::TextLine& line : w->lines) {
        SetTextColor(dc, line.kind == simcommon::kKindItem ? RGB(230, 230, 230) : RGB(255, 210, 80));
        TextOutA(dc, 26, y, line.text.c_str(), static_cast<int>(line.text.size()));
        y += 20;
      }
      top += height + 12;
    }
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

void MainWindow::RefreshView() {
  const simcommon::TextWindows* windows = simcommon::TextWindows::Current();
  const uint64_t version = windows ? windows->version() : 0;
  if (!hwnd_ || version == drawn_version_) return;
  drawn_version_ = version;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

bool MainWindow::Create() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  // The class outlives a window, so a later `Create` in the same process finds it here and skips a
  // registration that would fail as a duplicate.
  if (!GetClassInfoA(instance, kMainWindowClass, &wc)) {
    wc = WNDCLASSA{};
    wc.lpfnWndProc = &MainWindow::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kMainWindowClass;
    if (!RegisterClassA(&wc)) return false;
  }
  closed_ = false;
  hwnd_ = CreateWindowExA(0, kMainWindowClass, kMainWindowTitle, WS_OVERLAPPEDWINDOW, 0, 0, 800,
                          600, nullptr, BuildMenuBar(), instance, this);
  if (!hwnd_) return false;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  return true;
}

void MainWindow::Destroy() {
  if (hwnd_) {
    HWND h = hwnd_;
    // Cleared first: the messages that DestroyWindow sends then fail the `hwnd_` test in
    // `WindowProc` and get default handling instead of reaching `Handle`.
    hwnd_ = nullptr;
    DestroyWindow(h);  // also destroys the menu bar
  }
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    SetPropA(hwnd, kSelfProperty, cs->lpCreateParams);
  }
  auto* self = static_cast<MainWindow*>(GetPropA(hwnd, kSelfProperty));
  if (msg == WM_NCDESTROY) RemovePropA(hwnd, kSelfProperty);
  if (self && self->hwnd_ == hwnd) return self->Handle(msg, wp, lp);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT MainWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      host_.trace().Add("key", "down vk=0x%02X", static_cast<unsigned>(wp));
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      host_.trace().Add("key", "up vk=0x%02X", static_cast<unsigned>(wp));
      return 0;
    case WM_COMMAND: {
      WORD id = LOWORD(wp);
      host_.trace().Add("command", "id=%u", id);
      if (id == kMenuCommandPause) {
        SimStateModule& s = host_.state();
        s.SetPaused(!s.paused());
        host_.trace().Add("sim", "pause=%d", s.paused() ? 1 : 0);
      } else if (id == kMenuCommandExit) {
        PostMessageA(hwnd_, WM_CLOSE, 0, 0);
      }
      return 0;
    }
    case WM_CLOSE:
      host_.trace().Add("window", "close");
      closed_ = true;
      return 0;  // the host ends the run and destroys the window at shutdown
    case WM_PAINT:
      PaintView(hwnd_);
      return 0;
    default:
      return DefWindowProcA(hwnd_, msg, wp, lp);
  }
}

}  // namespace rgw::fs9
