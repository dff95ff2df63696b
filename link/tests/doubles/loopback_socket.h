// The TCP end of the test doubles of the simulator's side: a listener on 127.0.0.1 (a free
// port unless one is asked for) and the reading of a client's stream into the link's framer.
#pragma once

#include <winsock2.h>

#include <cstdint>

#include "link/stream_framer.h"
#include "link/win_handles.h"

namespace rgw::link::test {

// Listens on *port of 127.0.0.1 (0: a free one) and gives back in *port the port taken, 0
// when none could be (then the socket is empty).
UniqueSocket ListenOnLoopback(uint16_t* port);

// True when s has something to read (or a connection to accept) within the seconds given.
bool ReadableWithin(SOCKET s, long seconds, long microseconds = 0);

// One recv into the framer's free space; false when the client closed or the read failed.
bool ReceiveInto(SOCKET s, StreamFramer& framer);

}  // namespace rgw::link::test
