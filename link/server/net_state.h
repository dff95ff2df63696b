// NeskNET's module state: the flags word, the core window, the floating window, and the client
// and channel tables. All of it belongs to the simulator's thread: TCP messages reach it
// through the server thread's hand-off (tcp_server.h), never directly.
#pragma once

#include <windows.h>

#include <cstdint>

#include "channel_table.h"
#include "client_table.h"

namespace nesknet {

constexpr uint32_t kFlagAttached = 1u << 0;
constexpr uint32_t kFlagServing = 1u << 1;

struct NetState {
  HINSTANCE instance = nullptr;
  uint32_t flags = 0;
  HWND coreWindow = nullptr;      // wParam of every WM_COPYDATA reply
  HWND floatingWindow = nullptr;  // one for all clients
  ClientTable clients;
  ChannelTable channels;
};

NetState& State();

}  // namespace nesknet
