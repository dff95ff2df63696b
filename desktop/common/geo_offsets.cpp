// Flat-earth offsets with the metres-per-degree constants the product's scenery uses.
#include "common/geo_offsets.h"

#include <cmath>

#include "common/angles.h"
#include "common/numbers.h"

namespace rgw {
namespace {

// Turns metre offsets into degrees with one fixed factor for latitude and a latitude-dependent one
// for longitude. Both public functions move the point first, then round and format.
constexpr double kMetresPerDegreeLat = 111130.55555555556;
constexpr double kDegreesPerMetreLon = 8.983156581409856e-6;  // at the equator

struct Moved {
  double lat, lon;
};

// At heading 0, b changes only the latitude and a only the longitude.
Moved Move(double lat, double lon, double a, double b, double heading) {
  double f = -heading * kPi / 180;
  double lat2 = lat + (-a * std::sin(f) + b * std::cos(f)) / kMetresPerDegreeLat;
  // Needs lat2 first: at 60 degrees the cosine is 0.5, so a metre spans twice the longitude it
  // does at the equator.
  double lon2 = lon + (a * std::cos(f) + b * std::sin(f)) * kDegreesPerMetreLon /
                          std::cos(lat2 * kPi / 180);
  return {lat2, lon2};
}

// Rounds to 6 decimals, halves to the even neighbour.
double Round6(double v) { return std::nearbyint(v * 1e6) / 1e6; }

}  // namespace

std::string OffsetLatLon(double lat, double lon, double a, double b, double heading) {
  Moved m = Move(lat, lon, a, b, heading);
  return StrForm(Round6(m.lat)) + " " + StrForm(Round6(m.lon));
}

// The heading turns only the offset; the box sides stay along the meridians and parallels.
std::string OffsetBox(double lat, double lon, double a, double b, double d, double heading) {
  Moved m = Move(lat, lon, a, b, heading);
  double dLat = d / kMetresPerDegreeLat;
  double dLon = d * kDegreesPerMetreLon / std::cos(m.lat * kPi / 180);
  return StrForm(Round6(m.lat + dLat)) + " " + StrForm(Round6(m.lat - dLat)) + " " +
         StrForm(Round6(m.lon + dLon)) + " " + StrForm(Round6(m.lon - dLon));
}

}  // namespace rgw
