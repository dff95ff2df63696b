// Sound and menu-window sub-commands (10 to 14, 23, 24): the records the scenery hands in,
// the menu windows NeskChor keeps open through NeskCore, and the state record through which
// the scenery asks for a window and sees its state and the user's choice. The sound and window
// work itself is NeskCore's; NeskChor reaches it through NeskCore's service table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chor_state.h"

namespace chor {

#pragma pack(push, 1)
// Sub-commands 11 and 12 (the file name follows at 8).
struct CachedSoundRecord {
  int16_t range;
  int16_t repeat;
  uint32_t handle;   // kept here by NeskChor, 0 = none
};
// Sub-commands 13 and 14: N handles at 8, the file name after them.
struct IndexedSoundRecord {
  int16_t range;
  int16_t repeat;
  int16_t indexOffset;   // in the current object's data, of the u16 index
  int16_t count;
};
// Sub-command 23 (the name text at 16, then the block of header and item texts).
struct MenuCommandRecord {
  uint32_t colour;   // 0 = DefaultMenuColour
  uint16_t seconds;
  uint16_t flags;
  uint16_t choices;
  uint16_t space;    // the state record's variable reference
  int16_t offset;
  int16_t keyOffset;
};
// Sub-command 24 (the block of texts at 12).
struct MenuOptionsRecord {
  uint16_t seconds;
  uint16_t flags;    // 0 = keep
  uint16_t choices;
  uint16_t space;
  int16_t offset;
  int16_t keyOffset;
};
// The state record in a scenery variable, shared with the scenery.
struct MenuState {
  int16_t choice;      // 1..N after the user picked line n - 1; -1 = none
  int16_t requested;   // by the scenery: 1 open, 2 shown, 3 hidden, 4 close; by NeskChor:
                       // -1 window not created, -2 no room for it, -3 no such window
  int16_t current;     // 0 closed, 2 shown, 3 hidden
  uint32_t window;     // 0 = no window
};
#pragma pack(pop)
static_assert(offsetof(CachedSoundRecord, range) == 0);
static_assert(offsetof(CachedSoundRecord, repeat) == 2);
static_assert(offsetof(CachedSoundRecord, handle) == 4);
static_assert(sizeof(CachedSoundRecord) == 8);
static_assert(offsetof(IndexedSoundRecord, range) == 0);
static_assert(offsetof(IndexedSoundRecord, repeat) == 2);
static_assert(offsetof(IndexedSoundRecord, indexOffset) == 4);
static_assert(offsetof(IndexedSoundRecord, count) == 6);
static_assert(sizeof(IndexedSoundRecord) == 8);
static_assert(offsetof(MenuCommandRecord, colour) == 0);
static_assert(offsetof(MenuCommandRecord, seconds) == 4);
static_assert(offsetof(MenuCommandRecord, flags) == 6);
static_assert(offsetof(MenuCommandRecord, choices) == 8);
static_assert(offsetof(MenuCommandRecord, space) == 10);
static_assert(offsetof(MenuCommandRecord, offset) == 12);
static_assert(offsetof(MenuCommandRecord, keyOffset) == 14);
static_assert(sizeof(MenuCommandRecord) == 16);
static_assert(offsetof(MenuOptionsRecord, seconds) == 0);
static_assert(offsetof(MenuOptionsRecord, flags) == 2);
static_assert(offsetof(MenuOptionsRecord, choices) == 4);
static_assert(offsetof(MenuOptionsRecord, space) == 6);
static_assert(offsetof(MenuOptionsRecord, offset) == 8);
static_assert(offsetof(MenuOptionsRecord, keyOffset) == 10);
static_assert(sizeof(MenuOptionsRecord) == 12);
static_assert(offsetof(MenuState, choice) == 0);
static_assert(offsetof(MenuState, requested) == 2);
static_assert(offsetof(MenuState, current) == 4);
static_assert(offsetof(MenuState, window) == 6);
static_assert(sizeof(MenuState) == 10);

// Every sound is created at the viewer's position, 7 dB quieter inside the aircraft.
constexpr int32_t SceneSoundVolume = -7;
constexpr uint32_t SoundAtViewer = 1;
// Simulation-state word that a kept sound's range is compared with before it is created.
constexpr int32_t SoundDistanceWord = 3405;

constexpr uint32_t DefaultMenuColour = 0x30182157;

// Sound sub-commands; each does nothing without NeskCore.
void PlaySoundOnce(ChorState& state, uint8_t* record);        // 10
void PlayCachedSound(ChorState& state, uint8_t* record);      // 11
void StopCachedSound(ChorState& state, uint8_t* record);      // 12
void PlayIndexedSound(ChorState& state, uint8_t* record);     // 13
void StopIndexedSound(ChorState& state, uint8_t* record);     // 14

// One open menu window.
struct MenuWindow {
  void* window;
  uint16_t choices;
  uint8_t* stateRecord;   // the 10-byte MenuState in the scenery's variable
  uint16_t flags;
  const neskcore::CoreServiceTable* core;   // the NeskCore that made the window
};

void MenuCommand(ChorState& state, uint8_t* record);   // 23
void MenuOptions(ChorState& state, uint8_t* record);   // 24
// The choice callback given to CreateInterfaceWindow: 0 handled, 1 not handled.
int32_t __stdcall MenuNotify(void* window, int32_t notification, uint32_t ignored);
// Forgets the menu window at `index` of the list, marking its state record closed: handle and
// states 0, and the choice -1 unless the window closed itself after the user's choice.
enum class MenuChoice { Cleared, Kept };
void CloseMenu(size_t index, MenuChoice choice);
// The open menu windows (for tests and the scenery's diagnostics).
const std::vector<MenuWindow>& MenuWindows();

}  // namespace chor
