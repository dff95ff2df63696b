// The flight of fs2004sim (see flight.h).
#include "fs2004/flight.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fs2004/geo_math.h"
#include "fs2004/sim_host.h"
#include "fs2004/user_aircraft_module.h"
#include "simcommon/text.h"

namespace rgw::fs9 {

using simcommon::Trimmed;
using simcommon::Upper;

bool ParsePlace(const std::string& text, PoseBlock& pose) {
  double v[4];
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    v[i] = std::strtod(p, &end);
    if (end == p || *end != (i < 3 ? ',' : '\0')) return false;
    p = end + (i < 3 ? 1 : 0);
  }
  if (v[0] < -90 || v[0] > 90 || v[1] < -180 || v[1] > 180) return false;
  pose = PoseBlock{};
  pose.position = geo::PositionFromDegrees(v[0], v[1], v[2]);
  pose.attitude.heading = geo::TurnFromRadians(v[3] * geo::kPi / 180);
  return true;
}

std::string AircraftTitle(const std::string& sim_folder, const std::string& aircraft_folder) {
  const bool absolute = aircraft_folder.size() > 1 && aircraft_folder[1] == ':';
  std::string base = absolute ? aircraft_folder : sim_folder + "\\" + aircraft_folder;
  std::ifstream in(base + "\\aircraft.cfg", std::ios::binary);
  bool inFirst = false;
  for (std::string line; std::getline(in, line);) {
    const std::string t = Trimmed(line);
    if (!t.empty() && t[0] == '[') {
      inFirst = Upper(t) == "[FLTSIM.0]";
      continue;
    }
    const size_t eq = t.find('=');
    if (inFirst && eq != std::string::npos && Upper(Trimmed(t.substr(0, eq))) == "TITLE")
      return Trimmed(t.substr(eq + 1));
  }
  const size_t cut = aircraft_folder.find_last_of("\\/");
  return cut == std::string::npos ? aircraft_folder : aircraft_folder.substr(cut + 1);
}

void FlyFlight(SimHost& host, const Flight& flight) {
  auto* aircraft = host.Module<UserAircraftModule>(kUserAircraftModule);
  if (!aircraft) {
    host.trace().Add("flight", "no user aircraft module");
    return;
  }
  if (!flight.aircraft_folder.empty()) {
    aircraft->SwitchUserAircraft(flight.aircraft_folder, flight.aircraft_title);
    host.trace().Add("flight", "user aircraft %s (%s)", flight.aircraft_folder.c_str(),
                     flight.aircraft_title.c_str());
  }
  if (flight.placed) {
    aircraft->MoveUserAircraft(flight.pose);
    host.trace().Add("flight", "placed at %.6f, %.6f, %.1f m, heading %.1f",
                     geo::LatitudeRadians(flight.pose.position.latitude) * 180 / geo::kPi,
                     geo::LongitudeRadians(flight.pose.position.longitude) * 180 / geo::kPi,
                     geo::AltitudeMetres(flight.pose.position.altitude),
                     geo::TurnRadians(flight.pose.attitude.heading) * 180 / geo::kPi);
  }
}

}  // namespace rgw::fs9
