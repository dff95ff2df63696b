// Library state and the handling of received messages that both transports share.
#include "client_link.h"

#include "link/channel0.h"
#include "link/link_header.h"
#include "link/message_layouts.h"

namespace rgw::link::client {

ClientLink& Link() {
  // Never destroyed: at process exit no destructor may close sockets or stop the socket
  // library from inside DllMain. Every handle is released by the teardown instead.
  static ClientLink& link = *new ClientLink;
  return link;
}

void Notify(int32_t channel, int32_t kind, int32_t payloadLength, const void* payload) {
  if (ConnectCallback cb = Link().callback.load()) cb(channel, kind, payloadLength, payload);
}

void NotifyClosed() { Notify(0, LinkClosedKind, 0, nullptr); }

Received HandleReceived(const uint8_t* message, size_t length, int32_t connectedKind) {
  if (!HasFixedHead(message, length)) return Received::Dropped;
  ClientLink& link = Link();
  const uint32_t word = ReadHeaderWord(message);
  if (word == HeaderWord(LinkChannel, LinkBye::Kind)) return Received::Bye;
  const uint16_t channel = ChannelOf(word);
  const uint16_t kind = KindOf(word);
  if (word == HeaderWord(LinkChannel, LinkWelcome::Kind)) {
    link.heldMask.fetch_or(ReadHeaderWord(message + 4));
    if (!link.handshaken.exchange(true)) {
      Notify(0, connectedKind, 0, nullptr);
      return Received::Delivered;
    }
  } else if (CollidesWithNotice(channel, kind)) {
    return Received::Dropped;
  }
  Notify(channel, kind, static_cast<int32_t>(length - sizeof(LinkHeader)), message + sizeof(LinkHeader));
  return Received::Delivered;
}

}  // namespace rgw::link::client
