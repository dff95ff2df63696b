// The table of the simulator's own modules that the host lays out at start: one factory per
// module ID. A new simulator module declares its factory here and adds its row in
// sim_modules.cpp (see sim_host.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace rgw::fs9 {

class SimHost;
class SimModule;

using SimModuleFactory = std::unique_ptr<SimModule> (*)(SimHost& host);

struct SimModuleRow {
  uint32_t module_id;
  SimModuleFactory make;
};

std::span<const SimModuleRow> SimModuleTable();

std::unique_ptr<SimModule> MakeHostServicesModule(SimHost& host);  // ID 1
std::unique_ptr<SimModule> MakeSimStateModule(SimHost& host);      // ID 2

}  // namespace rgw::fs9
