// Module 0x0E, the scenery engine, as a memory image around its `Linkage`: the custom-command
// slot holding the build's own handler (real code at its fixed distance below the `Linkage`,
// which records the command and moves past it), the current-object pointers, the running
// object's pose fields, draw (+44, recorded), and the ground-height providers (+80/+84) that
// the engine's ground query asks. On every tick it runs the streams queued with AddStream
// (scenery_driver.h) and then queries the ground under the user aircraft.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fs2004/scenery_interface.h"
#include "fs2004/sim_host.h"

namespace rgw::fs9 {

class SceneryModule : public SimModule {
 public:
  explicit SceneryModule(SimHost& host);

  void OnTick() override;
  // A freed module's handler in the slot gives way to the build's own, its providers go.
  void OnModuleFreed(HMODULE module) override;

  // The custom-command slot and the address of the build's own handler.
  scenery::CommandHandlerFn command_slot() const;
  void SetCommandSlot(scenery::CommandHandlerFn handler);
  scenery::CommandHandlerFn own_command_handler() const;

  // The current-object pointer (and its copy) and the running object's pose.
  uint32_t current_object() const;
  uint32_t current_object_copy() const;
  void SetCurrentObject(uint32_t data);
  PoseBlock running_pose() const;
  void SetRunningPose(const PoseBlock& pose);

  // Commands the build's own handler received (opcode, tag, sub-command, data offset).
  struct OwnCommand {
    scenery::CustomCommand command;
    uint32_t stream_offset;  // from the start of the stream being run, or ~0u
  };
  const std::vector<OwnCommand>& own_commands() const { return own_commands_; }
  void RecordOwnCommand(const uint8_t* command);

  // What was drawn, in order.
  struct Drawn {
    const void* data;
    PoseBlock pose;
    uint64_t tick;
  };
  const std::vector<Drawn>& drawn() const { return drawn_; }
  void ClearDrawn() { drawn_.clear(); }
  void Draw(const void* data, const PoseBlock* pose);

  // Ground-height providers and the engine's ground query.
  uint32_t AddGroundProvider(scenery::GroundProviderFn provider, uint32_t user);
  bool RemoveGroundProvider(uint32_t handle);
  size_t ground_providers() const { return providers_.size(); }
  scenery::GroundResult QueryGround(const WorldPosition& position, uint32_t flags);
  // The answer of the last tick's query under the user aircraft.
  const scenery::GroundResult& user_ground() const { return user_ground_; }

  // Streams run on every tick, in the order added, each for its object (or none). The bytes
  // stay the caller's and must outlive the registration.
  void AddStream(uint8_t* stream, size_t size, scenery::SceneryObject* object = nullptr);
  void ClearStreams() { streams_.clear(); }

  // The stream being run (for the own handler's offsets), set by the driver.
  void SetRunningStream(const uint8_t* start) { running_stream_ = start; }

 private:
  struct Provider {
    uint32_t handle;
    scenery::GroundProviderFn fn;
    uint32_t user;
  };
  struct Stream {
    uint8_t* bytes;
    size_t size;
    scenery::SceneryObject* object;
  };
  std::vector<OwnCommand> own_commands_;
  std::vector<Drawn> drawn_;
  std::vector<Provider> providers_;
  uint32_t next_handle_ = 1;
  scenery::GroundResult user_ground_{};
  uint32_t last_ground_source_ = ~0u;
  std::vector<Stream> streams_;
  const uint8_t* running_stream_ = nullptr;
};

}  // namespace rgw::fs9
