// Module 0x1C, the facilities: +28 answers the environment record at a position with the
// sub-records the query's mask asks for and the test has set. Sub-record 56's real at byte 8
// follows the altitude of the queried position (base + lapse x metres). Queries are counted,
// not traced (the scenery refreshes them often).
#pragma once

#include <cstdint>
#include <cstring>

#include "fs2004/environment_interface.h"
#include "fs2004/sim_host.h"

namespace rgw::fs9 {

class FacilityModule : public SimModule {
 public:
  explicit FacilityModule(SimHost& host);

  // Which sub-records exist (48, 52 or 56), and their bytes.
  void SetPresent(uint32_t sub, bool present);
  facility::SubRecord* sub(uint32_t which);
  template <class T>
  void Set(uint32_t which, uint32_t offset, T value) {
    if (facility::SubRecord* s = sub(which); s && offset + sizeof value <= sizeof s->bytes)
      std::memcpy(s->bytes + offset, &value, sizeof value);
  }
  // Sub-record 56's altitude-dependent real.
  void SetAltitudeValue(float base, float per_metre) {
    base_ = base;
    per_metre_ = per_metre;
  }

  const facility::EnvironmentRecord* Query(const WorldPosition* position, uint32_t mask);
  uint32_t queries() const { return queries_; }
  uint32_t last_mask() const { return last_mask_; }

 private:
  facility::EnvironmentRecord record_{};
  facility::SubRecord subs_[3]{};
  bool present_[3] = {true, true, true};
  float base_ = 15.0f;         // at sea level
  float per_metre_ = -0.0065f;
  uint32_t queries_ = 0;
  uint32_t last_mask_ = 0;
};

}  // namespace rgw::fs9
