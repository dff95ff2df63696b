// Test support of the link server: a stand-in simulator with NeskCore in its Modules folder and
// NeskNET at "Neskora\bin\NeskNET.DLL", its network settings in NeskCore.CFG, a tick loop that
// runs until something has happened, and a raw TCP client on loopback that reads through the
// shared stream framer. The test thread is the simulator's thread.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_services.h"
#include "fs2004/sim_folder.h"
#include "fs2004/sim_host.h"
#include "link/stream_framer.h"
#include "link/win_handles.h"

namespace nettest {

using Bytes = std::vector<uint8_t>;

// A loopback port that was free a moment ago.
uint16_t FreePort();
// True when nothing listens on this loopback port and it can be bound.
bool PortIsFree(uint16_t port);

struct NetSimOptions {
  bool withNet = true;  // lay out NeskNET's file
  int start = 1;        // Net/Start; -1 leaves it out
  std::string address = "127.0.0.1";
  int port = 0;  // Net/Port: 0 takes a free port, -1 leaves it out
  bool log = false;  // Net/Log
};

class NetSim {
 public:
  explicit NetSim(const NetSimOptions& options = {});
  ~NetSim();
  bool Start();
  void Shutdown();
  rgw::fs9::SimHost& sim() { return *sim_; }
  rgw::fs9::SimFolder& folder() { return folder_; }
  uint16_t port() const { return port_; }
  const neskcore::CoreServiceTable& core() const;
  HWND CoreWindow() const;
  // NeskNET's entry n, through GetNetModule.
  template <class Fn>
  Fn NetEntry(uint32_t n) {
    const void* linkage = nullptr;
    if (core().GetNetModule(&linkage) != 0 || !linkage) return nullptr;
    return rgw::fs9::LinkageEntry<Fn>(static_cast<const rgw::fs9::Linkage*>(linkage),
                                      rgw::fs9::ServiceOffset(n));
  }
  // Runs ticks (and lets the other threads run) until done() holds or a generous bound of
  // ticks passed, so that a broken build fails instead of hanging. Returns done().
  bool TickUntil(const std::function<bool()>& done);
  void Ticks(int count);

 private:
  rgw::fs9::SimFolder folder_;
  std::unique_ptr<rgw::fs9::SimHost> sim_;
  uint16_t port_ = 0;
  char previousFolder_[MAX_PATH] = {};
};

// Connects a socket to the loopback port within `withinMs` (a listener whose queue is full
// drops the attempts, and the host would try again for minutes). The socket is left
// non-blocking. False when it did not connect in time.
bool ConnectToLoopback(SOCKET s, uint16_t port, DWORD withinMs = 5000);

// A TCP client of the server, on the test thread; it never blocks on a read.
class TcpClient {
 public:
  TcpClient();
  bool Connect(uint16_t port);
  bool Send(const Bytes& bytes);
  void Close() { socket_.reset(); }
  // Closes with a reset instead of an orderly close.
  void Reset();
  // Takes in what has arrived; closed() after the server closed the connection.
  void Poll();
  bool closed() const { return closed_; }
  std::vector<Bytes> messages;

 private:
  rgw::link::WsaSession wsa_;
  rgw::link::UniqueSocket socket_;
  rgw::link::StreamFramer framer_;
  bool closed_ = false;
};

// A hidden window of the calling thread; `handler` sees its messages first and returns true
// (with the result set) for those it handles.
class TestWindow {
 public:
  using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)>;
  explicit TestWindow(Handler handler);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  Handler handler_;
  HWND window_ = nullptr;
};

// Ticks until every client got at least `count` messages (or closed).
bool AwaitMessages(NetSim& net, const std::vector<TcpClient*>& clients, size_t count);

}  // namespace nettest
