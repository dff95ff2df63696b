// Module 0x1C, the facilities (see facility_module.h).
#include "fs2004/facility_module.h"

#include "fs2004/geo_math.h"
#include "fs2004/entry_support.h"
#include "fs2004/sim_modules.h"

namespace rgw::fs9 {
namespace {
using namespace facility;

// Turns the number of a sub-record (48, 52 or 56) into its place in present_ and subs_; -1 stands
// for any other number, which the callers must test before indexing.
int Index(uint32_t which) { return which == 48 ? 0 : which == 52 ? 1 : which == 56 ? 2 : -1; }

const EnvironmentRecord* RGW_FS9_ENTRY EnvironmentEntry(const WorldPosition* position,
                                                        uint32_t mask) {
  auto* self = CurrentModule<FacilityModule>(kFacilityModule);
  return self ? self->Query(position, mask) : nullptr;
}

}  // namespace

FacilityModule::FacilityModule(SimHost& host)
    : SimModule(host, kFacilityModule, kFacilitySize) {
  image().SetEntry(kEnvironment, &EnvironmentEntry);
}

void FacilityModule::SetPresent(uint32_t which, bool present) {
  if (int i = Index(which); i >= 0) present_[i] = present;
}

SubRecord* FacilityModule::sub(uint32_t which) {
  int i = Index(which);
  return i >= 0 ? &subs_[i] : nullptr;
}

// Answers with the module's one record, so the next query overwrites what an earlier caller still
// holds.
const EnvironmentRecord* FacilityModule::Query(const WorldPosition* position, uint32_t mask) {
  ++queries_;
  last_mask_ = mask;
  double metres = position ? geo::AltitudeMetres(position->altitude) : 0;
  // Refreshed on every query, even if the mask leaves this sub-record out. With a base of 1000 and
  // -0.1 per metre, 500 m gives 950; without a position the height is 0 and the base itself
  // results.
  Set<float>(56, kSub56AltitudeValue, static_cast<float>(base_ + per_metre_ * metres));
  // A sub-record is handed out only if the caller asked for it and it is set as present; otherwise
  // its pointer is null.
  record_.sub48 = (mask & kMaskSub48) && present_[0] ? &subs_[0] : nullptr;
  record_.sub52 = (mask & kMaskSub52) && present_[1] ? &subs_[1] : nullptr;
  record_.sub56 = (mask & kMaskSub56) && present_[2] ? &subs_[2] : nullptr;
  return &record_;
}

std::unique_ptr<SimModule> MakeFacilityModule(SimHost& host) {
  return std::make_unique<FacilityModule>(host);
}

}  // namespace rgw::fs9
