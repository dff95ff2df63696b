// The one link of the client library per process: its mode, handshake and held mask, the
// caller's callback, the hidden window, and for TCP the socket, its event and the receive
// thread. The caller's thread owns the window and tears the link down; the receive thread
// reads the socket and reports through the callback and WM_LINK_CLOSED.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "link/notices.h"
#include "link/win_handles.h"

namespace rgw::link::client {

constexpr int32_t ModeNone = 0;
constexpr int32_t ModeWindow = 1;
constexpr int32_t ModeTcp = 2;

// Posted by the receive thread to the hidden window; wParam = the link's generation.
constexpr UINT WM_LINK_CLOSED = WM_APP + 1;

struct ClientLink {
  std::atomic<int32_t> mode{ModeNone};
  std::atomic<bool> handshaken{false};
  std::atomic<uint32_t> heldMask{0};
  std::atomic<ConnectCallback> callback{nullptr};
  // Counts links; a WM_LINK_CLOSED of an earlier link is ignored.
  std::atomic<uint32_t> generation{0};

  HINSTANCE instance = nullptr;
  HWND hiddenWindow = nullptr;
  HWND coreWindow = nullptr;  // window link: the server's window

  // TCP link.
  std::optional<WsaSession> wsa;
  UniqueSocket socket;
  UniqueWsaEvent event;
  UniqueHandle thread;
  UniqueHandle threadDone;  // set by the receive thread as its last act
  DWORD threadId = 0;
  std::atomic<bool> stop{false};
};

ClientLink& Link();

// Calls the callback, when one is set.
void Notify(int32_t channel, int32_t kind, int32_t payloadLength, const void* payload);
void NotifyClosed();

// Hands a received message (window or TCP) to the caller: welcomes complete the handshake,
// a bye ends the link (true is returned), notice look-alikes are dropped.
enum class Received { Delivered, Dropped, Bye };
Received HandleReceived(const uint8_t* message, size_t length, int32_t connectedKind);

}  // namespace rgw::link::client
