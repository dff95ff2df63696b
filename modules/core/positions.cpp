// Position arithmetic on world positions (32.32 fixed point): offsets by distance and
// heading from a base or from the user aircraft, distance and bearing between two positions,
// and the latitude factor that turns distances into longitude units.
#include "positions.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/offset_position.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

constexpr int32_t kLatitudeFactors[19] = {107, 107, 109, 111, 114, 119, 124, 131, 140, 151,
                                          165, 183, 207, 241, 291, 369, 508, 827, 2257};

// Simulation-state fields of the user aircraft.
constexpr size_t kGroundElevation = 0x20;  // 32-bit, units x 256
constexpr size_t kUserLatitude = 0x560;
constexpr size_t kUserLongitude = 0x568;
constexpr size_t kUserAltitude = 0x570;
constexpr size_t kUserHeading = 0x582;  // 16-bit, 65536 = one turn

template <class T>
T StateField(size_t offset) {
  T value{};
  if (const uint8_t* block = sim::StateBlock()) std::memcpy(&value, block + offset, sizeof value);
  return value;
}

// The simulator's geodesy and ground elevation for the shared offset arithmetic.
struct Fs2004Geodesy {
  void SineCosine(uint32_t heading, int16_t* sine, int16_t* cosine) {
    sim::SineCosine(heading, sine, cosine);
  }
  int64_t EastToLongitude(int64_t east, const WorldPosition& at) {
    return sim::EastToLongitude(east, &at);
  }
  int64_t GroundAltitude(int32_t altitude, const WorldPosition&) {
    return (static_cast<int64_t>(StateField<int32_t>(kGroundElevation)) * 256 + altitude) << 16;
  }
};

}  // namespace

int32_t LatitudeFactor(int32_t latitude) {
  const uint32_t magnitude = latitude < 0 ? 0u - static_cast<uint32_t>(latitude)
                                          : static_cast<uint32_t>(latitude);
  uint32_t index = magnitude >> 19;
  if (index > 18) index = 18;
  return kLatitudeFactors[index];
}

int32_t __stdcall ScaleByLatitude(int32_t x, int32_t latitude) {
  return static_cast<int32_t>(static_cast<int64_t>(x) * LatitudeFactor(latitude));
}

int32_t __stdcall UnscaleByLatitude(int32_t x, int32_t latitude) {
  return x / LatitudeFactor(latitude);
}

int32_t __stdcall OffsetPosition(int32_t distance, uint32_t heading, int32_t altitude,
                                 const WorldPosition* base, WorldPosition* out, uint32_t flags) {
  if (!base || !out) return 0;
  Fs2004Geodesy geodesy;
  rgw::coreui::OffsetFromBase(geodesy, distance, heading, altitude, *base, out, flags);
  return 0;
}

int32_t __stdcall OffsetFromUser(int32_t distance, uint32_t heading, int32_t altitude,
                                 WorldPosition* out, uint32_t flags) {
  if (!out) return 0;
  const WorldPosition user = {StateField<int64_t>(kUserLatitude),
                              StateField<int64_t>(kUserLongitude),
                              StateField<int64_t>(kUserAltitude)};
  Fs2004Geodesy geodesy;
  rgw::coreui::OffsetFromAircraft(geodesy, distance, heading, altitude, user,
                                  StateField<uint16_t>(kUserHeading), out, flags);
  return 0;
}

int32_t BearingToTurnAngle(double radians) {
  // +pi gives 2^31, which a 32-bit signed truncation cannot hold: truncate in 64 bits and
  // wrap to the 32-bit turn angle (2^31 and -2^31 are the same direction).
  const double turns = radians * (2147483648.0 / std::numbers::pi);
  if (!std::isfinite(turns)) return 0;
  const double wrapped = std::fmod(turns, 4294967296.0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped)));
}

void __stdcall DistanceAndBearing(const WorldPosition* from, const WorldPosition* to,
                                  uint32_t flags, int32_t* distance, int32_t* bearing) {
  if (!from || !to) return;
  double metres = 0;
  double radians = 0;
  sim::DistanceBearing(from, to, &metres, &radians);
  if ((flags & 1) && distance)
    *distance = std::isfinite(metres) ? static_cast<int32_t>(static_cast<int64_t>(metres)) : 0;
  if ((flags & 2) && bearing) *bearing = BearingToTurnAngle(radians);
}

}  // namespace neskcore
