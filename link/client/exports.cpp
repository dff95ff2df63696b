// The library's exports Connect, SendData and Disconnect (undecorated __stdcall, named in
// NeskCli.def) and its DllMain.
#include <windows.h>

#include <cstdint>

#include "client_link.h"
#include "connection.h"

using rgw::link::ConnectCallback;

extern "C" {

int32_t __stdcall Connect(const char* address, int32_t port,
                                                ConnectCallback callback, int32_t /*unused*/) {
  return rgw::link::client::ConnectLink(address, port, callback);
}

int32_t __stdcall SendData(int32_t length, const void* message) {
  return rgw::link::client::SendLinkData(length, message);
}

int32_t __stdcall Disconnect() { return rgw::link::client::DisconnectLink(); }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    rgw::link::client::Link().instance = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // FreeLibrary. At process exit (reserved set) the other threads are gone already and
    // the system closes what is left.
    rgw::link::client::UnloadLibrary();
  }
  return TRUE;
}

}  // extern "C"
