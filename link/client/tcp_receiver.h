// The TCP side of the client library: connecting to the server, the receive thread that
// frames the stream and reports what arrives, and closing it all again.
#pragma once

#include <cstdint>

namespace rgw::link::client {

// A connect that gets no answer gives up after this long.
constexpr unsigned ConnectTimeoutMs = 3000;

// Connects to address:port and starts the receive thread; false leaves nothing behind.
bool OpenTcp(const char* address, uint16_t port);
// Stops the receive thread and closes the socket. When unloading, the wait is for the
// thread's last signal only, and the socket library is left started.
void CloseTcp(bool unloading);
bool OnReceiveThread();

}  // namespace rgw::link::client
