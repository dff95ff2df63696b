// Connecting a TCP socket with a bounded wait: a listener whose queue is full drops the
// attempts, and the host would try again for minutes.
#pragma once

#include <winsock2.h>

namespace rgw::link {

// Connects `s` to `addr` within timeoutMs and leaves it non-blocking; false when it failed or
// did not connect in time.
bool ConnectWithin(SOCKET s, const sockaddr_in& addr, unsigned timeoutMs);

}  // namespace rgw::link
