// NeskNET's TCP server: a listening socket and up to nine client connections, served by a
// thread of their own. The thread accepts, reads and writes: it cuts each connection's byte
// stream into messages with the shared stream framer and hands them, and the end of a
// connection, to the simulator's thread (tcp_handoff.h). So the client table, the channel
// table, the channel handlers and every reply run on the simulator's thread, as for local
// clients; the replies go out through the connection's output queue, which the thread writes
// as the socket takes them. Nothing a peer does can make the simulator's thread wait.
//
// The thread also ends connections: a peer's close or reset, a connection that has not said
// hello within kHelloWithinMs, one that the simulator's thread dropped. Every network event
// of every socket is handled in the round it is reported.
#pragma once

#include <winsock2.h>

#include <cstddef>
#include <cstdint>

#include "tcp_connection.h"

namespace nesknet {

// A connection that has not sent a hello within this time is closed.
constexpr uint32_t kHelloWithinMs = 10000;

// 0 started (or already running), -1 failed with nothing left behind. An empty or missing
// address means 127.0.0.1.
int32_t StartTcpServer(const char* address, int32_t port);
// Stops the thread and closes every socket; messages not yet dispatched are dropped, replies
// not yet written go out as far as the sockets take them at once.
void StopTcpServer();
bool TcpServerRunning();

// On the simulator's thread: one reply to a TCP client (NetSend); 0, or -1 (no such
// connection, it failed, or it was dropped because its replies were not taken).
int32_t SendToTcpClient(SOCKET destination, const void* message, size_t length);

}  // namespace nesknet
