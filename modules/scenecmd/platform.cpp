// The platform (sub-command 21) and the object-position registry (sub-command 27, service 2).
//
// A platform is a rectangle carried by the scenery object whose code is running. While the user
// aircraft stands inside it, NeskChor answers the scenery engine's ground queries with the
// platform's surface (PlatformGround) and sits on the aircraft's per-frame entry (CarryHook) to
// move the aircraft with the platform from frame to frame. The registry keeps the world
// positions that scenery objects publish under a key; other modules read them through
// QueryObjectPosition. Everything here runs on the simulator's thread; the module-level state
// below is the one platform and the one registry of the module.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "fs2004/aircraft_interface.h"
#include "fs2004/environment_interface.h"
#include "fs2004/geo_math_interface.h"
#include "fs2004/scenery_interface.h"
#include "subcommand_entries.h"
#include "variables.h"

namespace chor {

namespace {

using namespace rgw::fs9;
using aircraft::AircraftObject;
using aircraft::FrameEntryFn;
using geo::RotationTable;
using geo::Vector3;

constexpr double TurnToRadians = 2 * geo::kPi / 4294967296.0;

// Differences of 1/65536 world units turned into the simulation data's reals: latitude metres
// and longitude turns to radians, altitude metres to metres (the altitude real is in metres).
constexpr double LatitudeRealPerUnit = 2.3964256065901605e-12;
constexpr double LongitudeRealPerUnit = 2.2322358387255253e-14;
constexpr double AltitudeRealPerUnit = 1.0 / 65536;

// Registry entries older than this many ticks go at the next registration walk.
constexpr uint32_t RegistryLifetimeTicks = 5;
// Room of the registry; a registration beyond it is refused.
constexpr size_t RegistryCapacity = 4096;

#pragma pack(push, 1)
struct PlatformRecord {
  int16_t unused;
  int16_t pitch;
  int16_t bank;
  int16_t heading;
  float x, y, z;   // the centre's offset from the object, object axes
  float length;    // half length L (along w)
  float width;     // half width W (along u)
};
struct PositionRecord {
  uint16_t kind;
  uint16_t type;
  float x, y, z;
  int32_t key0, key1;
  int16_t angle1;
  int16_t angle2;
};
struct VariableReference {
  uint16_t space;
  int16_t offset;
  int16_t keyOffset;
};
#pragma pack(pop)
static_assert(offsetof(PlatformRecord, pitch) == 2);
static_assert(offsetof(PlatformRecord, bank) == 4);
static_assert(offsetof(PlatformRecord, heading) == 6);
static_assert(offsetof(PlatformRecord, x) == 8);
static_assert(offsetof(PlatformRecord, y) == 12);
static_assert(offsetof(PlatformRecord, z) == 16);
static_assert(offsetof(PlatformRecord, length) == 20);
static_assert(offsetof(PlatformRecord, width) == 24);
static_assert(sizeof(PlatformRecord) == 28);
static_assert(offsetof(PositionRecord, type) == 2);
static_assert(offsetof(PositionRecord, x) == 4);
static_assert(offsetof(PositionRecord, key0) == 16);
static_assert(offsetof(PositionRecord, key1) == 20);
static_assert(offsetof(PositionRecord, angle1) == 24);
static_assert(offsetof(PositionRecord, angle2) == 26);
static_assert(sizeof(PositionRecord) == 28);
static_assert(sizeof(VariableReference) == 6);

constexpr uint16_t TypeWithAngles = 3;
constexpr int32_t PositionRecordShort = 24;   // a record without the two angles

struct RegistryEntry {
  int32_t key0;
  int32_t key1;
  uint32_t kind;
  uint32_t type;
  WorldPosition position;
  int16_t angle1;
  int16_t angle2;   // absolute: the object's heading plus the record's value
  uint32_t stamp;   // tick counter at the last refresh
};
static_assert(offsetof(RegistryEntry, kind) == 8);
static_assert(offsetof(RegistryEntry, type) == 12);
static_assert(offsetof(RegistryEntry, position) == 16);
static_assert(offsetof(RegistryEntry, angle1) == 40);
static_assert(offsetof(RegistryEntry, angle2) == 42);
static_assert(offsetof(RegistryEntry, stamp) == 44);
static_assert(sizeof(RegistryEntry) == 48);

// QueryObjectPosition's output record.
#pragma pack(push, 4)
struct QueryOutput {
  uint32_t type;
  union {
    WorldPosition raw;
    double converted[3];   // latitude and longitude in degrees, altitude in metres
  } position;
  union {
    int32_t raw;
    double degrees;
  } angle1;
  union {
    int32_t raw;
    double degrees;
  } angle2;
};
#pragma pack(pop)
static_assert(offsetof(QueryOutput, position) == 4);
static_assert(offsetof(QueryOutput, angle1) == 28);
static_assert(offsetof(QueryOutput, angle2) == 36);
static_assert(sizeof(QueryOutput) == 44);

constexpr uint32_t QueryConvert = 1;

// The platform's place this frame.
struct PlatformFrame {
  RotationTable table{};
  double heading = 0;        // radians
  WorldPosition centre{};
  double width = 0;          // W
  double length = 0;         // L
  double u = 0, w = 0;       // the aircraft's platform coordinates at the last test
};

struct Platform {
  ChorState* state = nullptr;
  PlatformFrame frame;
  bool onPlatform = false;
  uint32_t groundHandle = 0;
  const uint8_t* groundRecord = nullptr;
  bool carryHooked = false;
  AircraftObject* carriedObject = nullptr;
  FrameEntryFn savedEntry = nullptr;
  PlatformFrame previous;
  WorldPosition previousWorld{};
  bool previousValid = false;
};
Platform g_platform;
std::vector<RegistryEntry> g_registry;

// The simulator's modules as the platform calls them.
struct Sim {
  const Linkage* scenery;
  const Linkage* geo;
  const Linkage* userAircraft;
  const Linkage* simEvent;
  uint8_t* simState;

  explicit Sim(ChorState& state)
      : scenery(state.sim ? state.sim->ModuleLinkage(kSceneryModule) : nullptr),
        geo(state.sim ? state.sim->ModuleLinkage(kGeoMathModule) : nullptr),
        userAircraft(state.sim ? state.sim->ModuleLinkage(kUserAircraftModule) : nullptr),
        simEvent(state.sim ? state.sim->ModuleLinkage(kSimEventModule) : nullptr),
        simState(state.SimState()) {}

  void Table(const Attitude& attitude, RotationTable* table) const {
    LinkageEntry<geo::MakeRotationTableFn>(geo, geo::kMakeRotationTable)(&attitude, table);
  }
  Vector3 Rotate(const RotationTable& table, Vector3 v) const {
    Vector3 out{};
    LinkageEntry<geo::RotateFn>(geo, geo::kRotate)(&table, &v, &out);
    return out;
  }
  WorldPosition Plus(const WorldPosition& base, const Vector3& v) const {
    WorldPosition out{};
    LinkageEntry<geo::PositionPlusVectorFn>(geo, geo::kPositionPlusVector)(&base, &v, &out);
    return out;
  }
  Vector3 Between(const WorldPosition& position, const WorldPosition& origin) const {
    Vector3 out{};
    LinkageEntry<geo::VectorBetweenFn>(geo, geo::kVectorBetween)(&position, &origin, &out);
    return out;
  }
  uint32_t TickCounter() const {
    return simState ? Load<uint32_t>(simState + rgw::fs9::simstate::kTickCounter) : 0;
  }
};

int32_t High32(int64_t value) { return int32_t(value >> 32); }

// The engine's words at a byte distance below its Linkage.
const uint8_t* Below(const Linkage* linkage, uint32_t distance) {
  return reinterpret_cast<const uint8_t*>(linkage) - distance;
}

// The pose of the scenery object whose code is running, from the engine's words.
PoseBlock RunningPose(const Linkage* scenery) {
  PoseBlock pose{};
  std::memcpy(&pose.position, Below(scenery, scenery::kRunningPositionBelow), sizeof pose.position);
  pose.attitude.pitch = Load<int32_t>(Below(scenery, scenery::kRunningPitchBelow));
  pose.attitude.bank = Load<int32_t>(Below(scenery, scenery::kRunningBankBelow));
  pose.attitude.heading = Load<uint32_t>(Below(scenery, scenery::kRunningHeadingBelow));
  return pose;
}

// The object's position plus an offset given in the object's axes.
WorldPosition OffsetFromObject(const Sim& sim, const PoseBlock& object, Vector3 offset) {
  RotationTable table{};
  sim.Table(object.attitude, &table);
  return sim.Plus(object.position, sim.Rotate(table, offset));
}

uint32_t PlusHigh16(uint32_t angle, int16_t value) {
  return angle + (uint32_t(uint16_t(value)) << 16);
}

// The platform coordinates (u along the platform's right axis, w along its forward axis) of a
// position; false when the frame has no horizontal extent.
bool PlatformCoordinates(const Sim& sim, const PlatformFrame& f, const WorldPosition& position,
                         double* u, double* w) {
  const Vector3 d = sim.Between(position, f.centre);
  const double* r = f.table.r;
  const double det = r[10] * r[0] - r[8] * r[2];
  if (!(std::fabs(det) > 1e-12)) return false;
  *u = (r[10] * d.x - r[8] * d.z) / det;
  *w = (r[0] * d.z - r[2] * d.x) / det;
  return std::isfinite(*u) && std::isfinite(*w);
}

bool Inside(const PlatformFrame& f, double u, double w) {
  return std::fabs(u) <= f.width && std::fabs(w) <= f.length;
}

// World position of the platform point (u, 0, w) under a frame.
WorldPosition PlatformPoint(const Sim& sim, const PlatformFrame& f, double u, double w) {
  return sim.Plus(f.centre, sim.Rotate(f.table, Vector3{u, 0, w}));
}

int32_t RGW_FS9_ENTRY PlatformGround(const WorldPosition* position, scenery::GroundResult* result,
                                     uint32_t flags, uint32_t) {
  try {
    Platform& p = g_platform;
    if (!p.onPlatform || !p.state || !position || !result) return 0;
    const Sim sim(*p.state);
    if (!sim.geo) return 0;
    double u = 0, w = 0;
    if (!PlatformCoordinates(sim, p.frame, *position, &u, &w) || !Inside(p.frame, u, w)) return 0;
    const double* r = p.frame.table.r;
    result->valid = 1;
    result->height = r[9] * w + r[1] * u + double(p.frame.centre.altitude >> 16) / 65536;
    // The surface's normal: the platform's up axis.
    const Vector3 up = sim.Rotate(p.frame.table, Vector3{0, 1, 0});
    result->direction[0] = up.x;
    result->direction[1] = up.y;
    result->direction[2] = up.z;
    if (flags & scenery::kGroundClearExtra) std::memset(result->extra, 0, sizeof result->extra);
    if (flags & scenery::kGroundSurface) result->surface = 4;
    return 1;
  } catch (...) {
    return 0;
  }
}

uint32_t RGW_FS9_ENTRY CarryHook(AircraftObject* object, uint32_t a, uint32_t b);

uint32_t CallSaved(AircraftObject* object, uint32_t a, uint32_t b) {
  FrameEntryFn saved = g_platform.savedEntry;
  return saved ? saved(object, a, b) : 0;
}

void Carry(AircraftObject* object) {
  Platform& p = g_platform;
  if (!p.state || !object) return;
  const Sim sim(*p.state);
  if (!sim.geo) return;
  using SimulationDataFn = aircraft::SimulationDataFn;
  uint8_t* data = aircraft::ObjectEntry<SimulationDataFn>(object, aircraft::kEntrySimulationData)(object);
  if (!data) return;
  if (!p.onPlatform || data[aircraft::kOnGround] == 0) {
    p.previousValid = false;
    return;
  }
  const PlatformFrame& current = p.frame;
  if (p.previousValid) {
    const WorldPosition moved = PlatformPoint(sim, current, p.previous.u, p.previous.w);
    auto add = [&](uint32_t offset, int64_t difference, double factor) {
      Store<double>(data + offset, Load<double>(data + offset) + double(difference >> 16) * factor);
    };
    add(aircraft::kLatitudeReal, moved.latitude - p.previousWorld.latitude, LatitudeRealPerUnit);
    add(aircraft::kLongitudeReal, moved.longitude - p.previousWorld.longitude, LongitudeRealPerUnit);
    add(aircraft::kAltitudeReal, moved.altitude - p.previousWorld.altitude, AltitudeRealPerUnit);
    const double turn = current.heading - p.previous.heading;
    if (turn != 0) {
      const double heading = Load<double>(data + aircraft::kHeadingReal) + turn;
      Store<double>(data + aircraft::kHeadingReal, heading);
      const auto angle = uint32_t(int64_t(std::llround(heading / TurnToRadians)));
      aircraft::ObjectEntry<aircraft::SetPropertyFn>(object, aircraft::kEntrySetProperty)(
          object, aircraft::kPropertyGroupAttitude, aircraft::kPropertyHeading, angle);
      if (sim.simEvent)
        LinkageEntry<simevent::NotifyFn>(sim.simEvent, simevent::kNotify)(
            simevent::kEventHeadingChanged, 0, 1);
    }
  }
  p.previousWorld = PlatformPoint(sim, current, current.u, current.w);
  p.previous = current;
  p.previousValid = true;
}

uint32_t RGW_FS9_ENTRY CarryHook(AircraftObject* object, uint32_t a, uint32_t b) {
  try {
    Carry(object);
  } catch (...) {
    g_platform.previousValid = false;
  }
  return CallSaved(object, a, b);
}

int32_t InstallCarryHook(ChorState& state) {
  Platform& p = g_platform;
  const Sim sim(state);
  if (!sim.userAircraft) return -1;
  AircraftObject* object = LinkageEntry<useraircraft::UserAircraftFn>(
      sim.userAircraft, useraircraft::kUserAircraft)();
  if (!object) return -1;
  if (object->FrameEntry != &CarryHook) {
    p.carriedObject = object;
    p.savedEntry = object->FrameEntry;
    object->FrameEntry = &CarryHook;
  }
  p.carryHooked = true;
  return 0;
}

// Puts the saved entry back while CarryHook is what the object calls. When another hook has
// since been put over it, CarryHook stays in that chain (passing every call on) and keeps the
// saved entry, so that the chain never loses the simulator's own entry.
void RemoveCarryHook() {
  Platform& p = g_platform;
  if (p.carriedObject && p.savedEntry && p.carriedObject->FrameEntry != &CarryHook) return;
  if (p.carriedObject && p.savedEntry) p.carriedObject->FrameEntry = p.savedEntry;
  p.carriedObject = nullptr;
  p.savedEntry = nullptr;
  p.carryHooked = false;
}

void RemoveGroundProvider(ChorState& state) {
  Platform& p = g_platform;
  if (p.groundHandle) {
    if (const Linkage* scenery = state.sim ? state.sim->ModuleLinkage(kSceneryModule) : nullptr)
      LinkageEntry<scenery::RemoveGroundProviderFn>(scenery, scenery::kRemoveGroundProvider)(
          p.groundHandle);
  }
  p.groundHandle = 0;
  p.groundRecord = nullptr;
}

bool NotOnPlatform(ChorState& state) {
  RemoveGroundProvider(state);
  g_platform.previousValid = false;
  if (g_platform.carryHooked) RemoveCarryHook();
  return false;
}

bool PlatformTest(ChorState& state, const uint8_t* recordBytes) {
  Platform& p = g_platform;
  p.state = &state;
  p.onPlatform = false;
  const Sim sim(state);
  uint8_t aircraftBytes[24];
  if (!sim.scenery || !sim.geo || !state.sim || !state.sim->UserPosition(aircraftBytes))
    return NotOnPlatform(state);
  WorldPosition aircraft;
  std::memcpy(&aircraft, aircraftBytes, sizeof aircraft);
  const auto record = Load<PlatformRecord>(recordBytes);
  const double x = record.x, y = record.y, z = record.z;
  const double length = record.length, width = record.width;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(length) ||
      !std::isfinite(width))
    return NotOnPlatform(state);
  const PoseBlock object = RunningPose(sim.scenery);

  // Rough test: north distance plus east distance against twice the platform's reach.
  const int64_t north = std::llabs(int64_t(High32(aircraft.latitude)) - High32(object.position.latitude));
  const int64_t eastUnits = std::llabs(int64_t(High32(aircraft.longitude)) - High32(object.position.longitude));
  const int32_t east = LinkageEntry<geo::LongitudeToDistanceFn>(sim.geo, geo::kLongitudeToDistance)(
      int32_t(eastUnits > INT32_MAX ? INT32_MAX : eastUnits), &object.position);
  const double reach = std::trunc(std::fabs(x) + std::fabs(y) + length + width);
  if (double(north) + double(east) > 2 * reach) return NotOnPlatform(state);

  PlatformFrame f;
  f.centre = OffsetFromObject(sim, object, Vector3{x, y, z});
  f.width = width;
  f.length = length;
  const Attitude attitude{int32_t(PlusHigh16(uint32_t(object.attitude.pitch), record.pitch)),
                          int32_t(PlusHigh16(uint32_t(object.attitude.bank), record.bank)),
                          PlusHigh16(object.attitude.heading, record.heading)};
  sim.Table(attitude, &f.table);
  f.heading = double(attitude.heading) * TurnToRadians;
  const bool located = PlatformCoordinates(sim, f, aircraft, &f.u, &f.w);
  p.frame = f;
  if (!located || !Inside(f, f.u, f.w)) return NotOnPlatform(state);

  p.onPlatform = true;
  if (p.groundHandle && p.groundRecord != recordBytes) RemoveGroundProvider(state);
  if (!p.groundHandle) {
    p.groundHandle = LinkageEntry<scenery::AddGroundProviderFn>(
        sim.scenery, scenery::kAddGroundProvider)(&PlatformGround, 0);
    p.groundRecord = p.groundHandle ? recordBytes : nullptr;
  }
  if (!p.carryHooked) InstallCarryHook(state);
  return true;
}

void SetRegistryEntry(RegistryEntry& entry, const PositionRecord& record,
                      const WorldPosition& position, uint32_t objectHeading, uint32_t tick) {
  entry.kind = record.kind;
  entry.type = record.type;
  entry.position = position;
  if (record.type == TypeWithAngles) {
    entry.angle1 = record.angle1;
    entry.angle2 = int16_t(uint16_t((objectHeading >> 16) + uint16_t(record.angle2)));
  }
  entry.stamp = tick;
}

int32_t RegisterObjectPosition(ChorState& state, uint8_t* command) {
  const auto ref = Load<VariableReference>(command);
  int32_t length = 0, remaining = 0;
  uint8_t* at = ResolveVariable(state, ref.space, ref.offset, command, ref.keyOffset, OwnBase,
                                &length, &remaining);
  if (!at || remaining < PositionRecordShort) return -1;
  PositionRecord record{};
  std::memcpy(&record, at, remaining < int32_t(sizeof record) ? PositionRecordShort : sizeof record);
  if (record.type == TypeWithAngles && remaining < int32_t(sizeof record)) return -1;
  const Sim sim(state);
  if (!sim.scenery || !sim.geo) return -1;
  const double x = record.x, y = record.y, z = record.z;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return -1;
  const PoseBlock object = RunningPose(sim.scenery);
  const WorldPosition position = OffsetFromObject(sim, object, Vector3{x, y, z});
  const uint32_t tick = sim.TickCounter();

  bool found = false;
  for (size_t i = 0; i < g_registry.size();) {
    RegistryEntry& entry = g_registry[i];
    if (entry.key0 == record.key0 && entry.key1 == record.key1) {
      SetRegistryEntry(entry, record, position, object.attitude.heading, tick);
      found = true;
    } else if (tick - entry.stamp > RegistryLifetimeTicks) {
      g_registry.erase(g_registry.begin() + ptrdiff_t(i));
      continue;
    }
    ++i;
  }
  if (found) return 0;
  if (g_registry.size() >= RegistryCapacity) return -2;
  RegistryEntry entry{};
  entry.key0 = record.key0;
  entry.key1 = record.key1;
  SetRegistryEntry(entry, record, position, object.attitude.heading, tick);
  g_registry.push_back(entry);
  return 0;
}

}  // namespace

bool RunPlatformTest(ChorState& state, uint8_t* record) {
  PlatformTest(state, record);
  return true;
}

bool RunRegisterObjectPosition(ChorState& state, uint8_t* record) {
  RegisterObjectPosition(state, record);
  return true;
}

void PlatformOff(ChorState& state) {
  g_platform.onPlatform = false;
  NotOnPlatform(state);
  g_platform.state = nullptr;
  g_registry.clear();
}

int32_t QueryObjectPosition(ChorState&, const uint8_t* key, uint8_t* out, uint32_t flags) {
  if (!key || !out) return -3;
  const auto key0 = Load<int32_t>(key);
  const auto key1 = Load<int32_t>(key + 4);
  for (const RegistryEntry& entry : g_registry) {
    if (entry.key0 != key0 || entry.key1 != key1) continue;
    if (entry.kind == 0) return -3;
    Store<uint32_t>(out + offsetof(QueryOutput, type), entry.type);
    uint8_t* position = out + offsetof(QueryOutput, position);
    uint8_t* angle1 = out + offsetof(QueryOutput, angle1);
    uint8_t* angle2 = out + offsetof(QueryOutput, angle2);
    if (flags & QueryConvert) {
      Store<double>(position, double(entry.position.latitude >> 16) * 1.3730507317469443e-10);
      Store<double>(position + 8, double(entry.position.longitude >> 16) * 1.2789769243681803e-12);
      Store<double>(position + 16, double(entry.position.altitude >> 16) / 65536);
      if (entry.type == TypeWithAngles) {
        Store<double>(angle1, entry.angle1 * 360.0 / 65536);
        Store<double>(angle2, entry.angle2 * 360.0 / 65536);
      }
    } else {
      std::memcpy(position, &entry.position, sizeof entry.position);
      if (entry.type == TypeWithAngles) {
        Store<int32_t>(angle1, entry.angle1);
        Store<int32_t>(angle2, entry.angle2);
      }
    }
    return 0;
  }
  return -3;
}

}  // namespace chor
