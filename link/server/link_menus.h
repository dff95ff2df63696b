// Link menus: interface windows that NeskNET opens for its clients. Requests (open, text,
// control, and the close after a bye) run on the simulator's deferred callback; a line chosen
// by the user goes back to the client as `LinkMenuSelect`.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nesknet {

// Queues a copy of a menu message of this client for the deferred callback; nothing happens
// when the copy cannot be made, or when too many of its (or all clients') requests wait.
void QueueMenuRequest(int32_t source, int32_t transport, const void* message, size_t length);
// Queues the closing of a menu whose client has gone.
void QueueMenuClose(void* menu);
// Unregisters every pending request (at shutdown); the closings among them are done now.
void CancelMenuRequests();

int32_t __stdcall NetMenuSelected(void* menu, int32_t event, uint32_t unused);

}  // namespace nesknet
