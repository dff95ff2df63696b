// The client library's callback contract: the tool's ConnectCallback, the notices the library
// gives through it, and the tests a callback uses to tell a notice from a message.
#pragma once

#include <cstdint>

namespace rgw::link {

// callback(channel, kind, payloadLength, payload); the result is not used.
using ConnectCallback = int32_t(__stdcall*)(int32_t channel, int32_t kind, int32_t payloadLength,
                                            const void* payload);

// Notices come on channel 0 with no payload.
constexpr int32_t ConnectedLocal = 0xFFFF;  // the window-link handshake completed
constexpr int32_t ConnectedTcp = 0xFFFE;    // the TCP handshake completed
constexpr int32_t LinkClosedKind = 0;       // (0, 0, 0, null): the link is closed

constexpr bool IsConnectNotice(int32_t channel, int32_t kind) {
  return channel == 0 && (kind == ConnectedLocal || kind == ConnectedTcp);
}
constexpr bool IsClosedNotice(int32_t channel, int32_t kind, int32_t payloadLength,
                              const void* payload) {
  return channel == 0 && kind == LinkClosedKind && payloadLength == 0 && payload == nullptr;
}

// A received channel-0 message of one of these kinds would read as a notice; the library
// never passes one on.
constexpr bool CollidesWithNotice(uint16_t channel, uint16_t kind) {
  return channel == 0 && (kind == LinkClosedKind || kind == ConnectedLocal || kind == ConnectedTcp);
}

}  // namespace rgw::link
