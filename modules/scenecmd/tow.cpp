// The tow program (sub-command 20): pushback of the user aircraft. The scenery hands over a list
// of 6-byte steps (straight back or forward, turn about a pivot beside the aircraft, wait) after
// a status word; TowTick, a per-tick callback, then sets the aircraft's position and attitude
// every tick until the program ends, and holds it there until the scenery writes -2 into the
// status. One tow runs at a time; the state below is the module's one tow. The program stays
// in the scenery's memory: it is checked before every use, and a program whose memory has gone
// ends the tow without a write.
#include <windows.h>

#include <cmath>
#include <cstring>

#include "core/memory_guard.h"
#include "core_services.h"
#include "fs2004/aircraft_interface.h"
#include "fs2004/geo_math_interface.h"
#include "subcommand_entries.h"
#include "variables.h"

namespace chor {

namespace {

using namespace rgw::fs9;

#pragma pack(push, 1)
struct TowStep {
  uint8_t type;
  uint8_t direction;
  float value;
};
#pragma pack(pop)
static_assert(offsetof(TowStep, direction) == 1);
static_assert(offsetof(TowStep, value) == 2);
static_assert(sizeof(TowStep) == 6);

constexpr int32_t StepsOffset = 2;               // the first step follows the status word
constexpr int32_t StepSize = sizeof(TowStep);
constexpr int32_t MaxSteps = 32767;              // the status word numbers the steps
constexpr int16_t StatusReady = 0;
constexpr int16_t StatusEnded = -1;
constexpr int16_t StatusRelease = -2;

enum StepType : uint8_t { EndStep = 0, StraightStep = 1, TurnStep = 2, WaitStep = 4 };

constexpr int32_t UnitsPerSecond = 32768;        // the tow clock counts 1/32768 seconds
// The longest straight step whose duration (one second per unit) the 32-bit clock can count.
constexpr int32_t MaxStraightUnits = INT32_MAX / UnitsPerSecond;
constexpr uint32_t BehindTheNose = 0xFFFF8000;   // relative heading: straight back
constexpr int32_t PivotDistance = 20;            // units from the aircraft to the pivot
constexpr int64_t PivotRadiusPerSine = 0x280000; // 20 units / 0x7FFF, in world latitude units

struct Tow {
  ChorState* state = nullptr;
  uint8_t* program = nullptr;   // the status word; 0 = no tow
  int32_t programRoom = ChorState::Unbounded;
  uint8_t* step = nullptr;
  uint8_t stepCopy[StepSize]{};
  PoseBlock start{};
  PoseBlock current{};
  int32_t elapsed = 0;
  int32_t duration = 0;
  int64_t delta1 = 0, delta2 = 0;   // straight: per-unit latitude and longitude deltas
  int32_t diff = 0;                 // turn: heading difference
  uint32_t startAngle = 0;          // turn: the aircraft's bearing from the pivot, less its heading
  int64_t pivotScale = 0;           // turn: longitude of 20/65536 units east at the pivot
};
Tow g_tow;

uint32_t RGW_FS9_ENTRY TowTick(uint32_t, uint32_t);

const Linkage* Module(uint32_t id) {
  return g_tow.state && g_tow.state->sim ? g_tow.state->sim->ModuleLinkage(id) : nullptr;
}

// NeskCore's OffsetFromUser; false (out untouched) without NeskCore.
bool OffsetFromUser(int32_t distance, uint32_t heading, WorldPosition* out) {
  const Linkage* core = Module(kNeskCoreModuleId);
  if (!core) return false;
  neskcore::CoreServices(core).OffsetFromUser(distance, heading, 0, out, 0);
  return true;
}

void StopTow(bool writeStatus) {
  Tow& t = g_tow;
  if (t.state && t.state->sim) t.state->sim->UnregisterCallback(kCallbackTick, &TowTick);
  if (writeStatus && t.program) Store<int16_t>(t.program, StatusEnded);
  t.program = nullptr;
  t.step = nullptr;
}

// Whether the 6 bytes of the step at `step` lie inside what is known of the program.
bool StepReadable(const uint8_t* step) {
  const Tow& t = g_tow;
  const int64_t offset = step - t.program;
  if ((offset - StepsOffset) / StepSize >= MaxSteps) return false;
  return t.programRoom == ChorState::Unbounded || offset + StepSize <= t.programRoom;
}

int32_t SaturatedDuration(double seconds) {
  if (!(seconds > 0)) return 0;   // also NaN
  const double units = std::trunc(seconds * UnitsPerSecond);
  return units >= double(INT32_MAX) ? INT32_MAX : int32_t(units);
}

void BeginTowStep(uint8_t* step) {
  Tow& t = g_tow;
  const uint8_t* simState = t.state ? t.state->SimState() : nullptr;
  if (simState) std::memcpy(&t.start, simState + rgw::fs9::simstate::kUserPose, sizeof t.start);
  t.current = t.start;
  t.elapsed = 0;
  if (!StepReadable(step) || !rgw::MemoryReadable(step, StepSize)) {
    // A program that runs past its data, past what the status word can number or past the
    // scenery's readable memory ends here.
    Store<int16_t>(t.program, StatusEnded);
    return;
  }
  const auto s = Load<TowStep>(step);
  switch (s.type) {
    case EndStep:
      Store<int16_t>(t.program, StatusEnded);
      return;
    case StraightStep: {
      double units = std::isnan(s.value) ? 0 : std::trunc(double(s.value));
      if (units > MaxStraightUnits) units = MaxStraightUnits;
      if (units < -MaxStraightUnits) units = -MaxStraightUnits;
      int32_t d = int32_t(units);
      if (s.direction != 0) d = -d;
      t.duration = std::abs(d * UnitsPerSecond);
      WorldPosition target = t.start.position;
      OffsetFromUser(d, BehindTheNose, &target);
      if (t.duration == 0) {
        t.delta1 = t.delta2 = 0;
      } else {
        t.delta1 = (target.latitude - t.start.position.latitude) / t.duration;
        t.delta2 = (target.longitude - t.start.position.longitude) / t.duration;
      }
      break;
    }
    case TurnStep: {
      const double degrees = std::isfinite(s.value) ? std::fmod(double(s.value), 360.0) : 0;
      const uint32_t target = std::isfinite(s.value)
                                  ? uint32_t(int64_t(std::trunc(degrees * 4294967296.0 / 360)))
                                  : t.start.attitude.heading;
      t.diff = int32_t(target - t.start.attitude.heading);
      uint32_t pivotHeading;
      if ((t.diff >= 0) != (s.direction != 0)) {
        pivotHeading = 0xC000;
        t.startAngle = 0x40000000;
      } else {
        pivotHeading = 0x4000;
        t.startAngle = 0xC0000000;
      }
      t.duration = std::abs(220 * (t.diff >> 16) / 114688) * UnitsPerSecond;
      OffsetFromUser(PivotDistance, pivotHeading, &t.start.position);
      t.pivotScale = 0;
      if (const Linkage* geoMath = Module(kGeoMathModule))
        LinkageEntry<geo::EastToLongitudeFn>(geoMath, geo::kEastToLongitude16)(
            PivotDistance, &t.start.position, &t.pivotScale);
      break;
    }
    case WaitStep:
      t.duration = SaturatedDuration(s.value);
      break;
    default:
      break;   // no movement; the previous step's duration holds
  }
  t.step = step;
  std::memcpy(t.stepCopy, step, StepSize);
  Store<int16_t>(t.program, int16_t((step - t.program - StepsOffset) / StepSize + 1));
}

void Move() {
  Tow& t = g_tow;
  const auto type = t.stepCopy[0];
  if (type == StraightStep) {
    t.current.position.latitude = t.start.position.latitude + t.elapsed * t.delta1;
    t.current.position.longitude = t.start.position.longitude + t.elapsed * t.delta2;
  } else if (type == TurnStep) {
    const int32_t a = MulDiv(t.diff, t.elapsed, t.duration);
    t.current.attitude.heading = t.start.attitude.heading + uint32_t(a);
    const uint32_t theta = (uint32_t(a) + t.start.attitude.heading + t.startAngle) >> 16;
    int16_t g = 0, f = 0;
    if (const Linkage* geoMath = Module(kGeoMathModule))
      LinkageEntry<geo::SineCosineFn>(geoMath, geo::kSineCosine)(theta, &g, &f);
    t.current.position.latitude = t.start.position.latitude + f * PivotRadiusPerSine;
    t.current.position.longitude = t.start.position.longitude + 2 * g * t.pivotScale;
  }
}

void HoldAircraft() {
  Tow& t = g_tow;
  const Linkage* userAircraft = Module(kUserAircraftModule);
  if (!userAircraft) return;
  aircraft::AircraftObject* object =
      LinkageEntry<useraircraft::UserAircraftFn>(userAircraft, useraircraft::kUserAircraft)();
  if (!object) return;
  aircraft::ObjectEntry<aircraft::SetPoseFn>(object, aircraft::kEntrySetPose)(
      object, &t.current.position, &t.current.attitude, 1, 0);
}

void Tick() {
  Tow& t = g_tow;
  if (!t.program) return;
  // The program lives in the scenery's memory, which goes when the scenery is unloaded (the
  // user moves on while a pushback runs or holds): the tow then ends as if released, and
  // nothing is written there.
  if (!rgw::MemoryWritable(t.program, sizeof(int16_t))) {
    StopTow(false);
    return;
  }
  const int16_t status = Load<int16_t>(t.program);
  if (status == StatusRelease) {
    StopTow(true);
    return;
  }
  const uint8_t* simState = t.state->SimState();
  const bool held = !simState || Load<uint16_t>(simState + simstate::Paused) != 0 ||
                    Load<uint16_t>(simState + simstate::Word3016) != 0 || status <= 0;
  if (!held) {
    if (!t.step || !rgw::MemoryReadable(t.step, StepSize) ||
        std::memcmp(t.step, t.stepCopy, StepSize) != 0) {
      StopTow(false);
      return;
    }
    const uint32_t advance = uint32_t(Load<uint16_t>(simState + simstate::DeltaWord)) *
                             Load<uint16_t>(simState + simstate::RateWord) / 256;
    const int64_t elapsed = int64_t(t.elapsed) + advance;
    if (elapsed >= t.duration) {
      BeginTowStep(t.step + StepSize);
      return;
    }
    t.elapsed = int32_t(elapsed);
    Move();
  }
  HoldAircraft();
}

uint32_t RGW_FS9_ENTRY TowTick(uint32_t, uint32_t) {
  try {
    Tick();
  } catch (...) {
  }
  return 0;
}

}  // namespace

bool RunStartTow(ChorState& state, uint8_t* program) {
  Tow& t = g_tow;
  if (t.program || !rgw::MemoryWritable(program, sizeof(int16_t)) ||
      Load<int16_t>(program) != StatusReady)
    return true;
  t = Tow{};
  t.state = &state;
  t.program = program;
  t.programRoom = state.ObjectRoom(program, 0);
  if (t.programRoom < StepsOffset) {   // a status word at the very end of a block
    t.program = nullptr;
    return true;
  }
  Store<int16_t>(program, 1);
  BeginTowStep(program + StepsOffset);
  if (state.sim) state.sim->RegisterCallback(kCallbackTick, &TowTick);
  return true;
}

void StopTowSilently(ChorState&) {
  if (g_tow.program) StopTow(false);
  g_tow.state = nullptr;
}

}  // namespace chor
