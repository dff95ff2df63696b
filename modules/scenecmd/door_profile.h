// NeskChor's door profile: the 728-byte `DoorProfile` block (key -1, 0) whose head is the
// `DoorGeometry` the configuration tool writes, its state word, and its loading from and
// saving to the user aircraft's profile file `choreo.cfg` through the simulator's settings
// service.
#pragma once
#include <cstddef>
#include <cstdint>

#include "link/door_geometry.h"

namespace chor {

struct ChorState;

constexpr int32_t DoorProfileKey0 = -1;
constexpr int32_t DoorProfileKey1 = 0;

// Presence mask bits, in the order of the point keys.
constexpr uint16_t DoorPointBit[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};

// State word bits.
constexpr uint16_t StateSaveRequested = 0x0001;
constexpr uint16_t StateSaved = 0x0002;
constexpr uint16_t StateSameAircraft = 0x0004;

// Module state of the profile: the aircraft folder of the last load (empty at start).
struct DoorProfileState {
  char folder[520] = {};
};

#pragma pack(push, 1)
// One of P01 to P30: four reals and an integer; their meaning belongs to the scenery.
struct ProfileExtraPoint {
  float values[4];
  int32_t integer;
};
static_assert(offsetof(ProfileExtraPoint, values) == 0);
static_assert(offsetof(ProfileExtraPoint, integer) == 16);
static_assert(sizeof(ProfileExtraPoint) == 20);

struct DoorProfile {
  rgw::DoorGeometry geometry;
  // The trailing integer of Door1, Door2, Door3, Door4, Front, Rear and NoseGear.
  int32_t pointInteger[7];
  int32_t id[2];
  ProfileExtraPoint extra[30];
};
#pragma pack(pop)
static_assert(offsetof(DoorProfile, geometry) == 0);
static_assert(offsetof(DoorProfile, geometry.type) == 0);
static_assert(offsetof(DoorProfile, geometry.mask) == 4);
static_assert(offsetof(DoorProfile, geometry.state) == 6);
static_assert(offsetof(DoorProfile, geometry.door1) == 8);
static_assert(offsetof(DoorProfile, geometry.noseGear) == 88);
static_assert(offsetof(DoorProfile, pointInteger) == 92);
static_assert(offsetof(DoorProfile, id) == 120);
static_assert(offsetof(DoorProfile, extra) == 128);
static_assert(sizeof(DoorProfile) == 728);
constexpr uint16_t DoorProfileSize = sizeof(DoorProfile);

// The simulator's settings service on one profile file (path without extension). Missing
// keys leave the caller's values as they are; the service reports no other errors.
class ProfileService {
 public:
  virtual ~ProfileService() = default;
  virtual void ReadText(const char* path, const char* section, const char* key, char* buffer,
                        int32_t size) = 0;
  virtual void ReadReals(const char* path, const char* section, const char* key,
                         double* values, int32_t count) = 0;
  virtual void ReadIntegers(const char* path, const char* section, const char* key,
                            int32_t* values, int32_t count) = 0;
  virtual void WriteText(const char* path, const char* section, const char* key,
                         const char* text) = 0;
  virtual void WriteReals(const char* path, const char* section, const char* key,
                          const double* values, int32_t count) = 0;
  virtual void WriteIntegers(const char* path, const char* section, const char* key,
                             const int32_t* values, int32_t count) = 0;
};

// Fills the block (728 bytes) from the profile file at path; the block is cleared first.
void LoadDoorProfile(ProfileService& profiles, const char* path, uint8_t* block);
// Writes every key of the block to the profile file at path; the block is not changed.
void SaveDoorProfile(ProfileService& profiles, const char* path, const uint8_t* block);

// The user aircraft's folder (1) or title (2), NUL-terminated in buffer: 0, or -1 when there
// is no aircraft, an unknown selector or no text.
int32_t GetUserAircraftText(ChorState& state, int32_t which, char* buffer, uint32_t size);

// Sub-command 19: loads the profile when the aircraft's folder changed, otherwise carries out
// a requested save; 0, or -1 when the folder cannot be read or the block is missing.
int32_t RefreshDoorProfile(ChorState& state);

}  // namespace chor
