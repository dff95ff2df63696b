// The first word of every link message, the transports a message travels on, and the
// link-wide constants (version, default port, the TCP size limit).
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw::link {

// kind in the low half, channel in the high half of one little-endian 32-bit word.
struct LinkHeader {
  uint16_t kind;
  uint16_t channel;
};
static_assert(offsetof(LinkHeader, kind) == 0);
static_assert(offsetof(LinkHeader, channel) == 2);
static_assert(sizeof(LinkHeader) == 4);

constexpr uint32_t HeaderWord(uint16_t channel, uint16_t kind) {
  return (static_cast<uint32_t>(channel) << 16) | kind;
}
constexpr uint16_t KindOf(uint32_t headerWord) { return static_cast<uint16_t>(headerWord & 0xFFFF); }
constexpr uint16_t ChannelOf(uint32_t headerWord) { return static_cast<uint16_t>(headerWord >> 16); }

// Reads the header word of a message of at least 4 bytes (little-endian, unaligned).
inline uint32_t ReadHeaderWord(const void* message) {
  const auto* b = static_cast<const uint8_t*>(message);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// Channel 0 carries the link's own messages; channel 1 is the data channel.
constexpr uint16_t LinkChannel = 0;
constexpr uint16_t DataChannel = 1;

// Transport value that travels with every received message and every reply.
constexpr int32_t TransportWindow = 1;
constexpr int32_t TransportTcp = 2;

constexpr uint32_t LinkVersion = 0x300;
constexpr uint16_t DefaultPort = 19540;
// Senders keep every message within this many bytes; the TCP receivers skip longer ones.
constexpr size_t MaxMessageLength = 1000;

}  // namespace rgw::link
