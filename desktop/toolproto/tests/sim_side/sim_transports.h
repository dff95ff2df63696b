// The double's two ends of the link: the core window (the link's shared core window double,
// class NeskCoreFSClass, title NeskCoreFS) that answers tagged WM_COPYDATA inside the send,
// and a TCP server on the shared loopback listener with one stream framer per client. Both
// answer a hello with the shared welcome, log every message received and hand channel-1
// messages to the data channel.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "core_window_double.h"
#include "link/win_handles.h"
#include "sim_data_channel.h"

namespace rgw::toolproto::simside {

// One hex line per received message: "<transport> <bytes>".
class MessageLog {
 public:
  explicit MessageLog(const std::string& path);
  ~MessageLog();
  void Add(int transport, const uint8_t* message, size_t length);

 private:
  std::mutex lock_;
  FILE* file_ = nullptr;
};

class CoreWindow {
 public:
  CoreWindow(SimDataChannel& channel, MessageLog& log, unsigned lateMs);
  bool ok() const { return window_.ok(); }

 private:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT& cds);
  void SendLater();

  SimDataChannel& channel_;
  MessageLog& log_;
  unsigned lateMs_;
  std::vector<std::pair<HWND, std::vector<Bytes>>> later_;
  link::test::CoreWindowDouble window_;  // last: made once the rest is ready, gone first
};

class TcpServer {
 public:
  TcpServer(SimDataChannel& channel, MessageLog& log, unsigned lateMs);
  ~TcpServer();
  // Listens on 127.0.0.1 at a free port; 0 on failure.
  uint16_t Start();

 private:
  void Run();

  SimDataChannel& channel_;
  MessageLog& log_;
  unsigned lateMs_;
  link::UniqueSocket listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace rgw::toolproto::simside
