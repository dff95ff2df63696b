// The data channel as the double serves it: a small block store (SystemVars, DoorProfile and
// the scenery's ServiceSettings, ServiceCommand and RemoteMenu), the single attachment and the
// selection, and the replies to each request, shaped by the test's script. Both transports of
// the double call it; one lock keeps the store consistent between their threads.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "sim_script.h"

namespace rgw::toolproto::simside {

using Bytes = std::vector<uint8_t>;

struct SimBlock {
  uint16_t elementSize;
  uint16_t count;
  Bytes data;  // count x elementSize
};

class SimDataChannel {
 public:
  explicit SimDataChannel(const SimScript& script);

  // The messages to send back to source for one received channel-1 message (none for a
  // silent request or a kind that gets no reply).
  std::vector<Bytes> Handle(uintptr_t source, const uint8_t* message, size_t length);

 private:
  Bytes Answer(uintptr_t source, const uint8_t* m, size_t length);
  Bytes ReadReply(const uint8_t* area, size_t available, int32_t offset, uint32_t length);
  uint8_t* Element(int32_t key0, int32_t key1, int32_t index, size_t* size);
  void Shape(uint16_t kind, std::vector<Bytes>& replies);

  const SimScript& script_;
  std::mutex lock_;
  uint8_t systemVars_[82] = {};
  std::map<std::pair<int32_t, int32_t>, SimBlock> blocks_;
  uintptr_t holder_ = 0;
  int32_t selKey0_ = 0, selKey1_ = 0, selInstance_ = 0;
};

}  // namespace rgw::toolproto::simside
