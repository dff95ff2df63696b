// The link tag: the dwData of every window-transport WM_COPYDATA. The server, the client
// library and the core windows all take it from here; a WM_COPYDATA without it is no link
// message.
#pragma once

#include <cstdint>

namespace rgw::link {

constexpr uint32_t LinkTag = 0x4C4B534E;  // the bytes "NSKL" in memory order

}  // namespace rgw::link
