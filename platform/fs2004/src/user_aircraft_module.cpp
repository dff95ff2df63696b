// Module 0x19, the user aircraft (see user_aircraft_module.h).
#include "fs2004/user_aircraft_module.h"

#include <cstring>

#include "fs2004/entry_support.h"
#include "fs2004/geo_math.h"
#include "fs2004/sim_modules.h"
#include "fs2004/sim_state_module.h"

namespace rgw::fs9 {
namespace {
using namespace aircraft;

// Keeps a record for each user aircraft switched in and lets modules reach it through tables of
// function pointers. The property, pose, data, info and text entries find the module through Self
// and pass their pointer through Live or LiveInfo before using a record. Position and heading
// exist twice, as fixed-point values in the state block and as doubles in the record's data, with
// synced holding the doubles both sides last agreed on. Each tick publishes the current object and
// calls its FrameEntry; when that call reaches OwnFrame, doubles changed by a module are carried
// back into the block.
UserAircraftModule* Self() { return CurrentModule<UserAircraftModule>(kUserAircraftModule); }

// Copies with memcpy because the offset need not be aligned for T. The caller keeps offset +
// sizeof(T) inside the block.
template <class T>
T ReadAt(const uint8_t* data, uint32_t offset) {
  T v;
  std::memcpy(&v, data + offset, sizeof v);
  return v;
}

template <class T>
void WriteAt(uint8_t* data, uint32_t offset, T v) {
  std::memcpy(data + offset, &v, sizeof v);
}

uint32_t RGW_FS9_ENTRY OwnFrameEntry(AircraftObject* object, uint32_t, uint32_t) {
  return Guarded("aircraft frame", 0u, [&] {
    if (auto* self = Self()) self->OwnFrame(object);
    return 0u;
  });
}

int32_t RGW_FS9_ENTRY SetPropertyEntry(AircraftObject* object, uint32_t group, uint32_t id,
                                       uint32_t value) {
  return Guarded("aircraft property", 0, [&] {
    auto* self = Self();
    return self ? self->SetProperty(object, group, id, value) : 0;
  });
}

int32_t RGW_FS9_ENTRY SetPoseEntry(AircraftObject* object, const WorldPosition* position,
                                   const Attitude* attitude, uint32_t a, uint32_t b) {
  return Guarded("aircraft pose", 0, [&] {
    auto* self = Self();
    return self ? self->SetPose(object, position, attitude, a, b) : 0;
  });
}

// Hands out the record's own bytes, not a copy, so what a module writes there is what OwnFrame
// compares at the next per-frame call.
uint8_t* RGW_FS9_ENTRY SimulationDataEntry(AircraftObject* object) {
  return Guarded("aircraft simulation data", static_cast<uint8_t*>(nullptr), [&]() -> uint8_t* {
    auto* self = Self();
    UserAircraftRecord* r = self ? self->Live(object, "simulation data") : nullptr;
    return r ? r->data : nullptr;
  });
}

AircraftInfo* RGW_FS9_ENTRY InfoEntry(AircraftObject* object) {
  return Guarded("aircraft info", static_cast<AircraftInfo*>(nullptr), [&]() -> AircraftInfo* {
    auto* self = Self();
    UserAircraftRecord* r = self ? self->Live(object, "info") : nullptr;
    return r ? &r->info : nullptr;
  });
}

int32_t RGW_FS9_ENTRY TextEntry(AircraftInfo* info, uint32_t which, char* buffer, uint32_t size) {
  auto* self = Self();
  UserAircraftRecord* r = self ? self->LiveInfo(info) : nullptr;
  // Size 0 has to be refused before size - 1 is computed: unsigned, it would wrap to 0xFFFFFFFF
  // and let the whole text through.
  if (!r || !buffer || size == 0) return 0;
  const std::string* text = which == kTextFolder  ? &r->folder
                            : which == kTextTitle ? &r->title
                            : which == kTextName  ? &r->name
                                                  : nullptr;
  if (!text) return 0;
  // One byte is kept for the terminator. With size 7, the 14 characters of "Boeing 737-800" give n
  // = 6 and the buffer holds "Boeing".
  size_t n = text->size() < size - 1 ? text->size() : size - 1;
  std::memcpy(buffer, text->data(), n);
  buffer[n] = 0;
  return 1;
}

// Fills the table slots that have no real entry, so a call through one is traced and answered with
// 0.
int32_t RGW_FS9_ENTRY NotOfferedEntry(void* object) {
  return Guarded("aircraft entry", 0, [&] {
    if (SimHost* host = SimHost::Current())
      host->trace().Add("error", "aircraft object entry not offered (object %p)", object);
    return 0;
  });
}

uint8_t* RGW_FS9_ENTRY UserSimulationData() {
  auto* self = Self();
  return self ? self->simulation_data() : nullptr;
}

AircraftObject* RGW_FS9_ENTRY UserAircraftEntry() {
  auto* self = Self();
  return self ? self->user_aircraft() : nullptr;
}

}  // namespace

UserAircraftModule::UserAircraftModule(SimHost& host)
    : SimModule(host, kUserAircraftModule, useraircraft::kUserAircraftSize) {
  image().SetEntry(useraircraft::kSimulationData, &UserSimulationData);
  image().SetEntry(useraircraft::kUserAircraft, &UserAircraftEntry);
  // Both tables are filled completely before the served slots are set; the other order would wipe
  // the real entries.
  for (auto& e : object_table_) e = reinterpret_cast<const void*>(&NotOfferedEntry);
  for (auto& e : info_table_) e = reinterpret_cast<const void*>(&NotOfferedEntry);
  object_table_[kEntrySetProperty] = reinterpret_cast<const void*>(&SetPropertyEntry);
  object_table_[kEntrySetPose] = reinterpret_cast<const void*>(&SetPoseEntry);
  object_table_[kEntrySimulationData] = reinterpret_cast<const void*>(&SimulationDataEntry);
  object_table_[kEntryInfo] = reinterpret_cast<const void*>(&InfoEntry);
  info_table_[kEntryText] = reinterpret_cast<const void*>(&TextEntry);
  SwitchUserAircraft("Aircraft\\Default", "Default Aircraft");  // relative, as the simulator names it
}

// The old record stays in records_, marked not live, so a module still holding its pointer is
// recognised and refused instead of reading freed memory.
AircraftObject* UserAircraftModule::SwitchUserAircraft(const std::string& folder,
                                                       const std::string& title,
                                                       const std::string& name) {
  // The pose comes from the state block, not from the old record, so the new aircraft stands at
  // the current pose even when there was no aircraft before.
  PoseBlock pose = user_pose();
  auto r = std::make_unique<UserAircraftRecord>();
  r->object.Table = object_table_;
  r->object.Kind = kUserAircraftKind;
  // Hooks on the old object do not carry over; a module has to hook the new object again.
  r->object.FrameEntry = own_frame_entry();
  r->info.Table = info_table_;
  r->folder = folder;
  r->title = title;
  r->name = name.empty() ? title : name;
  // A new aircraft starts on the ground whatever the old one's state was, so one in the air needs
  // SetOnGround(false) after the switch.
  r->data[kOnGround] = 1;
  if (current_) current_->live = false;
  records_.push_back(std::move(r));
  current_ = records_.back().get();
  WriteReals(*current_, pose);
  PublishCurrent();
  host().trace().Add("aircraft", "switch object=%p folder=%s title=%s",
                     static_cast<void*>(&current_->object), folder.c_str(), title.c_str());
  return &current_->object;
}

void UserAircraftModule::RemoveUserAircraft() {
  if (current_) current_->live = false;
  current_ = nullptr;
  PublishCurrent();
  host().trace().Add("aircraft", "removed");
}

// The block stores the object's address as a 32-bit word, with 0 for no aircraft, so the cast
// relies on a 32-bit build.
void UserAircraftModule::PublishCurrent() {
  host().state().Field<uint32_t>(simstate::kCurrentUserObject) =
      current_ ? reinterpret_cast<uint32_t>(&current_->object) : 0;
}

PoseBlock UserAircraftModule::user_pose() const {
  PoseBlock pose;
  std::memcpy(&pose, host().state().block() + simstate::kUserPose, sizeof pose);
  return pose;
}

// Writes the same doubles to data and synced, bit for bit, which lets OwnFrame tell that nobody
// has touched them. Of the attitude, only the heading is mirrored.
void UserAircraftModule::WriteReals(UserAircraftRecord& r, const PoseBlock& pose) {
  r.synced[0] = geo::LatitudeRadians(pose.position.latitude);
  r.synced[1] = geo::LongitudeRadians(pose.position.longitude);
  r.synced[2] = geo::AltitudeMetres(pose.position.altitude);
  r.synced[3] = geo::TurnRadians(pose.attitude.heading);
  WriteAt(r.data, kLatitudeReal, r.synced[0]);
  WriteAt(r.data, kLongitudeReal, r.synced[1]);
  WriteAt(r.data, kAltitudeReal, r.synced[2]);
  WriteAt(r.data, kHeadingReal, r.synced[3]);
}

// The block is written even without an aircraft, so the next switch starts from this pose. With
// one, all four doubles are rewritten, which drops module changes OwnFrame has not yet taken.
void UserAircraftModule::MoveUserAircraft(const PoseBlock& pose) {
  std::memcpy(host().state().block() + simstate::kUserPose, &pose, sizeof pose);
  if (current_) WriteReals(*current_, pose);
}

void UserAircraftModule::SetOnGround(bool on_ground) {
  if (current_) current_->data[kOnGround] = on_ground ? 1 : 0;
}

void UserAircraftModule::SetEngines(const std::vector<double>& fractions) {
  if (!current_) return;
  uint32_t n = static_cast<uint32_t>(fractions.size());
  WriteAt(current_->data, kEngineCount, n);
  // Records lie eight bytes apart, one double each, so the second fraction goes to kEngineRecords
  // + 8. The second bound stops the writes after kMaxEngines records.
  for (uint32_t i = 0; i < n && i < kMaxEngines; ++i)
    WriteAt(current_->data, kEngineRecords + 8 * i, fractions[i]);
}

AircraftObject* UserAircraftModule::user_aircraft() const {
  return current_ ? &current_->object : nullptr;
}

AircraftInfo* UserAircraftModule::user_info() const { return current_ ? &current_->info : nullptr; }

uint8_t* UserAircraftModule::simulation_data() const { return current_ ? current_->data : nullptr; }

FrameEntryFn UserAircraftModule::own_frame_entry() const { return &OwnFrameEntry; }

// Compares addresses without dereferencing object, so a stale, foreign or null pointer can be
// passed in. The what text names the refused call in the trace.
UserAircraftRecord* UserAircraftModule::Live(const AircraftObject* object, const char* what) {
  for (auto& r : records_)
    if (&r->object == object) {
      if (r->live) return r.get();
      host().trace().Add("error", "aircraft %s on a stale object %p", what,
                         static_cast<const void*>(object));
      return nullptr;
    }
  host().trace().Add("error", "aircraft %s on an unknown object %p", what,
                     static_cast<const void*>(object));
  return nullptr;
}

UserAircraftRecord* UserAircraftModule::LiveInfo(const AircraftInfo* info) {
  for (auto& r : records_)
    if (&r->info == info) return r->live ? r.get() : nullptr;
  return nullptr;
}

int32_t UserAircraftModule::SetProperty(AircraftObject* object, uint32_t group, uint32_t id,
                                        uint32_t value) {
  UserAircraftRecord* r = Live(object, "set property");
  if (!r) return 0;
  // Recorded before group and id are examined, so property_calls_ also holds calls that are then
  // answered with 0.
  property_calls_.push_back({group, id, value});
  host().trace().Add("aircraft", "property group=%u id=%u value=%08X", group, id, value);
  if (group != kPropertyGroupAttitude || id != kPropertyHeading) return 0;
  // Only the heading: reals a module changed this frame and the simulator has not yet taken
  // (a carried aircraft's position) still move the aircraft at the next own per-frame call.
  PoseBlock pose = user_pose();
  pose.attitude.heading = value;
  std::memcpy(host().state().block() + simstate::kUserPose, &pose, sizeof pose);
  // synced has to move together with data, or OwnFrame would take this heading for a module's
  // change and convert it back from radians.
  r->synced[3] = geo::TurnRadians(value);
  WriteAt(r->data, kHeadingReal, r->synced[3]);
  return 1;
}

// The result is 0 whether or not the pose was applied. The words a and b are recorded and have no
// effect on the move.
int32_t UserAircraftModule::SetPose(AircraftObject* object, const WorldPosition* position,
                                    const Attitude* attitude, uint32_t a, uint32_t b) {
  UserAircraftRecord* r = Live(object, "set pose");
  if (!r || !position || !attitude) return 0;
  PoseBlock pose{*position, *attitude};
  pose_calls_.push_back({pose, a, b});
  MoveUserAircraft(pose);
  return 0;
}

void UserAircraftModule::OwnFrame(AircraftObject* object) {
  // Counted before the object is checked, so calls for an object that is not current count too.
  ++own_frame_calls_;
  UserAircraftRecord* r = current_;
  if (!r || &r->object != object) return;
  // The reals drive the aircraft: follow what a module changed since the simulator wrote them.
  double reals[4] = {ReadAt<double>(r->data, kLatitudeReal), ReadAt<double>(r->data, kLongitudeReal),
                     ReadAt<double>(r->data, kAltitudeReal), ReadAt<double>(r->data, kHeadingReal)};
  if (std::memcmp(reals, r->synced, sizeof reals) == 0) return;
  // Only what changed follows, so an untouched coordinate keeps its exact fixed-point value.
  PoseBlock pose = user_pose();
  if (reals[0] != r->synced[0]) pose.position.latitude = geo::LatitudeFromRadians(reals[0]);
  if (reals[1] != r->synced[1]) pose.position.longitude = geo::LongitudeFromRadians(reals[1]);
  if (reals[2] != r->synced[2]) pose.position.altitude = geo::FixedFromMetres(reals[2]);
  if (reals[3] != r->synced[3]) pose.attitude.heading = geo::TurnFromRadians(reals[3]);
  std::memcpy(host().state().block() + simstate::kUserPose, &pose, sizeof pose);
  // Makes the values just taken the new baseline; otherwise the same difference would be found and
  // applied again at each later call.
  std::memcpy(r->synced, reals, sizeof reals);
}

// Stale records are checked as well as the current one. Putting the own entry back drops the whole
// chain of that object, including hooks of other modules that the unloaded one had saved.
void UserAircraftModule::OnModuleFreed(HMODULE module) {
  for (auto& r : records_)
    if (InModule(reinterpret_cast<const void*>(r->object.FrameEntry), module)) {
      host().trace().Add("error", "aircraft per-frame entry still pointed into an unloaded "
                                  "module; the simulator's own entry is back");
      r->object.FrameEntry = own_frame_entry();
    }
}

void UserAircraftModule::OnTick() {
  PublishCurrent();
  // Goes through FrameEntry and not straight to OwnFrame, so that hooks run; OwnFrame is reached
  // only if they pass the call on.
  if (current_ && current_->object.FrameEntry) current_->object.FrameEntry(&current_->object, 1, 0);
}

std::unique_ptr<SimModule> MakeUserAircraftModule(SimHost& host) {
  return std::make_unique<UserAircraftModule>(host);
}

}  // namespace rgw::fs9
