// The data-channel requests exactly as the desktop tools send them: every request on channel
// 1, DataRead in the tools' 26-byte form with a 16-bit space and index, PVS with instance flag
// 0, and the 20-byte DataWrite head that precedes the data in the send buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/data_channel.h"
#include "link/link_header.h"

namespace rgw::toolproto {

template <typename Request>
constexpr link::LinkHeader DataHeader() {
  return {Request::Kind, link::DataChannel};
}

#pragma pack(push, 1)
struct ToolDataRead {
  link::LinkHeader header;
  int16_t space;
  uint16_t zero;  // always 0
  int32_t offset;
  int32_t length;
  int32_t key0;
  int32_t key1;
  int16_t index;
};
#pragma pack(pop)
static_assert(offsetof(ToolDataRead, space) == 4);
static_assert(offsetof(ToolDataRead, zero) == 6);
static_assert(offsetof(ToolDataRead, offset) == 8);
static_assert(offsetof(ToolDataRead, length) == 12);
static_assert(offsetof(ToolDataRead, key0) == 16);
static_assert(offsetof(ToolDataRead, key1) == 20);
static_assert(offsetof(ToolDataRead, index) == 24);
static_assert(sizeof(ToolDataRead) == link::DataReadToolLength);

inline link::DataAttach MakeAttach() { return {DataHeader<link::DataAttach>()}; }
inline link::DataDetach MakeDetach() { return {DataHeader<link::DataDetach>()}; }
inline link::PVS MakePVS(int32_t key0, int32_t key1) {
  return {DataHeader<link::PVS>(), 0, key0, key1};
}
inline ToolDataRead MakeRead(int16_t space, int32_t offset, int32_t length, int32_t key0,
                             int32_t key1, int16_t index) {
  return {{link::DataRead::Kind, link::DataChannel}, space, 0, offset, length, key0, key1, index};
}
inline link::DataReadSelected MakeReadSelected(int32_t offset, int32_t length, int32_t index) {
  return {DataHeader<link::DataReadSelected>(), offset, static_cast<uint32_t>(length), index};
}
inline link::DataWrite MakeWriteHead(uint16_t offset, uint16_t count, int32_t key0, int32_t key1,
                                     int32_t index) {
  return {DataHeader<link::DataWrite>(), offset, count, key0, key1, index};
}
inline link::DataGetText MakeGetText(int32_t which) { return {DataHeader<link::DataGetText>(), which}; }

}  // namespace rgw::toolproto
