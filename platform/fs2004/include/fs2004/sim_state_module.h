// Module 2, the simulation-state block: 16 MiB + 4 bytes of zeroed memory whose start is the
// module's `Linkage`, so that every byte offset our modules read (sim_interface.h, namespace
// simstate) is simply a field of it. Tests set the fields; the tick pump writes the tick
// counter and the frame-time word.
#pragma once

#include <cstdint>

#include "fs2004/sim_host.h"

namespace rgw::fs9 {

class SimStateModule : public SimModule {
 public:
  explicit SimStateModule(SimHost& host);

  template <class T>
  T& Field(uint32_t offset) {
    return image().Field<T>(static_cast<int32_t>(offset));
  }
  uint8_t* block() { return image().At(0); }

  void SetPaused(bool paused) { Field<uint16_t>(simstate::kPause) = paused ? 1 : 0; }
  bool paused() { return Field<uint16_t>(simstate::kPause) != 0; }
  // Simulation rate as a multiple of real time (1.0 = kRateOne in the rate word).
  void SetRate(double rate);
  // The 36-byte pose block of the user aircraft: position 32.32 fixed point, angles as turns.
  void SetUserPosition(int64_t latitude, int64_t longitude, int64_t altitude);
  void SetUserAttitude(int32_t pitch, int32_t bank, uint32_t heading);
  void SetEyePosition(int64_t latitude, int64_t longitude, int64_t altitude);
  void SetGroundElevation(int32_t elevation_x256) {
    Field<int32_t>(simstate::kGroundElevation) = elevation_x256;
  }
  // The view record the block points to (its view number word at +0x20).
  void SetViewNumber(uint16_t view);
  uint8_t* view_record() { return view_record_; }

 private:
  alignas(8) uint8_t view_record_[256] = {};
};

}  // namespace rgw::fs9
