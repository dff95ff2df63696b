// The simulator's own modules, by ID, in the order the host makes them.
#include "fs2004/sim_modules.h"

#include "core/module_records.h"
#include "fs2004/sim_host.h"

namespace rgw::fs9 {

std::span<const SimModuleRow> SimModuleTable() {
  static const SimModuleRow kRows[] = {
      {kHostServicesModule, &MakeHostServicesModule},
      {kSimStateModule, &MakeSimStateModule},
  };
  return kRows;
}

}  // namespace rgw::fs9
