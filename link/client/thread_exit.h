// The end of the receive thread: it signals that it has left the library's code and ends
// in the system's own code, so that the library may be unmapped as soon as the signal is seen.
#pragma once

#include <windows.h>

namespace rgw::link::client {

struct ThreadExit {
  void* setEvent = nullptr;    // kernel32's SetEvent itself, not the import stub in this module
  void* exitThread = nullptr;  // kernel32's ExitThread
  bool Resolve();
};

// Sets done and ends the calling thread without returning into this module.
[[noreturn]] void SignalAndExitThread(const ThreadExit& exit, HANDLE done);

}  // namespace rgw::link::client
