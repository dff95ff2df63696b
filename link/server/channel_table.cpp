// Registration, lookup and removal of channel handlers.
#include "channel_table.h"

#include <algorithm>
#include <new>
#include <utility>

namespace nesknet {

// Holds at most one handler per channel. Registering a known channel swaps its handler in place,
// so it keeps its position, while a new channel goes to the end.
int32_t ChannelTable::Register(rgw::link::ChannelHandler handler, uint16_t channel,
                               rgw::link::ChannelHandler* previous) {
  for (ChannelEntry& e : entries_) {
    if (e.channel != channel) continue;
    if (previous) *previous = e.handler;
    e.handler = handler;
    return 0;
  }
  // Cleared before the table grows, so the caller also reads null after a -2.
  if (previous) *previous = nullptr;
  try {
    entries_.push_back({channel, handler});
  } catch (const std::bad_alloc&) {
    return -2;
  }
  return 0;
}

rgw::link::ChannelHandler ChannelTable::Find(uint16_t channel) const {
  for (const ChannelEntry& e : entries_)
    if (e.channel == channel) return e.handler;
  return nullptr;
}

int32_t ChannelTable::Unregister(uint16_t channel) {
  const size_t removed =
      std::erase_if(entries_, [&](const ChannelEntry& e) { return e.channel == channel; });
  return removed ? 0 : -3;
}

// The table is already empty when the caller walks the returned entries, so a Find made meanwhile
// returns null.
std::vector<ChannelEntry> ChannelTable::TakeAll() { return std::exchange(entries_, {}); }

}  // namespace nesknet
