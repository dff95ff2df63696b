// The door profile: loading the DoorProfile block from the user aircraft's choreo.cfg when the
// aircraft's folder changes, saving it back when the scenery or a tool asked for it, and the
// state word that tells them which of the two happened. Runs on the simulator's thread.
#include "door_profile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "block_store.h"
#include "chor_state.h"
#include "subcommand_entries.h"
#include "variables.h"

namespace chor {
namespace {

constexpr char DescrSection[] = "Descr";
constexpr char GeomSection[] = "Geom";
constexpr char ProfileFileName[] = "\\Choreo";

// A point key: where its reals lie in the block, how many values the file lists (the reals,
// then the integer) and how many of them are coordinates that decide its presence.
struct PointKey {
  const char* key;
  uint32_t offset;
  int32_t values;
  int32_t coordinates;
};
constexpr PointKey PointKeys[7] = {
    {"Door1", 8, 5, 3},  {"Door2", 24, 4, 3}, {"Door3", 36, 4, 3}, {"Door4", 48, 5, 3},
    {"Front", 64, 4, 3}, {"Rear", 76, 4, 3},  {"NoseGear", 88, 2, 1},
};

// A real from the file as the integer the block keeps: truncated toward zero, held inside the
// 32-bit range (NaN gives 0).
int32_t TruncatedInteger(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

uint16_t StateWord(const uint8_t* block) { return Load<uint16_t>(block + 6); }
void SetStateWord(uint8_t* block, uint16_t word) { Store<uint16_t>(block + 6, word); }

}  // namespace

void LoadDoorProfile(ProfileService& profiles, const char* path, uint8_t* block) {
  std::memset(block, 0, DoorProfileSize);

  char type[5] = {};
  profiles.ReadText(path, DescrSection, "Type", type, sizeof type);
  std::memcpy(block, type, 4);

  uint16_t mask = 0;
  for (int p = 0; p < 7; ++p) {
    const PointKey& k = PointKeys[p];
    double values[5] = {};
    profiles.ReadReals(path, GeomSection, k.key, values, k.values);
    bool present = false;
    for (int i = 0; i < k.coordinates; ++i) present = present || values[i] != 0.0;
    if (!present) continue;
    mask |= DoorPointBit[p];
    for (int i = 0; i < k.values - 1; ++i)
      Store<float>(block + k.offset + 4 * i, static_cast<float>(values[i]));
    Store<int32_t>(block + 92 + 4 * p, TruncatedInteger(values[k.values - 1]));
  }
  Store<uint16_t>(block + 4, mask);

  int32_t id[2] = {};
  profiles.ReadIntegers(path, GeomSection, "ID", id, 2);
  std::memcpy(block + 120, id, sizeof id);

  for (int n = 0; n < 30; ++n) {
    char key[8];
    std::snprintf(key, sizeof key, "P%02d", n + 1);
    double values[5] = {};
    profiles.ReadReals(path, GeomSection, key, values, 5);
    uint8_t* point = block + 128 + 20 * n;
    for (int i = 0; i < 4; ++i) Store<float>(point + 4 * i, static_cast<float>(values[i]));
    Store<int32_t>(point + 16, TruncatedInteger(values[4]));
  }
}

void SaveDoorProfile(ProfileService& profiles, const char* path, const uint8_t* block) {
  // The type bytes come from the scenery or a tool: they end at the first byte that is not a
  // printable character, so that no value can carry a line break into the file.
  char type[5] = {};
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>(block[i]);
    if (c < 0x20 || c == 0x7F) break;
    type[i] = static_cast<char>(c);
  }
  profiles.WriteText(path, DescrSection, "Type", type);

  for (int p = 0; p < 7; ++p) {
    const PointKey& k = PointKeys[p];
    double values[5] = {};
    for (int i = 0; i < k.values - 1; ++i) values[i] = Load<float>(block + k.offset + 4 * i);
    values[k.values - 1] = Load<int32_t>(block + 92 + 4 * p);
    profiles.WriteReals(path, GeomSection, k.key, values, k.values);
  }

  int32_t id[2];
  std::memcpy(id, block + 120, sizeof id);
  profiles.WriteIntegers(path, GeomSection, "ID", id, 2);

  for (int n = 0; n < 30; ++n) {
    char key[8];
    std::snprintf(key, sizeof key, "P%02d", n + 1);
    const uint8_t* point = block + 128 + 20 * n;
    double values[5];
    for (int i = 0; i < 4; ++i) values[i] = Load<float>(point + 4 * i);
    values[4] = Load<int32_t>(point + 16);
    profiles.WriteReals(path, GeomSection, key, values, 5);
  }
}

int32_t GetUserAircraftText(ChorState& state, int32_t which, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return -1;
  buffer[0] = '\0';
  if (which != 1 && which != 2) return -1;
  if (!state.sim || !state.sim->UserAircraftText(which, buffer, size)) {
    buffer[0] = '\0';
    return -1;
  }
  buffer[size - 1] = '\0';
  return 0;
}

int32_t RefreshDoorProfile(ChorState& state) {
  char folder[sizeof state.door.folder] = {};
  if (GetUserAircraftText(state, 1, folder, sizeof folder) != 0) return -1;
  DataBlock* block = state.blocks.Find(DoorProfileKey0, DoorProfileKey1);
  // A block of that key made smaller by someone else is no door profile.
  if (!block || block->elementSize < DoorProfileSize) return -1;
  ProfileService* profiles = state.sim->Profiles();
  if (!profiles) return -1;

  char path[sizeof folder + sizeof ProfileFileName];
  std::snprintf(path, sizeof path, "%s%s", folder, ProfileFileName);
  uint8_t* data = block->data();
  if (std::strcmp(folder, state.door.folder) != 0) {
    std::memcpy(state.door.folder, folder, sizeof folder);
    LoadDoorProfile(*profiles, path, data);
    return 0;
  }
  uint16_t word = StateWord(data);
  if (word & StateSaveRequested) {
    SaveDoorProfile(*profiles, path, data);
    word = static_cast<uint16_t>((StateWord(data) & ~StateSaveRequested) | StateSaved);
  }
  SetStateWord(data, static_cast<uint16_t>(word | StateSameAircraft));
  return 0;
}

bool RunRefreshDoorProfile(ChorState& state) {
  RefreshDoorProfile(state);
  return true;
}

}  // namespace chor
