// A module's handler of one link channel, registered with the network server. It gets the
// sender (window or socket), the message length, the whole message including its header and
// the transport; a call with all four zero tells it that the server goes away.
#pragma once

#include <cstdint>

namespace rgw::link {

using ChannelHandler = int32_t(__stdcall*)(int32_t source, int32_t length, const void* message,
                                           int32_t transport);

}  // namespace rgw::link
