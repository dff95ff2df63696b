// Fixture of the request layer's tests: the simulator-side double on this program's private
// desktop, reached by the window link or by TCP, and helpers for the bytes of the messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net_functions.h"
#include "private_desktop.h"
#include "sim_side_process.h"

namespace rgw::toolproto::test {

enum class Transport { Window, Tcp };

inline std::string TransportName(const testing::TestParamInfo<Transport>& info) {
  return info.param == Transport::Window ? "Window" : "Tcp";
}

// Bytes from a hex text; blanks are ignored.
inline Bytes Hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

inline int16_t Word(std::span<const uint8_t> data, size_t at) {
  int16_t v = 0;
  if (at + 2 <= data.size()) std::memcpy(&v, data.data() + at, 2);
  return v;
}

// The double with the test's words, and a layer whose link goes to it.
class LinkToDouble {
 public:
  LinkToDouble(Transport transport, std::vector<std::string> words, ToolProfile profile = RemoteToolProfile)
      : transport_(transport), sim_(WithTransport(transport, std::move(words)), transport == Transport::Tcp),
        net_(std::make_unique<NetFunctions>(profile)) {}
  LinkToDouble(Transport transport, std::vector<std::string> words, ToolProfile profile,
               std::span<uint8_t> rx, std::span<uint8_t> tx)
      : transport_(transport), sim_(WithTransport(transport, std::move(words)), transport == Transport::Tcp),
        net_(std::make_unique<NetFunctions>(profile, rx, tx)) {}

  bool Open() {
    return transport_ == Transport::Window ? net_->OpenLink("", "") : net_->OpenLink("127.0.0.1", sim_.PortText());
  }
  int16_t ExpectedState() const { return transport_ == Transport::Window ? WindowLink : TcpLink; }
  NetFunctions& net() { return *net_; }
  SimSideProcess& sim() { return sim_; }

 private:
  static std::vector<std::string> WithTransport(Transport t, std::vector<std::string> words) {
    if (t == Transport::Tcp) words.push_back("--no-window");
    return words;
  }

  Transport transport_;
  SimSideProcess sim_;
  std::unique_ptr<NetFunctions> net_;
};

class TransportTest : public testing::TestWithParam<Transport> {
 protected:
  void SetUp() override { ASSERT_TRUE(rgw::test::UsePrivateDesktop()); }
};

}  // namespace rgw::toolproto::test
