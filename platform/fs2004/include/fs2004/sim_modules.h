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
std::unique_ptr<SimModule> MakeSimEventModule(SimHost& host);      // ID 3
std::unique_ptr<SimModule> MakeCommandStreamModule(SimHost& host); // ID 6
std::unique_ptr<SimModule> MakeTextWindowModule(SimHost& host);    // ID 0x0A
std::unique_ptr<SimModule> MakeSceneryModule(SimHost& host);       // ID 0x0E
std::unique_ptr<SimModule> MakeModule0F(SimHost& host);            // ID 0x0F
std::unique_ptr<SimModule> MakeGeoMathModule(SimHost& host);       // ID 0x14
std::unique_ptr<SimModule> MakeAircraftListModule(SimHost& host);  // ID 0x17
std::unique_ptr<SimModule> MakeUserAircraftModule(SimHost& host);  // ID 0x19
std::unique_ptr<SimModule> MakeFacilityModule(SimHost& host);      // ID 0x1C

}  // namespace rgw::fs9
