// Module 0x14, the geodesy: the entries of geo_math_interface.h over the functions of
// geo_math.h, plus the two values tests set (the user-object number of +100 and the seed of
// the generator of +380).
#include "fs2004/geo_math_module.h"

#include "fs2004/entry_support.h"
#include "fs2004/sim_modules.h"

namespace rgw::fs9 {
namespace {
using namespace geo;

// Can be null, so the entries that need the module's state have a fallback value.
GeoMathModule* Self() { return CurrentModule<GeoMathModule>(kGeoMathModule); }

int32_t RGW_FS9_ENTRY SineCosineEntry(uint32_t angle, int16_t* sine, int16_t* cosine) {
  SineCosine(angle, sine, cosine);
  return 0;
}

int32_t RGW_FS9_ENTRY TurnVectorEntry(uint32_t angle, int64_t forward, int64_t right,
                                      int64_t* north, int64_t* east) {
  TurnVector(angle, forward, right, north, east);
  return 0;
}

int32_t RGW_FS9_ENTRY EastToLongitude16Entry(int64_t east, const WorldPosition* at,
                                             int64_t* longitude) {
  // The input has 16 fraction bits here, while the sibling entry takes 32, so one metre is 65536
  // in this one. Without a position the conversion is made at latitude 0, the equator.
  if (longitude) *longitude = EastToLongitude(east, 16, at ? at->latitude : 0);
  return 0;
}

int32_t RGW_FS9_ENTRY EastToLongitude32Entry(int64_t east, const WorldPosition* at,
                                             int64_t* longitude) {
  if (longitude) *longitude = EastToLongitude(east, 32, at ? at->latitude : 0);
  return 0;
}

int32_t RGW_FS9_ENTRY LongitudeToDistanceEntry(int32_t units, const WorldPosition* at) {
  // The return value is the distance itself in whole metres, not a status as in the entries around
  // it.
  return LongitudeToDistance(units, at ? at->latitude : 0);
}

int32_t RGW_FS9_ENTRY DistanceAndBearingEntry(const WorldPosition* from, const WorldPosition* to,
                                              double* distance, double* bearing) {
  // With an end missing, both outputs are still set, so the caller does not go on with
  // uninitialised numbers.
  if (!from || !to) {
    if (distance) *distance = 0;
    if (bearing) *bearing = 0;
    return 0;
  }
  DistanceAndBearing(*from, *to, distance, bearing);
  return 0;
}

uint32_t RGW_FS9_ENTRY UserObjectNumberEntry() {
  GeoMathModule* self = Self();
  // Without the module the number is 0, as there is no state to read it from.
  return self ? self->user_object_number() : 0;
}

int32_t RGW_FS9_ENTRY VectorBetweenEntry(const WorldPosition* position,
                                         const WorldPosition* origin, Vector3* out) {
  // A missing position on either side gives the zero vector, the same result as two equal
  // positions.
  if (out) *out = (position && origin) ? VectorBetween(*position, *origin) : Vector3{};
  return 0;
}

int32_t RGW_FS9_ENTRY PositionPlusVectorEntry(const WorldPosition* base, const Vector3* vector,
                                              WorldPosition* out) {
  if (!out) return 0;
  // Without a vector the base is passed on unchanged, as if the vector were zero. Without a base
  // there is nothing to start from, and the output keeps its old content.
  if (!base || !vector) {
    if (base) *out = *base;
    return 0;
  }
  *out = PositionPlusVector(*base, *vector);
  return 0;
}

int32_t RGW_FS9_ENTRY MakeRotationTableEntry(const Attitude* attitude, RotationTable* table) {
  // A missing attitude counts as all angles zero, level and heading north, for which the table is
  // the identity.
  if (table) *table = MakeRotationTable(attitude ? *attitude : Attitude{});
  return 0;
}

int32_t RGW_FS9_ENTRY RotateEntry(const RotationTable* table, const Vector3* vector,
                                  Vector3* out) {
  // The result is complete before it is stored, so the output may be the input vector itself.
  if (out) *out = (table && vector) ? Rotate(*table, *vector) : Vector3{};
  return 0;
}

int32_t RGW_FS9_ENTRY RandomInRangeEntry(int32_t a, int32_t b) {
  GeoMathModule* self = Self();
  // Without the module there is no generator state, so the first bound is returned, which still
  // lies within the range.
  return self ? self->random().InRange(a, b) : a;
}

}  // namespace

GeoMathModule::GeoMathModule(SimHost& host) : SimModule(host, kGeoMathModule, kGeoMathSize) {
  // Each offset must be paired with a function of the signature and calling convention that its
  // callers use, since they reach it only by the address at that offset. The functions are free
  // functions without an object, which is why the ones with state look the module up on each call.
  ModuleImage& m = image();
  m.SetEntry(kSineCosine, &SineCosineEntry);
  m.SetEntry(kTurnVector, &TurnVectorEntry);
  m.SetEntry(kEastToLongitude16, &EastToLongitude16Entry);
  m.SetEntry(kEastToLongitude32, &EastToLongitude32Entry);
  m.SetEntry(kLongitudeToDistance, &LongitudeToDistanceEntry);
  m.SetEntry(kDistanceAndBearing, &DistanceAndBearingEntry);
  m.SetEntry(kUserObjectNumber, &UserObjectNumberEntry);
  m.SetEntry(kVectorBetween, &VectorBetweenEntry);
  m.SetEntry(kPositionPlusVector, &PositionPlusVectorEntry);
  m.SetEntry(kMakeRotationTable, &MakeRotationTableEntry);
  m.SetEntry(kRotate, &RotateEntry);
  m.SetEntry(kRandomInRange, &RandomInRangeEntry);
}

std::unique_ptr<SimModule> MakeGeoMathModule(SimHost& host) {
  return std::make_unique<GeoMathModule>(host);
}

}  // namespace rgw::fs9
