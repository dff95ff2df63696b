// The data blocks that the desktop tools read and write on the data channel, as the tools see
// them: their keys, and the bytes of each that the tools touch. The scenery creates the blocks
// and owns every other byte of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw::toolproto {

struct BlockKey {
  int32_t key0;
  int32_t key1;
};

// SystemVars (read space 0): 82 bytes, the simulator kind word at 74.
constexpr size_t SystemVarsSize = 82;
constexpr int32_t FSVersionIDOffset = 74;
constexpr uint16_t FSVersionFS2004 = 0x901;

constexpr BlockKey DoorProfileKey{-1, 0};
constexpr size_t DoorProfileSize = 728;
constexpr int32_t DoorProfileStateOffset = 6;

constexpr BlockKey ServiceSettingsKey{0x4FFF2, 1};
constexpr BlockKey ServiceCommandKey{0x40000, 1};
constexpr BlockKey RemoteMenuKey{0x4F005, 1};

constexpr int ServiceCount = 5;  // Deboarding, Catering, Cleaning, Fuelloading, Boarding
constexpr int SoundWordCount = 6;

#pragma pack(push, 1)
// ServiceSettings, element 0: 256 bytes of little-endian 16-bit words.
struct ServiceSettingsBlock {
  uint8_t scenery0[30];
  int16_t TailPush;                  // 1 = the pushback selection names the tail
  int16_t timers[ServiceCount][2];   // per service: minimum, maximum (seconds)
  uint8_t scenery1[44];
  // Announcements inside, De-/Boarding inside, Jetway Warning inside and outside,
  // Vehicles inside and outside; -1 for Announcements inside = maximum.
  int16_t sounds[SoundWordCount];
  uint8_t scenery2[148];
};
#pragma pack(pop)
static_assert(offsetof(ServiceSettingsBlock, TailPush) == 30);
static_assert(offsetof(ServiceSettingsBlock, timers) == 32);
static_assert(offsetof(ServiceSettingsBlock, scenery1) == 52);
static_assert(offsetof(ServiceSettingsBlock, sounds) == 96);
static_assert(offsetof(ServiceSettingsBlock, scenery2) == 108);
static_assert(sizeof(ServiceSettingsBlock) == 256);

constexpr int32_t TailPushOffset = offsetof(ServiceSettingsBlock, TailPush);
constexpr int32_t TimersOffset = offsetof(ServiceSettingsBlock, timers);
constexpr int32_t SoundsOffset = offsetof(ServiceSettingsBlock, sounds);
constexpr size_t ServiceSettingsSize = sizeof(ServiceSettingsBlock);
// A read must bring at least this many bytes for the tools to take the values.
constexpr size_t ServiceSettingsUsedEnd = offsetof(ServiceSettingsBlock, scenery2);

#pragma pack(push, 1)
// ServiceCommand: the tools write only the command word.
struct ServiceCommandHead {
  uint8_t scenery[6];
  int16_t command;
};
#pragma pack(pop)
static_assert(offsetof(ServiceCommandHead, command) == 6);
static_assert(sizeof(ServiceCommandHead) == 8);

constexpr int32_t CommandWordOffset = offsetof(ServiceCommandHead, command);
constexpr int16_t SaveSettingsCommand = -200;  // the scenery replaces it once it has saved
constexpr int16_t EditModeCommand = 0x1000;     // plus a point's bit: show it in edit mode
constexpr int16_t NoCommand = 0;

#pragma pack(push, 1)
// RemoteMenu: the head that the remote tool reads, then the texts from 16.
struct RemoteMenuHead {
  int16_t active;           // 0 off, 1 on, 3 on with the product's own window hidden
  int16_t key;              // the chosen key 1..10
  int16_t changeCounter;
  int16_t textLength;       // m: the text area read is 2m + 4 bytes from offset 12
  float requiredVersion;    // 0 = not ready
  uint8_t unused[4];
};
#pragma pack(pop)
static_assert(offsetof(RemoteMenuHead, active) == 0);
static_assert(offsetof(RemoteMenuHead, key) == 2);
static_assert(offsetof(RemoteMenuHead, changeCounter) == 4);
static_assert(offsetof(RemoteMenuHead, textLength) == 6);
static_assert(offsetof(RemoteMenuHead, requiredVersion) == 8);
static_assert(offsetof(RemoteMenuHead, unused) == 12);
static_assert(sizeof(RemoteMenuHead) == 16);

}  // namespace rgw::toolproto
