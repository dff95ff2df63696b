// The library's hidden window: it receives the server's WM_COPYDATA on a window link and
// WM_LINK_CLOSED from the receive thread, on the thread that called Connect.
#pragma once

namespace rgw::link::client {

constexpr char HiddenWindowClass[] = "NeskCliClass";
constexpr char HiddenWindowTitle[] = "NeskCli";

// Registers the class (one left registered is taken as it is) and creates the window.
bool CreateHiddenWindow();
// Destroys the window and unregisters the class.
void DestroyHiddenWindow();

}  // namespace rgw::link::client
