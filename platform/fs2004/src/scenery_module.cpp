// Module 0x0E, the scenery engine (see scenery_module.h).
#include "fs2004/scenery_module.h"

#include <cstring>

#include "fs2004/entry_support.h"
#include "fs2004/scenery_driver.h"
#include "fs2004/sim_modules.h"
#include "fs2004/sim_state_module.h"

namespace rgw::fs9 {
namespace {
using namespace scenery;

// Turns a distance below the module's table into the signed offset that the image accessors take,
// so Below(8) is -8.
constexpr int32_t Below(uint32_t distance) { return -static_cast<int32_t>(distance); }

SceneryModule* Self() { return CurrentModule<SceneryModule>(kSceneryModule); }

// The build's own custom-command handler: the simulator's work for a command that is not its
// own extension's is to record it and pass over its 8 bytes.
uint32_t RGW_FS9_ENTRY OwnCommandHandler(void* /*context*/, uint8_t** command) {
  // With nothing to advance, the handler answers 1 and touches nothing. Otherwise it answers 0.
  if (!command || !*command) return 1;
  // Only the recording is guarded. The advance stays outside, so the caller's stream pointer still
  // moves past the command when no scenery module is current.
  Guarded("scenery own handler", 0, [&] {
    if (auto* self = Self()) self->RecordOwnCommand(*command);
    return 0;
  });
  *command += kCustomCommandSize;
  return 0;
}

int32_t RGW_FS9_ENTRY DrawEntry(const void* draw_data, const PoseBlock* pose) {
  return Guarded("scenery draw", 0, [&] {
    if (auto* self = Self()) self->Draw(draw_data, pose);
    return 0;
  });
}

uint32_t RGW_FS9_ENTRY AddGroundProviderEntry(GroundProviderFn provider, uint32_t user) {
  return Guarded("ground provider add", 0u, [&] {
    auto* self = Self();
    return self ? self->AddGroundProvider(provider, user) : 0u;
  });
}

int32_t RGW_FS9_ENTRY RemoveGroundProviderEntry(uint32_t handle) {
  return Guarded("ground provider remove", 0, [&] {
    auto* self = Self();
    return self && self->RemoveGroundProvider(handle) ? 1 : 0;
  });
}

// Goes through memcpy because the fields below the table need not be aligned for T, and a cast
// pointer would then be undefined behaviour.
template <class T>
T ReadUnaligned(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
void WriteUnaligned(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

}  // namespace

SceneryModule::SceneryModule(SimHost& host)
    : SimModule(host, kSceneryModule, kSceneryAbove, kSceneryBelow) {
  image().SetEntry(kDraw, &DrawEntry);
  image().SetEntry(kAddGroundProvider, &AddGroundProviderEntry);
  image().SetEntry(kRemoveGroundProvider, &RemoveGroundProviderEntry);
  // The jump gives the handler an address inside the image. The command slot is then filled with
  // that address, not with &OwnCommandHandler, so a call through the slot reaches the function by
  // way of the jump.
  image().SetJump(Below(kOwnCommandHandlerBelow), reinterpret_cast<const void*>(&OwnCommandHandler));
  SetCommandSlot(own_command_handler());
}

// The slot is one 32-bit word holding a function address, so this and SetCommandSlot depend on a
// 32-bit build.
CommandHandlerFn SceneryModule::command_slot() const {
  return reinterpret_cast<CommandHandlerFn>(image().Field<uint32_t>(Below(kCustomCommandSlotBelow)));
}

void SceneryModule::SetCommandSlot(CommandHandlerFn handler) {
  image().SetWord(Below(kCustomCommandSlotBelow), reinterpret_cast<uint32_t>(handler));
}

CommandHandlerFn SceneryModule::own_command_handler() const {
  return reinterpret_cast<CommandHandlerFn>(image().At(Below(kOwnCommandHandlerBelow)));
}

uint32_t SceneryModule::current_object() const {
  return ReadUnaligned<uint32_t>(image().At(Below(kCurrentObjectBelow)));
}

uint32_t SceneryModule::current_object_copy() const {
  return ReadUnaligned<uint32_t>(image().At(Below(kCurrentObjectCopyBelow)));
}

// The value is kept at two places in the image, each with its own getter. Write both together, or
// readers of one would see a different object from readers of the other.
void SceneryModule::SetCurrentObject(uint32_t data) {
  WriteUnaligned(image().At(Below(kCurrentObjectBelow)), data);
  WriteUnaligned(image().At(Below(kCurrentObjectCopyBelow)), data);
}

// The position and the three angles have separate places in the image. They are gathered here into
// one block, and SetRunningPose scatters them back to the same places.
PoseBlock SceneryModule::running_pose() const {
  PoseBlock pose{};
  std::memcpy(&pose.position, image().At(Below(kRunningPositionBelow)), sizeof pose.position);
  pose.attitude.pitch = ReadUnaligned<int32_t>(image().At(Below(kRunningPitchBelow)));
  pose.attitude.bank = ReadUnaligned<int32_t>(image().At(Below(kRunningBankBelow)));
  pose.attitude.heading = ReadUnaligned<uint32_t>(image().At(Below(kRunningHeadingBelow)));
  return pose;
}

void SceneryModule::SetRunningPose(const PoseBlock& pose) {
  std::memcpy(image().At(Below(kRunningPositionBelow)), &pose.position, sizeof pose.position);
  WriteUnaligned(image().At(Below(kRunningPitchBelow)), pose.attitude.pitch);
  WriteUnaligned(image().At(Below(kRunningBankBelow)), pose.attitude.bank);
  WriteUnaligned(image().At(Below(kRunningHeadingBelow)), pose.attitude.heading);
}

void SceneryModule::RecordOwnCommand(const uint8_t* command) {
  OwnCommand own{};
  std::memcpy(&own.command, command, sizeof own.command);
  // The offset is counted from the start of the running stream, so a command 24 bytes in gets 24.
  // With no stream running there is no base, and all bits set marks that.
  own.stream_offset = running_stream_ ? static_cast<uint32_t>(command - running_stream_) : ~0u;
  own_commands_.push_back(own);
  host().trace().Add("scenery", "own-command at=%u opcode=%u tag=0x%04X sub=%u data=%d",
                     own.stream_offset, own.command.opcode, own.command.tag, own.command.sub,
                     own.command.data_offset);
}

// Draws nothing: the call is stored with its tick and traced. The data pointer is kept as an
// address and not read here, and a null pose is recorded as all zeros.
void SceneryModule::Draw(const void* data, const PoseBlock* pose) {
  Drawn d{data, pose ? *pose : PoseBlock{}, host().tick_count()};
  drawn_.push_back(d);
  host().trace().Add("draw", "data=%p lat=%lld lon=%lld alt=%lld heading=%08X", data,
                     static_cast<long long>(d.pose.position.latitude >> 32),
                     static_cast<long long>(d.pose.position.longitude >> 32),
                     static_cast<long long>(d.pose.position.altitude >> 32),
                     d.pose.attitude.heading);
}

// Returns 0 for a null function, otherwise a handle that removal leaves out of circulation,
// because next_handle_ only moves forward here. Adding the same function twice gives two entries,
// each with its own handle.
uint32_t SceneryModule::AddGroundProvider(GroundProviderFn provider, uint32_t user) {
  if (!provider) {
    host().trace().Add("error", "ground provider add with a null function");
    return 0;
  }
  uint32_t handle = next_handle_++;
  providers_.push_back({handle, provider, user});
  host().trace().Add("ground", "provider+ handle=%u fn=%p user=%08X", handle,
                     reinterpret_cast<void*>(provider), user);
  return handle;
}

bool SceneryModule::RemoveGroundProvider(uint32_t handle) {
  for (auto it = providers_.begin(); it != providers_.end(); ++it)
    if (it->handle == handle) {
      // The erase invalidates the iterator, so the loop must not go on after it. The return right
      // after the trace sees to that.
      providers_.erase(it);
      host().trace().Add("ground", "provider- handle=%u", handle);
      return true;
    }
  host().trace().Add("error", "ground provider remove of unknown handle %u", handle);
  return false;
}

// Asks the registered providers in turn and takes the first that returns 1. If none does, the
// answer is the engine's own height from the state block, held in 1/256 steps: a stored 2560 gives
// 10.0.
GroundResult SceneryModule::QueryGround(const WorldPosition& position, uint32_t flags) {
  GroundResult engine{};
  engine.height = host().state().Field<int32_t>(simstate::kGroundElevation) / 256.0;
  // Newest first; a copy, so a provider may add or remove providers while it is asked.
  std::vector<Provider> providers(providers_.rbegin(), providers_.rend());
  for (const Provider& p : providers) {
    // Each provider starts from a fresh copy of the engine's answer, so values written by one that
    // then declines do not leak into the next one's answer.
    GroundResult answer = engine;
    if (p.fn(&position, &answer, flags, p.user) == 1) {
      // Traced only when the answering source changes. OnTick asks on every tick, and an entry for
      // each answer would flood the trace.
      if (p.handle != last_ground_source_)
        host().trace().Add("ground", "answer handle=%u height=%.3f", p.handle, answer.height);
      last_ground_source_ = p.handle;
      return answer;
    }
  }
  if (last_ground_source_ != 0) host().trace().Add("ground", "answer engine height=%.3f", engine.height);
  // Here 0 stands for the engine itself, so the next provider that answers counts as a change and
  // is traced.
  last_ground_source_ = 0;
  return engine;
}

// Only the pointers are stored, and OnTick runs the stream again on each tick. The caller must
// keep the bytes and the object alive for as long as the stream stays listed.
void SceneryModule::AddStream(uint8_t* stream, size_t size, SceneryObject* object) {
  streams_.push_back({stream, size, object});
}

// Runs before the library is freed, through the host's hook. It drops the code addresses that
// would soon point into unmapped memory: the handler in the command slot and the ground providers.
void SceneryModule::OnModuleFreed(HMODULE module) {
  if (InModule(reinterpret_cast<const void*>(command_slot()), module)) {
    host().trace().Add("error", "custom-command slot still held a handler of an unloaded module; "
                                "the build's own handler is back");
    SetCommandSlot(own_command_handler());
  }
  // Walks from the end so that an erase shifts only entries already checked. With A, B, C where B
  // and C belong to the module, index 2 drops C, 1 drops B, and 0 still finds A.
  for (size_t i = providers_.size(); i-- > 0;)
    if (InModule(reinterpret_cast<const void*>(providers_[i].fn), module)) {
      host().trace().Add("error", "ground provider %u of an unloaded module removed",
                         providers_[i].handle);
      providers_.erase(providers_.begin() + i);
    }
}

void SceneryModule::OnTick() {
  if (!streams_.empty()) {
    SceneryDriver driver(host());
    // Runs over a copy, so a stream added by code called during the run cannot invalidate the
    // loop. It gets its first run on the next tick.
    std::vector<Stream> streams = streams_;
    for (const Stream& s : streams) driver.RunScenery(s.bytes, s.size, s.object);
  }
  SimStateModule& state = host().state();
  WorldPosition user{state.Field<int64_t>(simstate::kUserLatitude),
                     state.Field<int64_t>(simstate::kUserLongitude),
                     state.Field<int64_t>(simstate::kUserAltitude)};
  // The ground is asked after the streams have run, so providers or state changed by their
  // commands already count in this tick's answer.
  user_ground_ = QueryGround(user, kGroundWanted);
}

std::unique_ptr<SimModule> MakeSceneryModule(SimHost& host) {
  return std::make_unique<SceneryModule>(host);
}

}  // namespace rgw::fs9
