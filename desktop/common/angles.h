// Angle conversions and normalisation, and the arc sine of the pitch computation. Pi is the
// constant 3.14159265358979 throughout, as the stored values were computed with it.
#pragma once

namespace rgw {

constexpr double kPi = 3.14159265358979;

double DegToRad(double degrees);
// Degrees; when normalise is true the result is brought into -180 <= a < 180.
double RadToDeg(double radians, bool normalise);

// -180 <= a < 180 and 0 <= a < 360. An infinite or NaN angle has no direction and gives NaN.
double NormAngle180(double angle);
double NormAngle360(double angle);

// The arc sine in radians: x that rounds to 1 (or -1) at 10 decimals gives exactly
// 1.570796326794895 (-1.570796326794895). Outside -1..1 there is no arc sine: the result is
// NaN, which callers test with std::isnan.
double ArcSin(double x);

}  // namespace rgw
