// Helper program of the utility tests.
//   probe wait READY QUIT: sets the event READY, then runs until the event QUIT is set, so that
//                          a test sees it in the process list for as long as it wants.
//   probe os:              exits with the OS code that GetOSVersion gives in this process.
//   probe (no arguments):  when RGW_PROBE_CWD_FILE names a file, writes the current folder
//                          into it (how a test sees the folder a program was started in).
#include <windows.h>

#include <cstring>
#include <string>

#include "common/os_version.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    char target[MAX_PATH] = {}, cwd[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("RGW_PROBE_CWD_FILE", target, MAX_PATH)) return 103;
    DWORD n = GetCurrentDirectoryA(MAX_PATH, cwd);
    std::string temp = std::string(target) + ".part";
    HANDLE f = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 104;
    DWORD written = 0;
    WriteFile(f, cwd, n, &written, nullptr);
    CloseHandle(f);
    return MoveFileA(temp.c_str(), target) ? 0 : 105;  // the file appears whole or not at all
  }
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
