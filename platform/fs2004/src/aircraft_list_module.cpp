// Module 0x17, the aircraft list: +68 gives the info object of the user aircraft (module 0x19
// keeps the aircraft; see user_aircraft_module.h), whose entry 18 answers its folder and title.
#include "fs2004/entry_support.h"
#include "fs2004/sim_modules.h"
#include "fs2004/user_aircraft_module.h"

namespace rgw::fs9 {
namespace {

aircraft::AircraftInfo* RGW_FS9_ENTRY AircraftEntry() {
  auto* user = CurrentModule<UserAircraftModule>(kUserAircraftModule);
  return user ? user->user_info() : nullptr;
}

class AircraftListModule : public SimModule {
 public:
  explicit AircraftListModule(SimHost& host)
      : SimModule(host, kAircraftListModule, aircraftlist::kAircraftListSize) {
    image().SetEntry(aircraftlist::kAircraft, &AircraftEntry);
  }
};

}  // namespace

std::unique_ptr<SimModule> MakeAircraftListModule(SimHost& host) {
  return std::make_unique<AircraftListModule>(host);
}

}  // namespace rgw::fs9
