// The server's side of the link's handshake, as the test doubles answer it on either
// transport: a hello (channel 0, kind 1) is answered by a welcome that echoes its mask.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rgw::link::test {

// True for a message whose header names the hello (a mask after it is not required).
bool IsHello(std::span<const uint8_t> message);
// True for a message whose header names the bye.
bool IsBye(std::span<const uint8_t> message);
// The welcome for a hello: its mask echoed, 0 when the hello carried none.
std::vector<uint8_t> WelcomeFor(std::span<const uint8_t> hello);

}  // namespace rgw::link::test
