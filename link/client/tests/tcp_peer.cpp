// The TCP peer of the client library's tests.
#include "tcp_peer.h"

#include "link/socket_send.h"

namespace rgw::link::test {
namespace {

constexpr long BoundSeconds = 20;  // only so that a broken build fails instead of hanging

bool Readable(SOCKET s) {
  fd_set r;
  FD_ZERO(&r);
  FD_SET(s, &r);
  timeval tv{BoundSeconds, 0};
  return select(0, &r, nullptr, nullptr, &tv) == 1;
}

// Listens on *port of 127.0.0.1 (0: a free one) and gives back the port taken.
UniqueSocket ListenOnLoopback(uint16_t* port) {
  UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(*port);
  *port = 0;
  int len = sizeof addr;
  BOOL exclusive = TRUE;
  if (s) setsockopt(s.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
  if (!s || bind(s.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(s.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0 || listen(s.get(), 4) != 0)
    return {};
  *port = ntohs(addr.sin_port);
  return s;
}

}  // namespace

TcpPeer::TcpPeer(uint16_t port) : port_(port) { listener_ = ListenOnLoopback(&port_); }

uint16_t TcpPeer::ClosedPort() {
  WsaSession wsa;
  uint16_t port = 0;
  ListenOnLoopback(&port);  // closed again at once
  return port;
}

bool TcpPeer::Accept() {
  if (!listener_ || !Readable(listener_.get())) return false;
  client_.reset(accept(listener_.get(), nullptr, nullptr));
  framer_.Reset();
  eof_ = false;
  return static_cast<bool>(client_);
}

std::optional<Bytes> TcpPeer::Read() {
  for (;;) {
    if (auto m = framer_.Next()) return Bytes(m->begin(), m->end());
    if (eof_ || !client_ || !Readable(client_.get())) return std::nullopt;
    auto room = framer_.FreeSpace();
    const int n = recv(client_.get(), reinterpret_cast<char*>(room.data()), static_cast<int>(room.size()), 0);
    if (n <= 0) {
      eof_ = true;
      return std::nullopt;
    }
    framer_.Commit(static_cast<size_t>(n));
  }
}

bool TcpPeer::ClientClosed() { return !Read().has_value() && eof_; }

bool TcpPeer::Write(const Bytes& bytes) {
  return client_ && link::SendWhole(client_.get(), bytes.data(), bytes.size());
}

}  // namespace rgw::link::test
