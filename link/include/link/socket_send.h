// Sending one whole link message on a TCP socket, also on a non-blocking one (event-select
// mode): the send loops until every byte is out, waiting for room when the socket has none.
#pragma once

#include <winsock2.h>

#include <cstddef>

namespace rgw::link {

// True when all count bytes went out; false on a socket error or when no room came within
// timeoutMs.
bool SendWhole(SOCKET s, const void* data, size_t count, unsigned timeoutMs = 5000);

}  // namespace rgw::link
