// Angle helpers. The normalisers work by remainder, so even a huge angle takes one step.
#include "common/angles.h"

#include <cmath>
#include <limits>

namespace rgw {

double DegToRad(double degrees) { return degrees * kPi / 180; }

double RadToDeg(double radians, bool normalise) {
  double degrees = radians * 180 / kPi;
  return normalise ? NormAngle180(degrees) : degrees;
}

double NormAngle360(double angle) {
  if (!std::isfinite(angle)) return std::numeric_limits<double>::quiet_NaN();
  double a = std::fmod(angle, 360.0);  // exact, in (-360, 360)
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;  // a tiny negative remainder rounds up to 360
  return a;
}

double NormAngle180(double angle) {
  double a = NormAngle360(angle);
  if (std::isnan(a)) return a;
  return a >= 180 ? a - 360 : a;
}

double ArcSin(double x) {
  if (std::isnan(x)) return x;
  const double rounded = std::nearbyint(x * 1e10);  // round half to even, 10 decimals
  if (rounded == 1e10) return 1.570796326794895;
  if (rounded == -1e10) return -1.570796326794895;
  if (x <= -1 || x >= 1) return std::numeric_limits<double>::quiet_NaN();
  return std::atan(x / std::sqrt(1 - x * x));
}

}  // namespace rgw
