// A module's handler of one link channel, registered with the network server. It gets the
// sender (window or socket), the message length, the whole message including its header and
// the transport; a call with all four zero tells it that the server goes away, and a call
// with a source and transport but length 0 and no message tells it that this source's link
// has ended (a TCP connection closed, with or without a bye): nothing is to be answered, and
// whatever the handler keeps for that source is to go.
#pragma once

#include <cstdint>

namespace rgw::link {

using ChannelHandler = int32_t(__stdcall*)(int32_t source, int32_t length, const void* message,
                                           int32_t transport);

}  // namespace rgw::link
