// The session's own eyes on the running simulator: a link client on the simulator's desktop
// (the window link, through NeskCli and the tools' request layer, on a thread of its own that
// keeps its window served) that reads what the sample airport's scenery copied into its block
// DemoSeen and the door points of NeskChor's DoorProfile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fs2004/world_position.h"
#include "link/door_geometry.h"

namespace rgw::demo {

// The sample airport's block DemoSeen (key 0x44454D4F, 1), as its service scenery
// (product/sample-airport.txt) lays it out.
#pragma pack(push, 4)
struct DemoSeen {
  float door1[4];               // Door1 of DoorProfile: x, y, z, angle
  int16_t serviceCommand;       // the ServiceCommand word
  int16_t towStatus;            // 0 ready, the running step, -1 ended
  uint32_t sound;               // the service sound's handle, 0 = none
  uint8_t unused[8];
  fs9::PoseBlock aircraft;      // the user aircraft's position and attitude
  fs9::WorldPosition stairs;    // where the stairs stand
  uint8_t tail[4];
};
#pragma pack(pop)
static_assert(offsetof(DemoSeen, door1) == 0);
static_assert(offsetof(DemoSeen, serviceCommand) == 16);
static_assert(offsetof(DemoSeen, towStatus) == 18);
static_assert(offsetof(DemoSeen, sound) == 20);
static_assert(offsetof(DemoSeen, aircraft) == 32);
static_assert(offsetof(DemoSeen, stairs) == 68);
static_assert(sizeof(DemoSeen) == 96);

inline constexpr int32_t kDemoSeenKey0 = 0x44454D4F;
inline constexpr int32_t kDemoSeenKey1 = 1;

class SessionDesktop;

class SceneryWatch {
 public:
  // A thread on the desktop; the link is opened by Open.
  explicit SceneryWatch(const SessionDesktop& desktop);
  ~SceneryWatch();
  SceneryWatch(const SceneryWatch&) = delete;
  SceneryWatch& operator=(const SceneryWatch&) = delete;

  // Connects (retrying for up to `ms`); false when the core window did not answer.
  bool Open(unsigned ms);
  bool Linked() const;
  bool ReadSeen(DemoSeen& seen);
  bool ReadDoors(DoorGeometry& doors);
  // The simulator version word of SystemVars.
  bool ReadVersion(uint16_t& version);
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rgw::demo
