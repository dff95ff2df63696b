// A program that the shell tests open through NeskCore: it writes its current folder and its
// command line to the file named by RGW_SHELL_ECHO_OUT and sets the event named by
// RGW_SHELL_ECHO_EVENT, then ends.
#include <windows.h>

#include <cstdio>

int main() {
  char out[MAX_PATH] = {}, event[64] = {}, folder[MAX_PATH] = {};
  GetEnvironmentVariableA("RGW_SHELL_ECHO_OUT", out, sizeof out);
  GetEnvironmentVariableA("RGW_SHELL_ECHO_EVENT", event, sizeof event);
  GetCurrentDirectoryA(sizeof folder, folder);
  if (FILE* f = std::fopen(out, "wb")) {
    std::fprintf(f, "%s|%s", folder, GetCommandLineA());
    std::fclose(f);
  }
  if (HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, event)) {
    SetEvent(done);
    CloseHandle(done);
  }
  return 0;
}
