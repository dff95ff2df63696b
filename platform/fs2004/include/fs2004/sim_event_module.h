// Module 3, the simulator's event module: +40 notifications, each recorded (trace kind
// "event") for tests to read.
#pragma once

#include <cstdint>
#include <vector>

#include "fs2004/environment_interface.h"
#include "fs2004/sim_host.h"

namespace rgw::fs9 {

class SimEventModule : public SimModule {
 public:
  explicit SimEventModule(SimHost& host);

  struct Event {
    uint32_t event, a, b;
    uint64_t tick;
  };
  const std::vector<Event>& events() const { return events_; }
  void Notify(uint32_t event, uint32_t a, uint32_t b);

 private:
  std::vector<Event> events_;
};

}  // namespace rgw::fs9
