// The link's life: connecting by the window link or TCP, sending with the handshake and mask
// rules, disconnecting, and tearing down.
#include "connection.h"

#include <winsock2.h>
#include <windows.h>

#include <cstring>

#include "client_link.h"
#include "hidden_window.h"
#include "link/channel0.h"
#include "link/link_header.h"
#include "link/link_tag.h"
#include "link/socket_send.h"
#include "tcp_receiver.h"

namespace rgw::link::client {
namespace {

constexpr char CoreWindowClass[] = "NeskCoreFSClass";
constexpr char CoreWindowTitle[] = "NeskCoreFS";

int32_t SendRaw(const void* message, size_t length) {
  ClientLink& link = Link();
  switch (link.mode.load()) {
    case ModeWindow: {
      if (link.coreWindow == nullptr) return -3;
      // Bounded: a simulator that does not take the message (frozen, hung or gone) fails the
      // send instead of holding the caller.
      COPYDATASTRUCT cds{LinkTag, static_cast<DWORD>(length), const_cast<void*>(message)};
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutA(link.coreWindow, WM_COPYDATA,
                               reinterpret_cast<WPARAM>(link.hiddenWindow),
                               reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL | SMTO_ABORTIFHUNG,
                               WindowSendTimeoutMs, &result))
        return -1;
      return 0;
    }
    case ModeTcp:
      // The server skips a message over the limit, so it is not sent at all.
      if (length > MaxMessageLength) return -1;
      return SendWhole(link.socket.get(), message, length) ? 0 : -1;
    default:
      return -3;
  }
}

int32_t SendHello() {
  const LinkHello hello{{LinkHello::Kind, LinkChannel}, 0};
  return SendLinkData(sizeof hello, &hello);
}

int32_t RepeatConnected(ConnectCallback callback) {
  ClientLink& link = Link();
  if (callback != nullptr) link.callback = callback;
  const int32_t mode = link.mode.load();
  if (link.handshaken.load()) Notify(0, mode == ModeWindow ? ConnectedLocal : ConnectedTcp, 0, nullptr);
  return mode;
}

}  // namespace

void Teardown(TeardownFrom from) {
  ClientLink& link = Link();
  link.heldMask = 0;
  if (link.mode.load() == ModeTcp) CloseTcp(from == TeardownFrom::Unload);
  link.coreWindow = nullptr;
  link.handshaken = false;
  link.mode = ModeNone;
  ++link.generation;
  DestroyHiddenWindow();
}

int32_t ConnectLink(const char* address, int32_t port, ConnectCallback callback) {
  ClientLink& link = Link();
  // A link that is up stays up: the caller gets its mode back, and its connect notice again
  // when the handshake is done.
  if (link.mode.load() != ModeNone) return RepeatConnected(callback);
  if (port < 0 || port > 65535) return 0;
  if (!CreateHiddenWindow()) return 0;

  if (HWND core = FindWindowA(CoreWindowClass, CoreWindowTitle)) {
    link.callback = callback;
    link.coreWindow = core;
    link.mode = ModeWindow;
    SendHello();  // the server answers inside this send
    if (link.handshaken.load()) return ModeWindow;
    // No welcome came: that window does not serve the link. Try TCP when an address is given.
    link.coreWindow = nullptr;
    link.mode = ModeNone;
  }
  if (address != nullptr && address[0] != '\0') {
    link.callback = callback;
    link.mode = ModeTcp;  // before the thread starts, so that a quick welcome finds it
    if (OpenTcp(address, port == 0 ? DefaultPort : static_cast<uint16_t>(port))) {
      if (SendHello() == 0) return ModeTcp;
      Teardown(TeardownFrom::CallerThread);
      link.callback = nullptr;
      return 0;
    }
    link.mode = ModeNone;
  }
  link.callback = nullptr;
  DestroyHiddenWindow();
  return 0;
}

int32_t SendLinkData(int32_t length, const void* message) {
  ClientLink& link = Link();
  if (message == nullptr || length < static_cast<int32_t>(sizeof(LinkHeader))) return -1;
  const auto* bytes = static_cast<const uint8_t*>(message);
  const uint32_t word = ReadHeaderWord(bytes);
  const bool hello = word == HeaderWord(LinkChannel, LinkHello::Kind);
  const bool unsubscribe = word == HeaderWord(LinkChannel, LinkUnsubscribe::Kind);
  if (!link.handshaken.load() && !hello) return -3;
  const uint32_t mask = length >= 8 ? ReadHeaderWord(bytes + 4) : 0;
  const uint32_t held = link.heldMask.load();
  if (hello && mask != 0 && (mask & ~held) == 0) return 0;
  if (unsubscribe && mask != 0 && (mask & held) == 0) return 0;
  const int32_t result = SendRaw(message, static_cast<size_t>(length));
  // Bits given up are no longer held, so that a later hello asks for them again.
  if (result == 0 && unsubscribe) link.heldMask.fetch_and(~mask);
  // A window link whose server did not take a message is over; the caller hears it once.
  if (result == -1 && link.mode.load() == ModeWindow && link.handshaken.load()) {
    Teardown(TeardownFrom::CallerThread);
    NotifyClosed();
  }
  return result;
}

int32_t DisconnectLink() {
  ClientLink& link = Link();
  if (link.mode.load() == ModeNone) {
    link.callback = nullptr;
    return 0;
  }
  if (link.handshaken.load()) {
    const LinkBye bye{{LinkBye::Kind, LinkChannel}};
    SendRaw(&bye, sizeof bye);
  }
  link.callback = nullptr;
  if (OnReceiveThread()) {
    // The receive thread cannot wait for itself: the window's thread tears down.
    PostMessageA(link.hiddenWindow, WM_LINK_CLOSED, link.generation.load(), 0);
    return 0;
  }
  if (link.mode.load() != ModeNone) Teardown(TeardownFrom::CallerThread);
  return 0;
}

void UnloadLibrary() {
  if (Link().mode.load() != ModeNone) Teardown(TeardownFrom::Unload);
}

}  // namespace rgw::link::client
