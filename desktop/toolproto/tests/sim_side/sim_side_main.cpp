// The simulator-side double of the desktop tools' tests: a process that offers the core
// window and, when asked, the TCP server, and serves the data channel by the test's script
// until the test sets its stop event.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "link/win_handles.h"
#include "sim_data_channel.h"
#include "sim_script.h"
#include "sim_transports.h"

using namespace rgw::toolproto::simside;

int main(int argc, char** argv) {
  SimScript script;
  if (!ParseScript(std::vector<std::string>(argv + 1, argv + argc), script)) {
    std::fprintf(stderr, "sim side: bad command line\n");
    return 2;
  }
  rgw::link::WsaSession wsa;
  rgw::link::UniqueHandle stop(OpenEventA(SYNCHRONIZE, FALSE, script.stopEvent.c_str()));
  rgw::link::UniqueHandle ready(OpenEventA(EVENT_MODIFY_STATE, FALSE, script.readyEvent.c_str()));
  if (!wsa.ok() || !stop || !ready) return 3;

  MessageLog log(script.logPath);
  SimDataChannel channel(script);
  std::unique_ptr<CoreWindow> window;
  if (script.window) {
    window = std::make_unique<CoreWindow>(channel, log, script.lateMs);
    if (!window->ok()) return 4;
  }
  TcpServer tcp(channel, log, script.lateMs);
  if (!script.portFile.empty()) {
    const uint16_t port = tcp.Start();
    FILE* f = std::fopen(script.portFile.c_str(), "wb");
    if (port == 0 || !f) return 5;
    std::fprintf(f, "%u", port);
    std::fclose(f);
  }
  SetEvent(ready.get());
  HANDLE h = stop.get();
  for (;;) {
    const DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) break;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  return 0;
}
