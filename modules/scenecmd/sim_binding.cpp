// NeskChor's view of the simulator: entries and data of the imported modules at the byte
// offsets the simulator's interface gives, the host's memory and callback services, and the
// code slots it hooks.
#include "sim_binding.h"

#include <windows.h>

#include <cstring>

#include "core_services.h"
#include "fs2004/aircraft_interface.h"
#include "fs2004/environment_interface.h"
#include "fs2004/geo_math_interface.h"
#include "fs2004/scenery_interface.h"
#include "fs2004/sim_interface.h"

namespace chor {

using namespace rgw::fs9;

// Answers queries about the running simulator by calling entries at fixed offsets from a module's
// Linkage, or by copying fields out of simulator memory. BoundSim gets the module addresses once,
// at construction, and tests the one it needs before use, so a missing module shows up as null,
// zero, false or a call left out. State pointers lead into the simulator's own memory and are not
// owned here. CodeSlot works apart from this: Hook swaps a handler address in, and Restore puts
// the old one back.
uint8_t* Below(const Linkage* linkage, uint32_t distance) {
  return const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(linkage)) - distance;
}

uint8_t* BoundSim::SimState() {
  return const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(m_.simState));
}

// The field holds a 32-bit address, so the cast back to a pointer relies on a 32-bit process. A
// field of 0 comes back as null, just like a missing module.
uint8_t* BoundSim::CurrentUserObject() {
  uint8_t* state = SimState();
  if (!state) return nullptr;
  uint32_t object;
  std::memcpy(&object, state + rgw::fs9::simstate::kCurrentUserObject, sizeof object);
  return reinterpret_cast<uint8_t*>(object);
}

uint8_t* BoundSim::SimulationData() {
  if (!m_.userAircraft) return nullptr;
  return LinkageEntry<useraircraft::SimulationDataFn>(m_.userAircraft,
                                                      useraircraft::kSimulationData)();
}

int32_t BoundSim::EngineCount() {
  const uint8_t* data = SimulationData();
  if (!data) return 0;
  uint32_t count;
  std::memcpy(&count, data + aircraft::kEngineCount, sizeof count);
  // Read as unsigned and capped, so a count with its top bit set cannot turn negative: 0xFFFFFFFF
  // gives 32767.
  return count > 0x7FFF ? 0x7FFF : int32_t(count);
}

bool BoundSim::EngineFraction(int32_t index, float* fraction) {
  const uint8_t* data = SimulationData();
  // The index is checked against the record capacity, not against EngineCount, so a record beyond
  // the fitted engines can still be read. On false, fraction stays unwritten.
  if (!data || index < 0 || uint32_t(index) >= aircraft::kMaxEngines) return false;
  double value;
  std::memcpy(&value, data + aircraft::kEngineRecords + 8 * index, sizeof value);
  *fraction = float(value);
  return true;
}

uint32_t BoundSim::GeoValue100() {
  if (!m_.geoMath) return 0;
  return LinkageEntry<geo::UserObjectNumberFn>(m_.geoMath, geo::kUserObjectNumber)();
}

int32_t BoundSim::GeoFunction380(int32_t a, int32_t b) {
  if (!m_.geoMath) return 0;
  return LinkageEntry<geo::RandomInRangeFn>(m_.geoMath, geo::kRandomInRange)(a, b);
}

uint8_t* BoundSim::RunningPosition() {
  return m_.scenery ? Below(m_.scenery, scenery::kRunningPositionBelow) : nullptr;
}

bool BoundSim::VectorBetween(const uint8_t* position, const uint8_t* origin, double* vector3) {
  if (!m_.geoMath) return false;
  // The entry fills a local Vector3, so vector3 stays untouched when the module is missing.
  geo::Vector3 v{};
  LinkageEntry<geo::VectorBetweenFn>(m_.geoMath, geo::kVectorBetween)(
      reinterpret_cast<const WorldPosition*>(position),
      reinterpret_cast<const WorldPosition*>(origin), &v);
  vector3[0] = v.x;
  vector3[1] = v.y;
  vector3[2] = v.z;
  return true;
}

bool BoundSim::DistanceAndBearing(const uint8_t* from, const uint8_t* to, double* distance,
                                  double* bearing) {
  if (!m_.geoMath) return false;
  LinkageEntry<geo::DistanceAndBearingFn>(m_.geoMath, geo::kDistanceAndBearing)(
      reinterpret_cast<const WorldPosition*>(from), reinterpret_cast<const WorldPosition*>(to),
      distance, bearing);
  return true;
}

bool BoundSim::EastStep(int64_t east, const uint8_t* at, int64_t* step) {
  if (!m_.geoMath) return false;
  LinkageEntry<geo::EastToLongitudeFn>(m_.geoMath, geo::kEastToLongitude32)(
      east, reinterpret_cast<const WorldPosition*>(at), step);
  return true;
}

const neskcore::CoreServiceTable* BoundSim::Core() {
  return m_.core ? &neskcore::CoreServices(m_.core) : nullptr;
}

bool BoundSim::UserPosition(uint8_t position[24]) {
  const uint8_t* state = SimState();
  if (!state) return false;
  // One copy takes all 24 bytes, which relies on the position fields lying together from the
  // latitude on. The caller gets a snapshot, unlike the live pointer from RunningPosition.
  std::memcpy(position, state + rgw::fs9::simstate::kUserLatitude, 24);
  return true;
}

const uint8_t* BoundSim::Environment(const uint8_t position[24], uint32_t mask) {
  if (!m_.facility) return nullptr;
  return reinterpret_cast<const uint8_t*>(LinkageEntry<facility::EnvironmentFn>(
      m_.facility, facility::kEnvironment)(reinterpret_cast<const WorldPosition*>(position),
                                           mask));
}

void BoundSim::UtcDate(int32_t* year, int32_t* month, int32_t* day, int32_t* weekday) {
  // System time is UTC, not local time. Months run from 1 and weekdays from 0 for Sunday, the same
  // weekday numbering as WeekdayOf.
  SYSTEMTIME now;
  GetSystemTime(&now);
  *year = now.wYear;
  *month = now.wMonth;
  *day = now.wDay;
  *weekday = now.wDayOfWeek;
}

const Linkage* BoundSim::ModuleLinkage(uint32_t moduleId) {
  switch (moduleId) {
    case kHostServicesModule: return m_.host;
    case kSimStateModule: return m_.simState;
    case kSimEventModule: return m_.simEvent;
    case kCommandStreamModule: return m_.commandStream;
    case kSceneryModule: return m_.scenery;
    case kGeoMathModule: return m_.geoMath;
    case kUserAircraftModule: return m_.userAircraft;
    case kFacilityModule: return m_.facility;
    case kNeskCoreModuleId: return m_.core;
    // An unlisted id and a listed module that is absent both give null, so a caller cannot tell
    // them apart.
    default: return nullptr;
  }
}

void BoundSim::RegisterCallback(uint32_t kind, SimCallbackFn fn) {
  if (m_.host) LinkageEntry<host::RegisterCallbackFn>(m_.host, host::kRegisterCallback)(kind, fn);
}

void BoundSim::UnregisterCallback(uint32_t kind, SimCallbackFn fn) {
  if (m_.host)
    LinkageEntry<host::RegisterCallbackFn>(m_.host, host::kUnregisterCallback)(kind, fn);
}

void BoundSim::RegisterSystemCallbacks() {
  RegisterCallback(kCallbackSceneryObject, objectCallback_);
  RegisterCallback(kCallbackPeriodic, periodicCallback_);
}

// Passes the same kind and function pairs as RegisterSystemCallbacks; a callback added there needs
// its counterpart here.
void BoundSim::UnregisterSystemCallbacks() {
  UnregisterCallback(kCallbackSceneryObject, objectCallback_);
  UnregisterCallback(kCallbackPeriodic, periodicCallback_);
}

const char* BoundSim::SimFolder() { return m_.host ? host::SimFolder(m_.host) : nullptr; }

namespace {

// The context is the host Linkage that Allocator stored. A nonzero result from the host means
// failure and becomes null.
void* HostAllocate(void* context, uint32_t size) {
  auto* hostLinkage = static_cast<const Linkage*>(context);
  void* memory = nullptr;
  // NeskChor asks with flag 1; the block is cleared by the store whatever the host gives.
  if (LinkageEntry<host::AllocateFn>(hostLinkage, host::kAllocate)(1, size, &memory, 1) != 0)
    return nullptr;
  return memory;
}

void HostFree(void* context, void* memory) {
  LinkageEntry<host::FreeFn>(static_cast<const Linkage*>(context), host::kFree)(memory);
}

}  // namespace

// Without a host the allocator is empty, with no functions to call. The const_cast only fits the
// Linkage into the untyped context; both functions cast it back to const.
BlockAllocator BoundSim::Allocator() {
  if (!m_.host) return {};
  return {&HostAllocate, &HostFree, const_cast<Linkage*>(m_.host)};
}

// The comparison guards against patching code that differs from what is expected. It also refuses
// a second Hook with the same arguments, since the slot then holds the handler, and so keeps the
// first saved value. The expected value must be nonzero, because a saved 0 means not hooked. The
// write is direct, so the memory must already be writable.
bool CodeSlot::Hook(uint8_t* slotAddress, uint32_t expected, uint32_t handler) {
  uint32_t current;
  std::memcpy(&current, slotAddress, sizeof current);
  if (current != expected) return false;
  slot = slotAddress;
  saved = current;
  std::memcpy(slot, &handler, sizeof handler);
  return true;
}

// Clearing saved makes a second call harmless. The slot is overwritten without a look at its
// present content, so hooks laid over this one must be undone first.
void CodeSlot::Restore() {
  if (!saved) return;
  std::memcpy(slot, &saved, sizeof saved);
  saved = 0;
}

}  // namespace chor
