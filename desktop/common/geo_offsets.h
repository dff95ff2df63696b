// Geographic offsets: a position moved by offsets along and across a heading, as the texts of
// the scenery tools ("lat lon" and a box of four values).
#pragma once

#include <string>

namespace rgw {

// lat2 and lon2 of the position moved by a (across) and b (along) metres at the heading
// (degrees), each rounded to 6 decimals in the file form, joined by a blank.
std::string OffsetLatLon(double lat, double lon, double a, double b, double heading);

// The box of half width d metres around the moved position: lat2 + dLat, lat2 - dLat,
// lon2 + dLon, lon2 - dLon, each rounded to 6 decimals in the file form, blank-separated.
std::string OffsetBox(double lat, double lon, double a, double b, double d, double heading);

}  // namespace rgw
