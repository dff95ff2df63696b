// The FSX core's hidden core window: the shared window routine with this core's client list
// (`ClientWindows`, a host list), its interface windows and NeskNET_AP's delivery routine.
#pragma once

#include <windows.h>

#include <cstdint>

namespace nscx {

// -1 when the class cannot be registered or the window not made, 0 when the window exists.
int32_t CreateCoreWindow();
HWND CoreWindowHandle();
// Destroys the window, tells every client `NSCUsrMsgBYE` and unregisters the class.
void DestroyCoreWindow();
// Posts the registered message of that index (0 to 4) to every client window, in list order.
void PostToClients(uint32_t index, WPARAM wParam);

}  // namespace nscx
