// The hidden core window, its registered messages, the floating window and the start and
// shutdown of the network module NeskNET.
#pragma once

#include <windows.h>

#include <cstdint>

namespace neskcore {

int32_t NetworkStart(int32_t forced);
int32_t __stdcall GetNetModule(const void** out);
HWND __stdcall CreateFloatingWindow(uint32_t style);
void ShowFloatingWindowAgain();
void PostToClients(uint32_t index, WPARAM wParam, LPARAM lParam);
void NetworkShutdown();

}  // namespace neskcore
