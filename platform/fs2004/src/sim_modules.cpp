// The simulator's own modules, by ID, in the order the host makes them.
#include "fs2004/sim_modules.h"

#include "fs2004/module_records.h"
#include "fs2004/sim_host.h"

namespace rgw::fs9 {

std::span<const SimModuleRow> SimModuleTable() {
  static const SimModuleRow kRows[] = {
      {kHostServicesModule, &MakeHostServicesModule},
      {kSimStateModule, &MakeSimStateModule},
      {kSimEventModule, &MakeSimEventModule},
      {kCommandStreamModule, &MakeCommandStreamModule},
      {kTextWindowModule, &MakeTextWindowModule},
      {kGeoMathModule, &MakeGeoMathModule},
      // The user aircraft's per-frame entry runs before the scenery of a tick.
      {kUserAircraftModule, &MakeUserAircraftModule},
      {kAircraftListModule, &MakeAircraftListModule},
      {kSceneryModule, &MakeSceneryModule},
      {kModule0F, &MakeModule0F},
      {kFacilityModule, &MakeFacilityModule},
  };
  return kRows;
}

}  // namespace rgw::fs9
