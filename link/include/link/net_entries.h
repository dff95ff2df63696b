// The entries of NeskNET's `Linkage` as the modules that drive it call them: entry k is the
// service word k behind the six-word head, 32-bit arguments and results, __stdcall.
#pragma once

#include <cstdint>

#include "link/channel_handler.h"

namespace rgw::link {

constexpr uint32_t NetEntrySend = 4;
constexpr uint32_t NetEntryRegisterChannel = 6;
constexpr uint32_t NetEntryFindChannel = 7;
constexpr uint32_t NetEntryUnregisterChannel = 8;

// (destination, length, message, transport) -> 0 sent, -1 failed.
using NetSendFn = int32_t(__stdcall*)(int32_t destination, int32_t length, const void* message,
                                      int32_t transport);
// (handler, channel id in the low half, previous handler out) -> 0, -2 when the table is full.
using NetRegisterChannelFn = int32_t(__stdcall*)(ChannelHandler handler, uint32_t channel,
                                                 ChannelHandler* previous);
// (channel id) -> 0, or -3 when the id is not registered.
using NetUnregisterChannelFn = int32_t(__stdcall*)(uint32_t channel);

}  // namespace rgw::link
