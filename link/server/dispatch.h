// The routing of one received message and the sending of one message, on both transports.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nesknet {

// Routes a received message: -1 for one shorter than a header, -4 without a client record
// (unless it is a hello), -3 on a channel without handler, -1 for an unknown channel-0 kind
// or a channel-0 message shorter than its fixed head; otherwise the handler's or the
// channel-0 action's result. A channel's handler gets its messages whatever their length.
int32_t __stdcall NetDispatch(int32_t source, int32_t length, const void* message,
                              int32_t transport);
// 0 sent, -1 failed (a window that is gone, hung or too slow; a TCP send that failed).
int32_t __stdcall NetSend(int32_t destination, int32_t length, const void* message,
                          int32_t transport);

template <class Message>
int32_t Reply(int32_t destination, int32_t transport, const Message& message) {
  return NetSend(destination, static_cast<int32_t>(sizeof message), &message, transport);
}

// The connection of a TCP client ended (closed by the peer, reset, or closed by the server):
// its record goes, its menu is closed, and every channel handler hears of it.
void TcpClientClosed(int32_t socket);

}  // namespace nesknet
