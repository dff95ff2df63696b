// Places of the stand-in's world as the session prints and checks them: a position in degrees
// and metres, a heading in degrees, and the offset between two positions in metres (north,
// east, up), also in the axes of an aircraft (right, ahead), on the stand-in's own Earth model.
#pragma once

#include <cstdint>
#include <string>

#include "fs2004/world_position.h"

namespace rgw::demo {

struct Offset {
  double north = 0, east = 0, up = 0;  // metres
};

// "46.750000 N, 7.250000 E, 480.0 m"
std::string PlaceText(const fs9::WorldPosition& p);
double HeadingDegrees(uint32_t angle);
// Metres with two decimals, never "-0.00".
std::string Metres(double metres);
// From `from` to `to`.
Offset OffsetBetween(const fs9::WorldPosition& from, const fs9::WorldPosition& to);
// The offset seen from an aircraft heading `headingDegrees`: metres to its right and ahead.
void InAircraftAxes(const Offset& o, double headingDegrees, double& right, double& ahead);

}  // namespace rgw::demo
