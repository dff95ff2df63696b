// A small stand-in of the server's end of a TCP link for the client library's tests: it
// listens on a free loopback port (the shared loopback listener), accepts one client, reads
// its messages through the shared framer and writes whatever bytes a test gives it.
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "link/stream_framer.h"
#include "link/win_handles.h"

namespace rgw::link::test {

using Bytes = std::vector<uint8_t>;

class TcpPeer {
 public:
  // Listens on a free loopback port, or on the one given; port() is 0 when that was taken.
  explicit TcpPeer(uint16_t port = 0);
  uint16_t port() const { return port_; }
  bool Accept();
  // The next message from the client; nothing when the client closed (or after a long bound).
  std::optional<Bytes> Read();
  // True when the client has closed its end and nothing more came.
  bool ClientClosed();
  bool Write(const Bytes& bytes);
  void Close() { client_.reset(); }

  // A loopback port on which nothing listens.
  static uint16_t ClosedPort();

 private:
  WsaSession wsa_;
  UniqueSocket listener_;
  UniqueSocket client_;
  uint16_t port_ = 0;
  StreamFramer framer_;
  bool eof_ = false;
};

}  // namespace rgw::link::test
