// NeskCore's view of the simulator: the exported `ImportTable` whose targets the simulator
// fills, and one typed wrapper per simulator entry that the core calls. Every call into a
// simulator module goes through this file; the offsets and argument lists themselves are
// those of the simulator's interface header.
#pragma once

#include <windows.h>

#include <cstdint>

#include "fs2004/module_records.h"
#include "fs2004/sim_interface.h"
#include "fs2004/world_position.h"

namespace neskcore::sim {

using rgw::fs9::host::HostList;
using Callback = rgw::fs9::SimCallbackFn;
using rgw::fs9::kCallbackFrame;
using rgw::fs9::kCallbackPeriodic;
using rgw::fs9::kCallbackTick;

const rgw::fs9::Linkage* Module(uint32_t id);  // bound Linkage of an imported module, or null

// Module 1, host services.
HWND MainWindow();
const char* SimFolder();  // with its trailing backslash
bool PathExists(const char* path);
void LoadModule(rgw::fs9::ModuleSlot* slot);
void UnloadModule(rgw::fs9::ModuleSlot* slot);
bool RegisterCallback(uint32_t kind, Callback callback);
void UnregisterCallback(uint32_t kind, Callback callback);
// Settings on "<path>.CFG"; a missing key leaves the preset.
int32_t ReadSettingInt(const char* path, const char* section, const char* key, int32_t preset);
void WriteSettingInt(const char* path, const char* section, const char* key, int32_t value);
void ReadSettingText(const char* path, const char* section, const char* key, char* buffer,
                     uint32_t size);
void WriteSettingText(const char* path, const char* section, const char* key, const char* text);
void DeleteSettingSection(const char* path, const char* section);
// Lists.
void* ListAppend(HostList* list, const void* element);
void ListRemove(HostList* list, void* element);
void ListRelease(HostList* list);
void* ListFind(HostList* list, const void* key, uint32_t keySize);

// Module 2: its `Linkage` address is the simulation-state block.
uint8_t* StateBlock();

// Module 0x14, geodesy.
void SineCosine(uint32_t heading16, int16_t* sine, int16_t* cosine);
// East distance (32.32 fixed point) at a position's latitude -> longitude difference.
int64_t EastToLongitude(int64_t east, const rgw::fs9::WorldPosition* at);
void DistanceBearing(const rgw::fs9::WorldPosition* from, const rgw::fs9::WorldPosition* to,
                     double* distance, double* bearing);

// Module 0x0E, the scenery engine: draws an object this frame.
void Draw(const void* drawData, const rgw::fs9::PoseBlock* pose);

// Module 0x0A, text windows.
void TimedText(const char* text, uint32_t style, uint32_t ticks, uint32_t option);
// Text-window objects (the handles of the interface windows) and their entries.
void* CreateTextWindow(const char* name, const void* parameters);  // object or null
void DestroyTextWindow(void* object);

// Module 1, memory: a zeroed block of the simulator's allocator, or null; and its release.
void* Allocate(uint32_t size);
void Free(void* block);

// Module 0x14: the entry at +380 asked with (a, x) -> one integer; (forward, right) turned by a
// 16-bit heading into (north, east), units kept; an east distance in 16.16 metres at a
// position -> the longitude difference.
int32_t GeoValue(uint32_t a, uint32_t x);
void TurnVector(uint32_t heading16, int64_t forward, int64_t right, int64_t* north,
                int64_t* east);
int64_t EastToLongitude16(int64_t east, const rgw::fs9::WorldPosition* at);

// Module 0x14: a difference of longitude integer halves at a position -> east metres.
int32_t LongitudeToDistance(int32_t longitudeUnits, const rgw::fs9::WorldPosition* at);

// Module 0x19: the user aircraft object, or null without a flight.
rgw::fs9::aircraft::AircraftObject* UserAircraft();

}  // namespace neskcore::sim
