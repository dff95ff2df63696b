// The flight fs2004sim flies when it is told so on its command line, as a user picks it in the
// simulator's flight set-up: the user aircraft (a folder of the simulator, whose aircraft.cfg
// gives the title of its first [fltsim.0] entry) and where it stands (latitude and longitude
// in degrees, altitude in metres, heading in degrees from north).
#pragma once

#include <string>

#include "fs2004/world_position.h"

namespace rgw::fs9 {

class SimHost;

struct Flight {
  std::string aircraft_folder;  // relative to the simulator folder unless absolute; empty: none
  std::string aircraft_title;
  bool placed = false;
  PoseBlock pose{};
};

// "LAT,LON,ALT,HDG" into the pose; false on anything else.
bool ParsePlace(const std::string& text, PoseBlock& pose);
// The title= of the first [fltsim.0] section of the folder's aircraft.cfg; the folder's last
// name when there is none.
std::string AircraftTitle(const std::string& sim_folder, const std::string& aircraft_folder);
// Loads the aircraft and puts it in place in a started host (each when the flight names it).
void FlyFlight(SimHost& host, const Flight& flight);

}  // namespace rgw::fs9
