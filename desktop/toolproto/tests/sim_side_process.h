// Starting the simulator-side double for one test: on this test program's private desktop
// (so that only this program finds its core window), with the test's script words, a message
// log in a temporary folder and, for TCP, the free port it chose.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace rgw::toolproto::test {

using Bytes = std::vector<uint8_t>;

struct Received {
  int transport;
  Bytes bytes;
};

class SimSideProcess {
 public:
  // tcp: also serve TCP (add "--no-window" to the words for TCP alone).
  explicit SimSideProcess(std::vector<std::string> words = {}, bool tcp = false);
  ~SimSideProcess();
  SimSideProcess(const SimSideProcess&) = delete;
  SimSideProcess& operator=(const SimSideProcess&) = delete;

  bool ok() const { return ok_; }
  std::string PortText() const { return std::to_string(port_); }
  // Every message the double received, in order.
  std::vector<Received> Log() const;
  // The channel-1 messages of the log.
  std::vector<Bytes> DataRequests() const;

 private:
  rgw::test::TempFolder folder_;
  HANDLE ready_ = nullptr;
  HANDLE stop_ = nullptr;
  PROCESS_INFORMATION process_{};
  uint16_t port_ = 0;
  bool ok_ = false;
};

}  // namespace rgw::toolproto::test
