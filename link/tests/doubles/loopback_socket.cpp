// The loopback listener and the framed reading of the test doubles.
#include "loopback_socket.h"

namespace rgw::link::test {

// Opens a loopback listener and feeds a client's bytes to a framer. Callers can wait with
// ReadableWithin, then call ReceiveInto and take messages from the framer.
UniqueSocket ListenOnLoopback(uint16_t* port) {
  UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(*port);
  *port = 0;
  int len = sizeof addr;
  BOOL exclusive = TRUE;
  // Has to precede bind to take effect; it keeps other sockets from sharing the port.
  if (s) setsockopt(s.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
  if (!s || bind(s.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(s.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0 || listen(s.get(), 4) != 0)
    return {};
  *port = ntohs(addr.sin_port);
  return s;
}

bool ReadableWithin(SOCKET s, long seconds, long microseconds) {
  fd_set r;
  FD_ZERO(&r);
  FD_SET(s, &r);
  timeval tv{seconds, microseconds};
  // Windows ignores select's first argument. A timeout gives 0 and an error -1, both false here.
  return select(0, &r, nullptr, nullptr, &tv) == 1;
}

bool ReceiveInto(SOCKET s, StreamFramer& framer) {
  auto room = framer.FreeSpace();
  const int n = recv(s, reinterpret_cast<char*>(room.data()), static_cast<int>(room.size()), 0);
  // On a non-blocking socket, having no data yet also gives false.
  if (n <= 0) return false;
  framer.Commit(static_cast<size_t>(n));
  return true;
}

}  // namespace rgw::link::test
