// The hello and the welcome of the test doubles.
#include "link_handshake.h"

#include "link/channel0.h"
#include "link/link_header.h"

namespace rgw::link::test {

// Recognises hello and bye by the 4-byte header word alone and builds the welcome from the
// struct's own bytes.
bool IsHello(std::span<const uint8_t> message) {
  return message.size() >= 4 && ReadHeaderWord(message.data()) == HeaderWord(LinkChannel, LinkHello::Kind);
}

bool IsBye(std::span<const uint8_t> message) {
  return message.size() >= 4 && ReadHeaderWord(message.data()) == HeaderWord(LinkChannel, LinkBye::Kind);
}

std::vector<uint8_t> WelcomeFor(std::span<const uint8_t> hello) {
  // The mask occupies bytes 4 to 7, so a hello of 4 to 7 bytes is answered with mask 0.
  const LinkWelcome w{{LinkWelcome::Kind, LinkChannel}, hello.size() >= 8 ? ReadHeaderWord(hello.data() + 4) : 0};
  const auto* p = reinterpret_cast<const uint8_t*>(&w);
  return std::vector<uint8_t>(p, p + sizeof w);
}

}  // namespace rgw::link::test
