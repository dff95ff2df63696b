// Whole-message send on a TCP socket.
#include "link/socket_send.h"

namespace rgw::link {

// Repeats partial sends until nothing is left, waiting with select when a non-blocking socket is
// full. The timeout bounds each wait, not the whole call: 1500 ms becomes 1 s and 500000 µs. False
// may leave part of the message sent.
bool SendWhole(SOCKET s, const void* data, size_t count, unsigned timeoutMs) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    const int n = send(s, p, static_cast<int>(count), 0);
    if (n > 0) {
      p += n;
      count -= static_cast<size_t>(n);
      continue;
    }
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
      fd_set writable;
      FD_ZERO(&writable);
      FD_SET(s, &writable);
      timeval tv{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
      if (select(0, nullptr, &writable, nullptr, &tv) != 1) return false;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace rgw::link
