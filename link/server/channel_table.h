// The table of channels that modules registered, each with its handler. Only the simulator's
// thread touches it.
#pragma once

#include <cstdint>
#include <vector>

#include "link/channel_handler.h"

namespace nesknet {

struct ChannelEntry {
  uint16_t channel;
  rgw::link::ChannelHandler handler;
};

class ChannelTable {
 public:
  // 0, and the handler it replaced (or 0) in previous; -2 when the table cannot grow.
  int32_t Register(rgw::link::ChannelHandler handler, uint16_t channel,
                   rgw::link::ChannelHandler* previous);
  rgw::link::ChannelHandler Find(uint16_t channel) const;
  int32_t Unregister(uint16_t channel);  // 0, or -3 when not registered
  // Takes every entry out, in registration order.
  std::vector<ChannelEntry> TakeAll();
  // A copy of the entries (a handler may register or unregister while they are called).
  std::vector<ChannelEntry> Entries() const { return entries_; }

 private:
  std::vector<ChannelEntry> entries_;
};

}  // namespace nesknet
