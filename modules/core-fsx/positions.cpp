// The offsets of the shared position arithmetic (core/offset_position.h) over FSX: sine and
// cosine from util 72, the east distance turned into a longitude difference by util 77, the
// ground elevation in feet from g3d 14, and the user aircraft from the simulation-state block.
#include "positions.h"

#include "core/offset_position.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

constexpr double kFeetPerMetre = 3.280839895013123;

struct FsxGeodesy {
  void SineCosine(uint32_t heading, int16_t* sine, int16_t* cosine) {
    int32_t s = 0;
    int32_t c = 0;
    sim::Util72(heading & 0xFFFF, sim::Word(&s), sim::Word(&c));
    *sine = static_cast<int16_t>(s);
    *cosine = static_cast<int16_t>(c);
  }
  int64_t EastToLongitude(int64_t east, const WorldPosition& at) {
    int64_t latitude = at.latitude;
    int64_t difference = 0;
    sim::Util77(sim::Word(&east), sim::Word(&latitude), sim::Word(&difference));
    return difference;
  }
  // (altitude + g) x 65536, g being the ground's height in metres as 16.16.
  int64_t GroundAltitude(int32_t altitude, const WorldPosition& at) {
    WorldPosition where = at;
    double feet = 0;
    sim::G3d14(sim::Word(&where), sim::Word(&feet));
    const int64_t ground = static_cast<int64_t>(feet / kFeetPerMetre * 65536.0);
    return (int64_t{altitude} + ground) * 65536;
  }
};

}  // namespace

int32_t __stdcall OffsetPosition(int32_t distance, uint32_t heading, int32_t altitude,
                                 const WorldPosition* base, WorldPosition* out, uint32_t flags) {
  if (!base || !out) return 0;
  FsxGeodesy geodesy;
  rgw::coreui::OffsetFromBase(geodesy, distance, heading, altitude, *base, out, flags);
  return 0;
}

int32_t __stdcall OffsetFromUser(int32_t distance, uint32_t heading, int32_t altitude,
                                 WorldPosition* out, uint32_t flags) {
  const rgw::fsx::SimState* state = sim::State();
  if (!out || !state) return 0;
  const WorldPosition user = {state->aircraft_latitude, state->aircraft_longitude,
                              state->aircraft_altitude};
  FsxGeodesy geodesy;
  rgw::coreui::OffsetFromAircraft(geodesy, distance, heading, altitude, user,
                                  state->aircraft_heading, out, flags);
  return 0;
}

}  // namespace nscx
