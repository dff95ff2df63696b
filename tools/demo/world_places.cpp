// Places of the stand-in's world.
#include "world_places.h"

#include <cmath>
#include <cstdio>

#include "fs2004/geo_math.h"

namespace rgw::demo {

std::string PlaceText(const fs9::WorldPosition& p) {
  const double lat = fs9::geo::LatitudeRadians(p.latitude) * 180 / fs9::geo::kPi;
  const double lon = fs9::geo::LongitudeRadians(p.longitude) * 180 / fs9::geo::kPi;
  char text[96];
  // The letter carries the sign, so the number is printed without it: a longitude of -7.25 degrees
  // gives "7.250000 W", and zero counts as N or E.
  std::snprintf(text, sizeof text, "%.6f %c, %.6f %c, %.1f m", std::fabs(lat), lat < 0 ? 'S' : 'N', std::fabs(lon),
                lon < 0 ? 'W' : 'E', fs9::geo::AltitudeMetres(p.altitude));
  return text;
}

std::string Metres(double metres) {
  char text[32];
  // -0.004 would print as "-0.00", so it becomes 0.0 first; -0.006 still prints "-0.01".
  std::snprintf(text, sizeof text, "%.2f", std::fabs(metres) < 0.005 ? 0.0 : metres);
  return text;
}

double HeadingDegrees(uint32_t angle) { return fs9::geo::TurnRadians(angle) * 180 / fs9::geo::kPi; }

Offset OffsetBetween(const fs9::WorldPosition& from, const fs9::WorldPosition& to) {
  const fs9::geo::Vector3 v = fs9::geo::VectorBetween(to, from);
  // The vector's z is north, its x east and its y up.
  return {v.z, v.x, v.y};
}

void InAircraftAxes(const Offset& o, double headingDegrees, double& right, double& ahead) {
  const double h = headingDegrees * fs9::geo::kPi / 180;
  // At heading 90, 10 m east gives ahead 10 and right 0, while 10 m north gives right -10, that
  // is, to the left.
  ahead = o.north * std::cos(h) + o.east * std::sin(h);
  right = -o.north * std::sin(h) + o.east * std::cos(h);
}

}  // namespace rgw::demo
