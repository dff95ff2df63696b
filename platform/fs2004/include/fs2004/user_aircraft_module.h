// Module 0x19, the user aircraft (entries in aircraft_interface.h): the user aircraft object
// with its entry table, its per-frame entry word (the simulator's own entry at first; hooks
// chain on it), its info object (folder, title, name) and its simulation data. The simulator
// calls the per-frame entry word once every tick, before the callbacks. Tests switch the user
// aircraft (each switch makes a new object; the old ones stay allocated but stale until
// shutdown, so a module holding one is answered, not crashed), remove it (no flight), and move
// it. At start a default aircraft is loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fs2004/aircraft_interface.h"
#include "fs2004/sim_host.h"

namespace rgw::fs9 {

struct UserAircraftRecord {
  aircraft::AircraftObject object;  // the object modules get
  aircraft::AircraftInfo info;
  alignas(8) uint8_t data[aircraft::kSimulationDataSize] = {};
  std::string folder;
  std::string title;
  std::string name;
  bool live = true;
  double synced[4] = {};  // the reals as the simulator last wrote them
};

class UserAircraftModule : public SimModule {
 public:
  explicit UserAircraftModule(SimHost& host);

  void OnTick() override;
  // A per-frame entry word still pointing into a freed module gets the own entry back.
  void OnModuleFreed(HMODULE module) override;

  // A new user aircraft object (the previous one goes stale). An empty name means the title.
  aircraft::AircraftObject* SwitchUserAircraft(const std::string& folder, const std::string& title,
                                               const std::string& name = "");
  void RemoveUserAircraft();
  // Puts the user aircraft there: simulation-state pose block and simulation data reals.
  void MoveUserAircraft(const PoseBlock& pose);
  PoseBlock user_pose() const;
  void SetOnGround(bool on_ground);
  void SetEngines(const std::vector<double>& fractions);

  aircraft::AircraftObject* user_aircraft() const;
  aircraft::AircraftInfo* user_info() const;
  uint8_t* simulation_data() const;
  aircraft::FrameEntryFn own_frame_entry() const;
  uint32_t own_frame_calls() const { return own_frame_calls_; }

  // Calls of entries 6 and 8, in order.
  struct PropertyCall {
    uint32_t group, id, value;
  };
  struct PoseCall {
    PoseBlock pose;
    uint32_t a, b;
  };
  const std::vector<PropertyCall>& property_calls() const { return property_calls_; }
  const std::vector<PoseCall>& pose_calls() const { return pose_calls_; }

  // Entry work.
  UserAircraftRecord* Live(const aircraft::AircraftObject* object, const char* what);
  UserAircraftRecord* LiveInfo(const aircraft::AircraftInfo* info);
  int32_t SetProperty(aircraft::AircraftObject* object, uint32_t group, uint32_t id,
                      uint32_t value);
  int32_t SetPose(aircraft::AircraftObject* object, const WorldPosition* position,
                  const Attitude* attitude, uint32_t a, uint32_t b);
  void OwnFrame(aircraft::AircraftObject* object);

 private:
  UserAircraftRecord* current() const { return current_; }
  void WriteReals(UserAircraftRecord& r, const PoseBlock& pose);
  void PublishCurrent();

  const void* object_table_[aircraft::kObjectEntries] = {};
  const void* info_table_[aircraft::kInfoEntries] = {};
  std::vector<std::unique_ptr<UserAircraftRecord>> records_;
  UserAircraftRecord* current_ = nullptr;
  uint32_t own_frame_calls_ = 0;
  std::vector<PropertyCall> property_calls_;
  std::vector<PoseCall> pose_calls_;
};

}  // namespace rgw::fs9
