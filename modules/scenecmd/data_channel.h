// The data channel (link channel 1): NeskChor's server side of the requests with which the
// desktop tools attach, select a block, read and write blocks and SystemVars, and ask for the
// user aircraft's folder and title. The channel is opened through NeskCore's GetNetModule and
// NeskNET's channel registry, and closed again at deinit or when NeskNET goes away.
//
// Threads: NeskNET hands every message, TCP ones included, to the simulator's thread before
// it calls a channel handler, so the handler, the scenery commands and the refreshes all run
// on that one thread and share the block store, the attachment and the selection without a
// lock. The handler builds each reply from the state first and only then calls NeskNET.
#pragma once
#include <cstdint>

#include "link/channel_handler.h"

namespace chor {

struct ChorState;

// NeskNET as the channel reaches it: the three entries of its Linkage that it calls.
class NetPort {
 public:
  virtual ~NetPort() = default;
  virtual int32_t RegisterChannel(rgw::link::ChannelHandler handler, uint16_t channel,
                                  rgw::link::ChannelHandler* previous) = 0;
  virtual int32_t UnregisterChannel(uint16_t channel) = 0;
  virtual int32_t Send(int32_t destination, int32_t length, const void* message,
                       int32_t transport) = 0;
};

// The server state of the channel: one set for all clients.
struct DataChannelState {
  NetPort* net = nullptr;                             // 0 while the channel is not open
  rgw::link::ChannelHandler previous = nullptr;       // what our registration replaced
  int32_t holder = 0;                                 // source of the attached client, 0 none
  int32_t holderTransport = 0;
  int32_t selectedKey0 = 0;                           // key0 = key1 = 0: no selection
  int32_t selectedKey1 = 0;
  int32_t selectedInstance = 0;
};

// Sub-command 22: 0 when the channel is open (or was already), else -1 or NeskNET's result.
int32_t OpenRemoteChannel(ChorState& state);
// At deinit: stop answering and hand channel 1 back to NeskNET (while it is still there).
void CloseRemoteChannel(ChorState& state);

// One channel-1 message of a client, answered through state.channel.net. Source 0 means that
// NeskNET goes away; a source with length 0 and no message, that this source's link has ended
// (its attachment is released). Always 0.
int32_t HandleChannelMessage(ChorState& state, int32_t source, int32_t length,
                             const void* message, int32_t transport);

// The handler NeskChor registers: HandleChannelMessage on the state that opened the channel.
int32_t __stdcall RemoteChannelHandler(int32_t source, int32_t length, const void* message,
                                       int32_t transport);

}  // namespace chor
