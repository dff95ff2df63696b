// Helper program of the utility tests.
//   probe wait READY QUIT: sets the event READY, then runs until the event QUIT is set, so that
//                          a test sees it in the process list for as long as it wants.
//   probe os:              exits with the OS code that GetOSVersion gives in this process.
#include <windows.h>

#include <cstring>

#include "common/os_version.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "os") == 0) return rgw::GetOSVersion();
  if (argc < 4 || std::strcmp(argv[1], "wait") != 0) return 100;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
  HANDLE quit = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
  if (ready == nullptr || quit == nullptr) return 101;
  SetEvent(ready);
  DWORD r = WaitForSingleObject(quit, 120000);
  CloseHandle(ready);
  CloseHandle(quit);
  return r == WAIT_OBJECT_0 ? 0 : 102;
}
