// Connect, SendData and Disconnect as the library carries them out, and the teardown of the
// link that the window procedure, Disconnect and the library unload share.
#pragma once

#include <cstdint>

#include "link/notices.h"

namespace rgw::link::client {

// A window-link send that the server's window has not taken within this time fails (-1),
// and the link is reported closed.
constexpr unsigned WindowSendTimeoutMs = 5000;

int32_t ConnectLink(const char* address, int32_t port, ConnectCallback callback);
int32_t SendLinkData(int32_t length, const void* message);
int32_t DisconnectLink();

enum class TeardownFrom { CallerThread, Unload };
void Teardown(TeardownFrom from);

// The library is being unloaded by FreeLibrary: end the link without a bye.
void UnloadLibrary();

}  // namespace rgw::link::client
