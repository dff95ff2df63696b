// Calls into the simulator's modules through the `ImportTable` targets: one wrapper per
// entry that the core uses, so that a missing module (an unbound import) is handled once.
#include "sim_imports.h"

#include "fs2004/geo_math_interface.h"
#include "fs2004/scenery_interface.h"
#include "fs2004/text_window_interface.h"

using namespace rgw::fs9;

// Forwards calls to simulator functions that are reached by module id and offset. Entry asks
// Module for the id's Linkage in ImportTable and turns the offset into a typed function pointer,
// which the wrapper calls if it is not null. The lookup is repeated on every call and nothing is
// cached here, so a wrapper starts working as soon as its target is bound. Without a target a
// wrapper does nothing or returns a neutral value such as null, false, zero or the caller's
// preset.
extern "C" rgw::fs9::ImportEntry ImportTable[];

namespace neskcore::sim {
namespace {

// F is taken on trust: it must match the argument list and calling convention of the function at
// that offset, because the compiler cannot check the pairing.
template <class F>
F Entry(uint32_t module, uint32_t offset) {
  const Linkage* linkage = Module(module);
  return linkage ? LinkageEntry<F>(linkage, offset) : nullptr;
}

const Linkage* Host() { return Module(kHostServicesModule); }

}  // namespace

// Null covers both an id that is not in the table and an entry whose Target is still null.
const Linkage* Module(uint32_t id) {
  // The scan stops at the first entry with ModuleId 0, so the table must end with one, and id 0
  // can never be found.
  for (const ImportEntry* entry = ::ImportTable; entry->ModuleId != 0; ++entry)
    if (entry->ModuleId == id) return entry->Target;
  return nullptr;
}

HWND MainWindow() { return Host() ? host::MainWindow(Host()) : nullptr; }

const char* SimFolder() { return Host() ? host::SimFolder(Host()) : nullptr; }

// False can also mean that the host module is not bound, so it does not prove that the path is
// absent.
bool PathExists(const char* path) {
  auto f = Entry<host::PathTestFn>(kHostServicesModule, host::kPathTest);
  return f && f(path, kModuleFileSelector) != -1;
}

void LoadModule(ModuleSlot* slot) {
  if (auto f = Entry<host::LoadModuleFn>(kHostServicesModule, host::kLoadModule))
    f(slot, slot->Path, kModuleFileSelector);
}

void UnloadModule(ModuleSlot* slot) {
  if (auto f = Entry<host::UnloadModuleFn>(kHostServicesModule, host::kUnloadModule)) f(slot);
}

bool RegisterCallback(uint32_t kind, Callback callback) {
  auto f = Entry<host::RegisterCallbackFn>(kHostServicesModule, host::kRegisterCallback);
  return f && f(kind, callback) != 0;
}

// Registering and unregistering share one function type and differ only in the offset, so a
// mixed-up offset would still compile.
void UnregisterCallback(uint32_t kind, Callback callback) {
  if (auto f = Entry<host::RegisterCallbackFn>(kHostServicesModule, host::kUnregisterCallback))
    f(kind, callback);
}

int32_t ReadSettingInt(const char* path, const char* section, const char* key, int32_t preset) {
  // The entry writes through the pointer, so the preset has to be in place before the call; with
  // no host bound, a preset of 5 comes back as 5.
  int32_t value = preset;
  if (auto f = Entry<host::ReadIntFn>(kHostServicesModule, host::kReadInt))
    f(path, kProfileFileSelector, section, key, &value);
  return value;
}

void WriteSettingInt(const char* path, const char* section, const char* key, int32_t value) {
  if (auto f = Entry<host::WriteIntFn>(kHostServicesModule, host::kWriteInt))
    f(path, kProfileFileSelector, section, key, value);
}

// Takes no preset: with no host bound the buffer stays as it was, so the caller should put a
// terminated default in it first.
void ReadSettingText(const char* path, const char* section, const char* key, char* buffer,
                     uint32_t size) {
  if (auto f = Entry<host::ReadTextFn>(kHostServicesModule, host::kReadText))
    f(path, kProfileFileSelector, section, key, buffer, static_cast<int32_t>(size));
}

void WriteSettingText(const char* path, const char* section, const char* key, const char* text) {
  if (auto f = Entry<host::WriteTextFn>(kHostServicesModule, host::kWriteText))
    f(path, kProfileFileSelector, section, key, text);
}

void DeleteSettingSection(const char* path, const char* section) {
  if (auto f = Entry<host::DeleteSectionFn>(kHostServicesModule, host::kDeleteSection))
    f(path, kProfileFileSelector, section);
}

void* ListAppend(HostList* list, const void* element) {
  auto f = Entry<host::ListAppendFn>(kHostServicesModule, host::kListAppend);
  return f ? f(list, element) : nullptr;
}

void ListRemove(HostList* list, void* element) {
  if (auto f = Entry<host::ListRemoveFn>(kHostServicesModule, host::kListRemove)) f(list, element);
}

void ListRelease(HostList* list) {
  if (auto f = Entry<host::ListReleaseFn>(kHostServicesModule, host::kListRelease)) f(list);
}

void* ListFind(HostList* list, const void* key, uint32_t keySize) {
  auto f = Entry<host::ListFindFn>(kHostServicesModule, host::kListFind);
  return f ? f(list, 0, key, keySize, 0) : nullptr;
}

uint8_t* StateBlock() {
  // The const is cast away because WriteSimVar stores through this pointer.
  return reinterpret_cast<uint8_t*>(const_cast<Linkage*>(Module(kSimStateModule)));
}

// Both outputs stay unwritten when the module is not bound, unlike those of TurnVector, so callers
// should initialise them.
void SineCosine(uint32_t heading16, int16_t* sine, int16_t* cosine) {
  if (auto f = Entry<geo::SineCosineFn>(kGeoMathModule, geo::kSineCosine))
    f(heading16, sine, cosine);
}

int64_t EastToLongitude(int64_t east, const WorldPosition* at) {
  int64_t longitude = 0;
  if (auto f = Entry<geo::EastToLongitudeFn>(kGeoMathModule, geo::kEastToLongitude32))
    f(east, at, &longitude);
  return longitude;
}

void DistanceBearing(const WorldPosition* from, const WorldPosition* to, double* distance,
                     double* bearing) {
  if (auto f = Entry<geo::DistanceAndBearingFn>(kGeoMathModule, geo::kDistanceAndBearing))
    f(from, to, distance, bearing);
}

void Draw(const void* drawData, const PoseBlock* pose) {
  if (auto f = Entry<scenery::DrawFn>(kSceneryModule, scenery::kDraw)) f(drawData, pose);
}

// Style comes before the duration here, while ShowTimedText takes the duration first; swapped
// arguments would compile unnoticed.
void TimedText(const char* text, uint32_t style, uint32_t ticks, uint32_t option) {
  if (auto f = Entry<textwin::TimedTextFn>(kTextWindowModule, textwin::kTimedText))
    f(text, style, ticks, option);
}

void* Allocate(uint32_t size) {
  void* block = nullptr;
  auto f = Entry<host::AllocateFn>(kHostServicesModule, host::kAllocate);
  // A result other than 0 counts as failure, and whatever the entry left in block is then ignored.
  if (!f || f(1, size, &block, 0) != 0) return nullptr;
  return block;
}

// Only for blocks from Allocate: they belong to the simulator's allocator, not to the C++ heap.
void Free(void* block) {
  if (auto f = Entry<host::FreeFn>(kHostServicesModule, host::kFree)) f(block);
}

int32_t GeoValue(uint32_t a, uint32_t x) {
  auto f = Entry<int32_t(RGW_FS9_ENTRY*)(uint32_t, uint32_t)>(kGeoMathModule, 380);
  return f ? f(a, x) : 0;
}

// The outputs are zeroed first, so an unbound module gives no displacement instead of stale
// values; both pointers must therefore be valid in every case.
void TurnVector(uint32_t heading16, int64_t forward, int64_t right, int64_t* north,
                int64_t* east) {
  *north = 0;
  *east = 0;
  if (auto f = Entry<geo::TurnVectorFn>(kGeoMathModule, geo::kTurnVector))
    f(heading16, forward, right, north, east);
}

// Shares its function type with EastToLongitude but expects another scale: a distance of 1 is
// 0x10000 here and 0x100000000 there, so the wrong choice is off by a factor of 65536.
int64_t EastToLongitude16(int64_t east, const WorldPosition* at) {
  int64_t longitude = 0;
  if (auto f = Entry<geo::EastToLongitudeFn>(kGeoMathModule, geo::kEastToLongitude16))
    f(east, at, &longitude);
  return longitude;
}

int32_t LongitudeToDistance(int32_t longitudeUnits, const WorldPosition* at) {
  auto f = Entry<geo::LongitudeToDistanceFn>(kGeoMathModule, geo::kLongitudeToDistance);
  return f ? f(longitudeUnits, at) : 0;
}

// Null also stands for an unbound module, so test the result on each use.
aircraft::AircraftObject* UserAircraft() {
  auto f = Entry<useraircraft::UserAircraftFn>(kUserAircraftModule, useraircraft::kUserAircraft);
  return f ? f() : nullptr;
}

// Text-window objects (their entries are called by the shared interface windows).
void* CreateTextWindow(const char* name, const void* parameters) {
  auto f = Entry<textwin::CreateWindowFn>(kTextWindowModule, textwin::kCreateWindow);
  return f ? f(name, static_cast<const textwin::WindowParameters*>(parameters)) : nullptr;
}

// The cast is unchecked: object must be one that CreateTextWindow returned, and null is passed on
// to the entry.
void DestroyTextWindow(void* object) {
  if (auto f = Entry<textwin::DestroyWindowFn>(kTextWindowModule, textwin::kDestroyWindow))
    f(static_cast<textwin::TextWindowObject*>(object));
}

}  // namespace neskcore::sim
