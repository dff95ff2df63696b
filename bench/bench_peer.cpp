// bench_peer: the far end of the bare baselines of `./rgw bench`, a process of its own as the
// simulator is.
//   bench_peer copydata   a hidden window (class RgwBenchPeer) that answers every WM_COPYDATA
//                         with a WM_COPYDATA of the reply's size to the sender's window,
//                         inside the sender's SendMessage, as the core window answers
//   bench_peer tcp PORT   a loopback server for one client that answers every request of the
//                         request's size with a reply of the reply's size
// Both end when the client goes (the window on WM_CLOSE, the server when the client closes).
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "baseline_sizes.h"
#include "link/win_handles.h"

namespace {

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    static uint8_t reply[rgw::bench::kReplySize] = {};
    COPYDATASTRUCT data = {rgw::bench::kTag, sizeof reply, reply};
    SendMessageA(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                 reinterpret_cast<LPARAM>(&data));
    (void)lParam;
    return 1;
  }
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int CopyDataPeer() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PeerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = rgw::bench::kPeerClass;
  if (!RegisterClassA(&wc)) return 1;
  HWND window = CreateWindowExA(0, rgw::bench::kPeerClass, "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, wc.hInstance, nullptr);
  if (!window) return 1;
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  DestroyWindow(window);
  return 0;
}

bool ReceiveAll(SOCKET s, uint8_t* into, int count) {
  for (int got = 0; got < count;) {
    const int n = recv(s, reinterpret_cast<char*>(into) + got, count - got, 0);
    if (n <= 0) return false;
    got += n;
  }
  return true;
}

int TcpPeer(int port) {
  rgw::link::WsaSession wsa;
  rgw::link::UniqueSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(static_cast<u_short>(port));
  if (!listener || bind(listener.get(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      listen(listener.get(), 1) != 0)
    return 1;
  rgw::link::UniqueSocket client(accept(listener.get(), nullptr, nullptr));
  if (!client) return 1;
  uint8_t request[rgw::bench::kRequestSize];
  uint8_t reply[rgw::bench::kReplySize] = {};
  while (ReceiveAll(client.get(), request, sizeof request))
    if (send(client.get(), reinterpret_cast<const char*>(reply), sizeof reply, 0) != sizeof reply)
      break;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "copydata") == 0) return CopyDataPeer();
  if (argc == 3 && std::strcmp(argv[1], "tcp") == 0) return TcpPeer(std::atoi(argv[2]));
  std::fprintf(stderr, "usage: bench_peer copydata | tcp PORT\n");
  return 2;
}
