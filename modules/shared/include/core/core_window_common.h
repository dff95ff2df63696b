// The hidden core window that both cores (FS2004 and FSX) make for the desktop clients on
// this desktop: its class, title and style, its five registered messages, and its window
// routine: a client says hello and bye, asks for the interface-window status and chooses a
// line or cycles the windows; a WM_COPYDATA marked with the link tag is a link message for
// the network module. What differs between the cores (the client list, the interface windows,
// the delivery to the network module) each core hands in as `CoreWindowParts`.
#pragma once

#include <windows.h>

#include <cstdint>

namespace rgw::corewindow {

constexpr char kCoreClass[] = "NeskCoreFSClass";
constexpr char kCoreTitle[] = "NeskCoreFS";
constexpr DWORD kCoreStyle = WS_POPUP | WS_DISABLED | WS_CAPTION;
static_assert(kCoreStyle == 0x88C00000);

// The registered messages, by their index.
enum ClientMessage : uint32_t { kHello, kBye, kStatusGet, kStatus, kSelect, kMessageCount };

struct CoreWindowParts {
  bool (*HasClient)(HWND client);
  bool (*AddClient)(HWND client);  // false when the client list cannot grow
  void (*RemoveClient)(HWND client);
  // Number of interface windows, and the active window's item lines (-1 when none is shown).
  void (*InterfaceStatus)(int32_t* count, int32_t* items);
  void (*ChooseLine)(uint32_t index);  // 0 to 9
  void (*CycleWindows)();
  // A link message (the tag checked); the result is the window's answer to the WM_COPYDATA.
  LRESULT (*DeliverLinkMessage)(HWND sender, const COPYDATASTRUCT* data);
};

// Registers the messages, the class (double-click style) and the window at 0, 0, 10 x 30.
// True when the window exists (also when it existed already); on failure the class is
// unregistered again.
bool CreateCoreWindow(HINSTANCE instance, const CoreWindowParts& parts);
HWND CoreWindow();
// Destroys the window and unregisters the class; returns the handle it had (0 when none).
HWND DestroyCoreWindow(HINSTANCE instance);
// The message number of an index (0 before the first CreateCoreWindow).
UINT ClientMessageId(uint32_t index);

}  // namespace rgw::corewindow
