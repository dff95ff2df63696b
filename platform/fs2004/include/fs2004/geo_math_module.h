// Module 0x14, the geodesy (entries in geo_math_interface.h, math in geo_math.h): what tests
// set on it.
#pragma once

#include <cstdint>

#include "fs2004/geo_math.h"
#include "fs2004/sim_host.h"

namespace rgw::fs9 {

class GeoMathModule : public SimModule {
 public:
  explicit GeoMathModule(SimHost& host);

  uint32_t user_object_number() const { return user_object_number_; }
  void SetUserObjectNumber(uint32_t value) { user_object_number_ = value; }
  geo::RandomSource& random() { return random_; }

 private:
  uint32_t user_object_number_ = 0;
  geo::RandomSource random_;
};

}  // namespace rgw::fs9
