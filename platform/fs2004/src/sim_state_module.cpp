// Module 2, the simulation-state block (see sim_state_module.h).
#include "fs2004/sim_state_module.h"

#include <cmath>

#include "fs2004/sim_modules.h"

namespace rgw::fs9 {

SimStateModule::SimStateModule(SimHost& host)
    : SimModule(host, kSimStateModule, simstate::kBlockSize + 12) {
  SetRate(1.0);
  // The block holds the record's address as a 32-bit word. The record is storage of this object,
  // so the address is good only while the module lives and stays in place.
  Field<uint32_t>(simstate::kViewRecord) = reinterpret_cast<uint32_t>(view_record_);
  SetViewNumber(1);
}

// Scales by kRateOne, rounds to nearest and clamps to 16 bits. A negative rate stores 0 and one
// too large stores 0xFFFF, where a plain cast would not give a usable value.
void SimStateModule::SetRate(double rate) {
  double word = std::round(rate * simstate::kRateOne);
  Field<uint16_t>(simstate::kRate) =
      static_cast<uint16_t>(word < 0 ? 0 : (word > 0xFFFF ? 0xFFFF : word));
}

// The scenery module reads these three fields on its tick to find the ground under the user.
void SimStateModule::SetUserPosition(int64_t latitude, int64_t longitude, int64_t altitude) {
  Field<int64_t>(simstate::kUserLatitude) = latitude;
  Field<int64_t>(simstate::kUserLongitude) = longitude;
  Field<int64_t>(simstate::kUserAltitude) = altitude;
}

void SimStateModule::SetUserAttitude(int32_t pitch, int32_t bank, uint32_t heading) {
  Field<int32_t>(simstate::kUserPitch) = pitch;
  Field<int32_t>(simstate::kUserBank) = bank;
  Field<uint32_t>(simstate::kUserHeading) = heading;
}

void SimStateModule::SetEyePosition(int64_t latitude, int64_t longitude, int64_t altitude) {
  Field<int64_t>(simstate::kEyeLatitude) = latitude;
  Field<int64_t>(simstate::kEyeLongitude) = longitude;
  Field<int64_t>(simstate::kEyeAltitude) = altitude;
}

// The number is held both in the view record and in the block. Change it through here so the two
// agree.
void SimStateModule::SetViewNumber(uint16_t view) {
  *reinterpret_cast<uint16_t*>(view_record_ + simstate::kViewRecordViewNumber) = view;
  Field<uint16_t>(simstate::kViewNumber) = view;
}

std::unique_ptr<SimModule> MakeSimStateModule(SimHost& host) {
  return std::make_unique<SimStateModule>(host);
}

}  // namespace rgw::fs9
