// The server's routing of received messages (drop before a hello, channel handlers, the
// channel-0 kinds) and `NetSend` on both transports. Runs on the simulator's thread only.
// A reply can make a local client send to us again inside the send, so no record pointer is
// held across a send: the source and transport are copied first.
#include "dispatch.h"

#include <winsock2.h>
#include <windows.h>

#include <cstring>

#include "link/channel0.h"
#include "link/link_header.h"
#include "link/link_tag.h"
#include "link/message_layouts.h"
#include "link_menus.h"
#include "net_imports.h"
#include "net_log.h"
#include "net_state.h"
#include "tcp_server.h"

namespace nesknet {
namespace {

using namespace rgw::link;

// A local client that does not take a reply within this time is given up on for that reply.
constexpr UINT kLocalReplyTimeoutMs = 2000;

// NetDispatch takes in a message, checks its head and its sender, then passes it to the handler
// registered for its channel or, on channel 0, to the functions here. These work on the client
// records and the floating window in the shared NetState and answer through NetSend. Menu requests
// and menu closes are only queued.
uint32_t WordAt(const void* message, size_t offset) {
  uint32_t word;
  memcpy(&word, static_cast<const uint8_t*>(message) + offset, sizeof word);
  return word;
}

int32_t Hello(int32_t source, int32_t transport, const void* message) {
  LinkClient* client = State().clients.FindOrAdd(source, transport);
  if (!client) return 0;
  const uint32_t mask = WordAt(message, offsetof(LinkHello, mask));
  // Bits add up over repeated hellos: 0x1 and then 0x4 leave 0x5, while the second welcome returns
  // just 0x4. The record is updated before the reply, since the send may let another hello in that
  // moves it.
  client->mask |= mask;
  Reply(source, transport, LinkWelcome{{LinkWelcome::Kind, LinkChannel}, mask});
  return 0;
}

int32_t Bye(LinkClient* client) {
  NetState& s = State();
  if (s.floatingWindow) {
    if (IsWindow(s.floatingWindow)) DestroyWindow(s.floatingWindow);
    s.floatingWindow = nullptr;
  }
  // The menu must be read before the record goes. After Remove, client no longer points to this
  // client's record.
  if (client->menu) QueueMenuClose(client->menu);
  s.clients.Remove(client->source, static_cast<int32_t>(client->transport));
  return 0;
}

int32_t WindowOpen(int32_t source, int32_t transport, const void* message) {
  NetState& s = State();
  // There is one floating window for the whole server. While it exists, a further request gets the
  // same handle and its style is not used.
  if (!s.floatingWindow || !IsWindow(s.floatingWindow))
    s.floatingWindow = imports::CreateFloatingWindow(WordAt(message, offsetof(LinkWindowOpen, style)));
  Reply(source, transport,
        LinkWindowReply{{LinkWindowReply::Kind, LinkChannel},
                        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s.floatingWindow))});
  return 0;
}

// client is null only for a first hello, because NetDispatch turns away other messages without a
// record. The cases that use client rely on that.
int32_t LinkChannelMessage(LinkClient* client, int32_t source, int32_t length,
                           const void* message, int32_t transport) {
  switch (KindOf(ReadHeaderWord(message))) {
    case LinkHello::Kind:
      return Hello(source, transport, message);
    case LinkUnsubscribe::Kind:
      // Clears just the named bits: 0x7 without 0x2 leaves 0x5. The record stays even when no bit
      // is left.
      client->mask &= ~WordAt(message, offsetof(LinkUnsubscribe, mask));
      return 0;
    case LinkBye::Kind:
      return Bye(client);
    case LinkInfo::Kind:
      Reply(source, transport,
            LinkInfoReply{{LinkInfoReply::Kind, LinkChannel}, LinkVersion,
                          imports::GetSimVersion(),
                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(imports::SimMainWindow()))});
      return 0;
    case LinkWindowOpen::Kind:
      return WindowOpen(source, transport, message);
    case LinkMenuOpen::Kind:
    case LinkMenuText::Kind:
    case LinkMenuControl::Kind:
      // The 0 returned here says only that the request was handed to the queue, not that the menu
      // was opened or changed.
      QueueMenuRequest(source, transport, message, static_cast<size_t>(length));
      return 0;
    default:
      return -1;
  }
}

}  // namespace

int32_t __stdcall NetDispatch(int32_t source, int32_t length, const void* message,
                              int32_t transport) {
  if (!message || length < 0) return -1;
  LogMessage(kReceived, source, static_cast<size_t>(length), message, transport);
  if (static_cast<size_t>(length) < sizeof(LinkHeader)) return -1;
  const uint32_t word = ReadHeaderWord(message);
  LinkClient* client = State().clients.Find(source, transport);
  if (!client && word != HeaderWord(LinkChannel, LinkHello::Kind)) return -4;
  const uint16_t channel = ChannelOf(word);
  if (channel != LinkChannel) {
    // A channel's handler reads only what the message holds (fields beyond it count as 0).
    ChannelHandler handler = State().channels.Find(channel);
    return handler ? handler(source, length, message, transport) : -3;
  }
  if (!HasFixedHead(message, static_cast<size_t>(length))) return -1;
  return LinkChannelMessage(client, source, length, message, transport);
}

int32_t __stdcall NetSend(int32_t destination, int32_t length, const void* message,
                          int32_t transport) {
  if (!message || length < 0) return -1;
  LogMessage(kSent, destination, static_cast<size_t>(length), message, transport);
  if (transport == TransportWindow) {
    // (A window that is gone fails the send.)
    HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(destination));
    COPYDATASTRUCT data{LinkTag, static_cast<DWORD>(length), const_cast<void*>(message)};
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeoutA(
        window, WM_COPYDATA, reinterpret_cast<WPARAM>(State().coreWindow),
        reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG, kLocalReplyTimeoutMs,
        &result);
    return sent ? 0 : -1;
  }
  return SendToTcpClient(static_cast<SOCKET>(destination), message, static_cast<size_t>(length));
}

void TcpClientClosed(int32_t socket) {
  NetState& s = State();
  if (LinkClient* client = s.clients.Find(socket, TransportTcp)) {
    if (client->menu) QueueMenuClose(client->menu);
    s.clients.Remove(socket, TransportTcp);
  }
  // Whatever a channel keeps for this source (the data channel's attachment) goes with it,
  // with or without a bye before; the handlers answer nothing.
  for (const ChannelEntry& e : s.channels.Entries())
    if (e.handler) e.handler(socket, 0, nullptr, TransportTcp);
}

}  // namespace nesknet
