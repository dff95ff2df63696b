// The data channel's server side: opening and closing channel 1 with NeskNET, and the
// requests of the desktop tools. Every field of a request is read only where the received
// message holds it (what lies beyond counts as 0), and every read or write stays inside one
// block element or SystemVars, whatever offsets, lengths and indexes a client sends.
#include "data_channel.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "block_store.h"
#include "chor_state.h"
#include "door_profile.h"
#include "subcommand_entries.h"
#include "link/data_channel.h"

namespace chor {
namespace {

namespace link = rgw::link;

// The state whose channel is open; the registered handler reaches the module through it.
ChorState* g_channelState = nullptr;

// A received message; fields past its end read as 0, also the missing half of a field that
// the message cuts (the tools' DataRead carries a 16-bit index where the layout has 32 bits).
class Request {
 public:
  Request(const void* message, int32_t length)
      : bytes_(static_cast<const uint8_t*>(message)), length_(length > 0 ? length : 0) {}
  template <typename T>
  T At(int32_t offset) const {
    T value{};
    if (offset < length_) {
      const size_t have = std::min<size_t>(sizeof value, size_t(length_ - offset));
      std::memcpy(&value, bytes_ + offset, have);
    }
    return value;
  }
  uint16_t Kind() const { return At<uint16_t>(0); }
  // The data bytes from `offset` on, and how many the message carries.
  const uint8_t* Data(int32_t offset) const { return bytes_ + offset; }
  int32_t Carried(int32_t offset) const { return length_ > offset ? length_ - offset : 0; }

 private:
  const uint8_t* bytes_;
  int32_t length_;
};

// One element of a block, or SystemVars.
struct Area {
  uint8_t* data = nullptr;
  int32_t size = 0;
};

bool BlockElementArea(ChorState& state, int32_t key0, int32_t key1, int32_t index, Area* area) {
  DataBlock* block = state.blocks.Find(key0, key1);
  if (!block || index < 0 || index >= block->elementCount) return false;
  area->data = block->data() + uint32_t(index) * block->elementSize;
  area->size = block->elementSize;
  return true;
}

class Replier {
 public:
  Replier(ChorState& state, int32_t source, int32_t transport)
      : net_(state.channel.net), source_(source), transport_(transport) {}

  void Send(const void* message, size_t length) {
    if (net_) net_->Send(source_, int32_t(length), message, transport_);
  }
  void Status(int32_t status) {
    const link::DataStatus reply{{link::DataStatus::Kind, link::DataChannel}, status};
    Send(&reply, sizeof reply);
  }
  // DataReply with up to `length` bytes of the area from `offset` on; -3 when the offset
  // lies outside the area.
  void Data(const Area& area, int32_t offset, uint32_t length) {
    if (offset < 0 || offset >= area.size) return Status(link::DataNotFound);
    const uint32_t n = std::min({length, link::MaxDataReply, uint32_t(area.size - offset)});
    uint8_t reply[sizeof(link::DataReply) + link::MaxDataReply];
    const link::DataReply head{{link::DataReply::Kind, link::DataChannel}, n};
    std::memcpy(reply, &head, sizeof head);
    std::memcpy(reply + sizeof head, area.data + offset, n);
    Send(reply, sizeof head + n);
  }

 private:
  NetPort* net_;
  int32_t source_;
  int32_t transport_;
};

// Copies the request's data into the area: 0, or -1 when the offset lies at or past the
// element's end and nothing can be written.
int32_t WriteArea(const Area& area, const Request& request, int32_t dataAt) {
  const int32_t offset = request.At<uint16_t>(4);
  if (offset >= area.size) return link::DataRefused;
  const int32_t n = std::min({int32_t(request.At<uint16_t>(6)), request.Carried(dataAt),
                              area.size - offset});
  if (n > 0) std::memcpy(area.data + offset, request.Data(dataAt), size_t(n));
  return link::DataDone;
}

bool HoldsAttachment(const ChorState& state, int32_t source) {
  return source != 0 && state.channel.holder == source;
}

// A holder on the window link whose window is gone can never detach: its attachment is free
// again. (A TCP holder's end is told by NeskNET when its connection ends.)
bool HolderIsGone(const ChorState& state) {
  return state.channel.holderTransport == link::TransportWindow &&
         !IsWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(state.channel.holder)));
}

bool HasSelection(const ChorState& state) {
  return state.channel.selectedKey0 != 0 || state.channel.selectedKey1 != 0;
}

void ClearSelection(ChorState& state) {
  state.channel.selectedKey0 = 0;
  state.channel.selectedKey1 = 0;
  state.channel.selectedInstance = 0;
}

// The element that a *Selected request addresses: 0, -1 without attachment or selection,
// -3 when the element is missing.
int32_t SelectedArea(ChorState& state, int32_t source, int32_t index, Area* area) {
  if (!HoldsAttachment(state, source) || !HasSelection(state)) return link::DataRefused;
  const int32_t element = state.channel.selectedInstance ? index : 0;
  if (!BlockElementArea(state, state.channel.selectedKey0, state.channel.selectedKey1, element,
                        area))
    return link::DataNotFound;
  return link::DataDone;
}

void ForgetNet(ChorState& state) {
  state.channel.net = nullptr;
  state.channel.previous = nullptr;
  if (g_channelState == &state) g_channelState = nullptr;
}

}  // namespace

int32_t HandleChannelMessage(ChorState& state, int32_t source, int32_t length,
                             const void* message, int32_t transport) {
  if (source == 0) {
    ForgetNet(state);
    return 0;
  }
  if (length == 0 && !message) {
    // This source's link has ended (its TCP connection closed): it can never detach, so its
    // attachment and selection are free again, as for a window-link holder that is gone.
    if (state.channel.holder == source && state.channel.holderTransport == transport) {
      state.channel.holder = 0;
      state.channel.holderTransport = 0;
      ClearSelection(state);
    }
    return 0;
  }
  if (!message || length < 4 || !state.channel.net) return 0;
  const Request request(message, length);
  Replier reply(state, source, transport);
  DataChannelState& channel = state.channel;

  switch (request.Kind()) {
    case link::DataAttach::Kind:
      if (channel.holder != 0 && HolderIsGone(state)) channel.holder = 0;
      if (channel.holder != 0) return reply.Status(link::DataRefused), 0;
      channel.holder = source;
      channel.holderTransport = transport;
      ClearSelection(state);
      reply.Status(link::DataDone);
      break;

    case link::PVS::Kind: {
      if (!HoldsAttachment(state, source)) return reply.Status(link::DataRefused), 0;
      const int32_t key0 = request.At<int32_t>(8), key1 = request.At<int32_t>(12);
      if (!state.blocks.FindBlockElement(key0, key1, 0)) return reply.Status(link::DataNotFound), 0;
      channel.selectedKey0 = key0;
      channel.selectedKey1 = key1;
      channel.selectedInstance = request.At<int32_t>(4);
      reply.Status(link::DataDone);
      break;
    }

    case link::DataRead::Kind: {
      Area area;
      const int32_t space = request.At<int32_t>(4);
      const int32_t key0 = request.At<int32_t>(16), key1 = request.At<int32_t>(20);
      bool found = false;
      if (space == link::SpaceSystemVars) {
        area = {reinterpret_cast<uint8_t*>(&state.vars), int32_t(sizeof state.vars)};
        found = true;
      } else if (space == link::SpaceBlockElement0) {
        found = BlockElementArea(state, key0, key1, 0, &area);
      } else if (space == link::SpaceBlockElementByIndex) {
        found = BlockElementArea(state, key0, key1, request.At<int32_t>(24), &area);
      }
      if (!found) return reply.Status(link::DataNotFound), 0;
      reply.Data(area, request.At<int32_t>(8), request.At<uint32_t>(12));
      break;
    }

    case link::DataReadSelected::Kind: {
      Area area;
      const int32_t status = SelectedArea(state, source, request.At<int32_t>(12), &area);
      if (status != link::DataDone) return reply.Status(status), 0;
      reply.Data(area, request.At<int32_t>(4), request.At<uint32_t>(8));
      break;
    }

    case link::DataWrite::Kind: {
      Area area;
      if (!BlockElementArea(state, request.At<int32_t>(8), request.At<int32_t>(12),
                            request.At<int32_t>(16), &area))
        return reply.Status(link::DataNotFound), 0;
      reply.Status(WriteArea(area, request, int32_t(sizeof(link::DataWrite))));
      break;
    }

    case link::DataWriteSelected::Kind: {
      Area area;
      const int32_t status = SelectedArea(state, source, request.At<int32_t>(8), &area);
      if (status != link::DataDone) return reply.Status(status), 0;
      reply.Status(WriteArea(area, request, int32_t(sizeof(link::DataWriteSelected))));
      break;
    }

    case link::DataDetach::Kind:
      if (!HoldsAttachment(state, source)) return reply.Status(link::DataRefused), 0;
      channel.holder = 0;
      channel.holderTransport = 0;
      ClearSelection(state);
      reply.Status(link::DataDone);
      break;

    case link::DataGetText::Kind: {
      const int32_t which = request.At<int32_t>(4);
      char text[link::MaxTextReply + 1] = {};
      if (GetUserAircraftText(state, which, text, sizeof text) != 0)
        return reply.Status(link::DataRefused), 0;
      const uint32_t m = uint32_t(std::strlen(text));
      uint8_t bytes[sizeof(link::DataTextReply) + sizeof text];
      const link::DataTextReply head{{link::DataTextReply::Kind, link::DataChannel},
                                     uint32_t(which), m + 1};
      std::memcpy(bytes, &head, sizeof head);
      std::memcpy(bytes + sizeof head, text, m + 1);
      reply.Send(bytes, sizeof head + m + 1);
      break;
    }

    default:   // replies sent to us, and unknown kinds: no answer
      break;
  }
  return 0;
}

int32_t __stdcall RemoteChannelHandler(int32_t source, int32_t length, const void* message,
                                       int32_t transport) {
  try {
    if (g_channelState) HandleChannelMessage(*g_channelState, source, length, message, transport);
  } catch (...) {
  }
  return 0;
}

int32_t OpenRemoteChannel(ChorState& state) {
  if (state.channel.net) return 0;
  NetPort* net = state.sim ? state.sim->NetModule() : nullptr;
  if (!net) return -1;
  // Known before the registration: NeskNET may hand a message to the handler at once.
  state.channel.net = net;
  g_channelState = &state;
  link::ChannelHandler previous = nullptr;
  const int32_t result = net->RegisterChannel(&RemoteChannelHandler, link::DataChannel, &previous);
  if (result != 0) {
    ForgetNet(state);
    return result;
  }
  // A registration made over our own handler (a second module state) keeps nothing to restore.
  state.channel.previous = previous == &RemoteChannelHandler ? nullptr : previous;
  return 0;
}

void CloseRemoteChannel(ChorState& state) {
  NetPort* net = state.channel.net;
  const link::ChannelHandler previous = state.channel.previous;
  ForgetNet(state);
  state.channel.holder = 0;
  ClearSelection(state);
  if (!net) return;
  if (previous) {
    link::ChannelHandler replaced = nullptr;
    net->RegisterChannel(previous, link::DataChannel, &replaced);
  } else {
    net->UnregisterChannel(link::DataChannel);
  }
}

bool RunOpenRemoteChannel(ChorState& state) {
  OpenRemoteChannel(state);
  return true;
}

}  // namespace chor
