// Bounded connect on a TCP socket.
#include "link/socket_connect.h"

namespace rgw::link {

// Connects within a time limit by making the socket non-blocking, starting the connect and waiting
// in select for its outcome; it never switches the socket back.
bool ConnectWithin(SOCKET s, const sockaddr_in& addr, unsigned timeoutMs) {
  u_long nonBlocking = 1;
  if (s == INVALID_SOCKET || ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return false;
  if (connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return true;
  if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  timeval tv{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
  // Winsock reports a failed connect through the except set, hence the second set; a result of 0
  // means the time ran out.
  if (select(0, nullptr, &writable, &failed, &tv) != 1 || !FD_ISSET(s, &writable)) return false;
  int error = 0;
  int len = sizeof error;
  return getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len) == 0 &&
         error == 0;
}

}  // namespace rgw::link
