// NeskCore's view of the simulator: the exported `ImportTable` whose targets the simulator
// fills, and one typed wrapper per simulator entry that the core calls. Every call into a
// simulator module goes through this file, so the byte offsets and argument orders of those
// entries are written down once.
#pragma once

#include <windows.h>

#include <cstdint>

#include "module_records.h"

namespace neskcore::sim {

// A host growable list: count, element size, data (owned by the host).
struct HostList {
  uint32_t count;
  uint32_t elementSize;
  void* data;
};

// Callback kinds of the host's callback service.
constexpr uint32_t kEveryTick = 1;
constexpr uint32_t kPeriodic = 3;
constexpr uint32_t kPerFrame = 5;
constexpr uint32_t kModuleSelector = 21;   // path test and module loading
constexpr uint32_t kProfileSelector = 36;  // settings files
using Callback = void(__stdcall*)(uint32_t, uint32_t);

const Linkage* Module(uint32_t id);  // bound Linkage of an imported module, or null

// Module 1, host services.
HWND MainWindow();
const char* SimFolder();
bool PathExists(const char* path);
void LoadModule(ModuleSlot* slot);
void UnloadModule(ModuleSlot* slot);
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

// Module 2, the simulation-state block.
uint8_t* StateBlock();

// Module 0x14, geodesy.
void SineCosine(uint32_t heading16, int16_t* sine, int16_t* cosine);
// East distance (whole units, 32.32 fixed point) at a position's latitude -> longitude difference.
int64_t EastToLongitude(int64_t east, const void* atPosition);
void DistanceBearing(const void* from, const void* to, double* distance, double* bearing);

// Module 0x0A, text windows.
void TimedText(const char* text, uint32_t style, uint32_t ticks, uint32_t option);

}  // namespace neskcore::sim

namespace neskcore::sim {

// Module 1, memory: a zeroed block of the simulator's allocator, or null; and its release.
void* Allocate(uint32_t size);
void Free(void* block);

// Module 0x14, the entry at +380 asked with (a, x) -> one integer.
int32_t GeoValue(uint32_t a, uint32_t x);

}  // namespace neskcore::sim
