// NeskNET's TCP server: a listening socket and up to nine client connections, served by a
// thread of their own. The thread only reads: it cuts each connection's byte stream into
// messages with the shared stream framer and hands them, and the close of a connection, to
// the simulator's thread through a small queue and a message-only window. So the client table,
// the channel table, the channel handlers and every reply run on the simulator's thread, as
// for local clients, and no lock is held outside the queue itself.
//
// A closed connection's socket is closed only by the simulator's thread, after every message
// before it has been dispatched: its number cannot be reused by a new client while a reply to
// the old one may still go out.
#pragma once

#include <cstdint>

namespace nesknet {

constexpr int kMaxTcpClients = 9;

// 0 started (or already running), -1 failed with nothing left behind. An empty or missing
// address means 127.0.0.1.
int32_t StartTcpServer(const char* address, int32_t port);
// Stops the thread and closes every socket; messages not yet dispatched are dropped.
void StopTcpServer();
bool TcpServerRunning();

}  // namespace nesknet
