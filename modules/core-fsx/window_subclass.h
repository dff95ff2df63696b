// Putting a window routine of the core in front of a window's own routine, and taking it away
// again only while it is still the routine on top (another add-on may have put its own in
// front of the core's since; that chain is then left as it stands).
#pragma once

#include <windows.h>

namespace nscx {

// Keeps the window's current routine in *kept and installs ours; nothing when the window has
// no routine (not a window). True when installed.
bool SubclassWindow(HWND window, WNDPROC ours, WNDPROC* kept);
// Puts *kept back and clears it when the window's routine is still ours. True when restored.
bool RestoreWindow(HWND window, WNDPROC ours, WNDPROC* kept);

}  // namespace nscx
