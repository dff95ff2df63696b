// The TCP peer of the client library's tests.
#include "tcp_peer.h"

#include "link/socket_send.h"
#include "loopback_socket.h"

namespace rgw::link::test {

constexpr long BoundSeconds = 20;  // only so that a broken build fails instead of hanging

TcpPeer::TcpPeer(uint16_t port) : port_(port) { listener_ = ListenOnLoopback(&port_); }

uint16_t TcpPeer::ClosedPort() {
  WsaSession wsa;
  uint16_t port = 0;
  ListenOnLoopback(&port);  // closed again at once
  return port;
}

bool TcpPeer::Accept() {
  if (!listener_ || !ReadableWithin(listener_.get(), BoundSeconds)) return false;
  client_.reset(accept(listener_.get(), nullptr, nullptr));
  framer_.Reset();
  eof_ = false;
  return static_cast<bool>(client_);
}

std::optional<Bytes> TcpPeer::Read() {
  for (;;) {
    if (auto m = framer_.Next()) return Bytes(m->begin(), m->end());
    if (eof_ || !client_ || !ReadableWithin(client_.get(), BoundSeconds)) return std::nullopt;
    if (!ReceiveInto(client_.get(), framer_)) {
      eof_ = true;
      return std::nullopt;
    }
  }
}

bool TcpPeer::ClientClosed() { return !Read().has_value() && eof_; }

bool TcpPeer::Write(const Bytes& bytes) {
  return client_ && link::SendWhole(client_.get(), bytes.data(), bytes.size());
}

}  // namespace rgw::link::test
