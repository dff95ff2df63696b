// The state NeskChor keeps for the life of the module, and the view of the simulator through
// which its commands and refreshes reach the simulator's modules. The module binds the view to
// the simulator's modules (sim_binding.cpp); unit tests bind it to a fake.
#pragma once
#include <climits>
#include <cstdint>
#include <cstring>

#include "block_store.h"
#include "data_channel.h"
#include "door_profile.h"
#include "fs2004/sim_interface.h"
#include "system_vars.h"

namespace neskcore {
struct CoreServiceTable;
}

namespace chor {

// Size of the simulation state block that variable space 6 addresses.
constexpr int32_t SimStateSize = 8192;

// Byte offsets of the simulation-state words that NeskChor reads (the simulator's interface
// header names the pause, rate and frame-time words the same way).
namespace simstate {
constexpr int32_t Hour = 568;            // u8, hour of the simulator's local time
constexpr int32_t ShiftHours = 572;      // i16
constexpr int32_t ShiftMinutes = 576;    // i16
constexpr int32_t DayOfYear = 580;       // i16, 1 = 1 January
constexpr int32_t Year = 582;            // i16
constexpr int32_t TimeZone = 588;        // i16, minutes
constexpr int32_t Season = 590;          // u8
constexpr int32_t Paused = int32_t(rgw::fs9::simstate::kPause);
constexpr int32_t RateWord = int32_t(rgw::fs9::simstate::kRate);          // u16
constexpr int32_t Word3016 = int32_t(rgw::fs9::simstate::kSimWord3016);
constexpr int32_t DeltaWord = int32_t(rgw::fs9::simstate::kFrameTime);    // u16
constexpr int32_t TimeOfDay = 4450;      // i16, time-of-day code
}  // namespace simstate

// What NeskChor needs of the simulator beyond the simulation state block.
class SimView {
 public:
  virtual ~SimView() = default;
  // For the expression machine: the running scenery object's 24-byte position (0 when
  // unknown) and the geodesy entries +180 (vector from origin to position, metres), +96
  // (distance and bearing) and +60 (32.32 east distance at a position to a longitude step).
  virtual uint8_t* RunningPosition() { return nullptr; }
  virtual bool VectorBetween(const uint8_t* /*position*/, const uint8_t* /*origin*/,
                             double* /*vector3*/) {
    return false;
  }
  virtual bool DistanceAndBearing(const uint8_t* /*from*/, const uint8_t* /*to*/,
                                  double* /*distance*/, double* /*bearing*/) {
    return false;
  }
  virtual bool EastStep(int64_t /*east*/, const uint8_t* /*at*/, int64_t* /*step*/) {
    return false;
  }
  // NeskCore's service table, for the sound and menu-window commands; 0 without NeskCore.
  virtual const neskcore::CoreServiceTable* Core() { return nullptr; }

  // The 8192-byte simulation state, or 0 when unknown.
  virtual uint8_t* SimState() = 0;
  // The simulator's current user object, or 0 when there is none.
  virtual uint8_t* CurrentUserObject() = 0;
  // Count of engine records of the user aircraft (0 without an aircraft).
  virtual int32_t EngineCount() = 0;
  // The 0..1 fraction of engine record i; false when there is no aircraft.
  virtual bool EngineFraction(int32_t index, float* fraction) = 0;
  // The value of the geodesy entry +100, and the two-integer geodesy function +380.
  virtual uint32_t GeoValue100() = 0;
  virtual int32_t GeoFunction380(int32_t a, int32_t b) = 0;
  // The user aircraft's 24-byte position; false when unknown.
  virtual bool UserPosition(uint8_t position[24]) = 0;
  // The facility service's environment record for a position and mask, or 0.
  virtual const uint8_t* Environment(const uint8_t position[24], uint32_t mask) = 0;
  // The computer's UTC date (month 1..12, weekday 0 = Sunday).
  virtual void UtcDate(int32_t* year, int32_t* month, int32_t* day, int32_t* weekday) = 0;
  // Adds or removes the kind-15 UpdateObjectFlag and kind-3 UpdateSystemVars callbacks.
  virtual void RegisterSystemCallbacks() = 0;
  virtual void UnregisterSystemCallbacks() = 0;
  // The user aircraft's folder (1) or title (2), NUL-terminated; false without an aircraft
  // or when the simulator gives no such text.
  virtual bool UserAircraftText(int32_t /*which*/, char* /*buffer*/, uint32_t /*size*/) {
    return false;
  }
  // The simulator's settings service on profile files, or 0.
  virtual ProfileService* Profiles() { return nullptr; }
  // NeskNET, loaded and started when needed through NeskCore's GetNetModule; 0 on failure.
  virtual NetPort* NetModule() { return nullptr; }
  // The Linkage of an imported module (0 when the simulator gave none), for the commands that
  // call the simulator's entries themselves (platform, positions, tow); the host's callbacks.
  virtual const rgw::fs9::Linkage* ModuleLinkage(uint32_t /*moduleId*/) { return nullptr; }
  virtual void RegisterCallback(uint32_t /*kind*/, rgw::fs9::SimCallbackFn) {}
  virtual void UnregisterCallback(uint32_t /*kind*/, rgw::fs9::SimCallbackFn) {}
};

struct ChorState {
  SystemVars vars{};
  BlockStore blocks;
  SimView* sim = nullptr;

  // Where the scenery engine keeps its current-object pointer and its second copy (0 until
  // hooked); the engine's words need not be aligned.
  uint8_t* currentObject = nullptr;
  uint8_t* currentObjectCopy = nullptr;
  // The command being carried out.
  uint8_t* currentCommand = nullptr;

  // System variable refresh.
  bool systemCallbacks = false;
  int32_t refreshCountdown = 0;
  bool refreshedOnce = false;

  // Door profile and data channel.
  DoorProfileState door;
  DataChannelState channel;

  uint8_t* CurrentObject() const {
    uint8_t* object = nullptr;
    if (currentObject) std::memcpy(&object, currentObject, sizeof object);
    return object;
  }
  void SetCurrentObject(uint8_t* object) {
    if (currentObject) std::memcpy(currentObject, &object, sizeof object);
    if (currentObjectCopy) std::memcpy(currentObjectCopy, &object, sizeof object);
  }
  uint8_t* SimState() const { return sim ? sim->SimState() : nullptr; }

  // Bytes available at object + offset when the object lies in SystemVars or in a data block
  // (both of known size), -1 when that span lies outside them, Unbounded for any other object
  // (the scenery engine's own, whose size NeskChor does not know).
  static constexpr int32_t Unbounded = INT32_MAX;
  int32_t ObjectRoom(const uint8_t* object, int32_t offset) const;

  // FindOrCreateBlock with the current object's instance index, read only where it lies
  // inside the object's area.
  uint8_t* FindOrCreateBlock(const BlockKey* key, bool instanceMode, int32_t* remaining);
};

}  // namespace chor
