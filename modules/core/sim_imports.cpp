// Calls into the simulator's modules through the `ImportTable` targets. One wrapper per
// entry; the entry offsets and argument orders of the simulator live here and nowhere else.
#include "sim_imports.h"

extern "C" ImportEntry ImportTable[];

namespace neskcore::sim {
namespace {

template <class F>
F Entry(uint32_t module, uint32_t offset) {
  const Linkage* linkage = Module(module);
  if (!linkage) return nullptr;
  return *reinterpret_cast<F const*>(reinterpret_cast<const char*>(linkage) + offset);
}

using Word = uint32_t;

}  // namespace

const Linkage* Module(uint32_t id) {
  for (const ImportEntry* entry = ImportTable; entry->ModuleId != 0; ++entry)
    if (entry->ModuleId == id) return entry->Target;
  return nullptr;
}

HWND MainWindow() {
  auto f = Entry<HWND(__stdcall*)()>(HostServicesModule, 84);
  return f ? f() : nullptr;
}

const char* SimFolder() {
  auto f = Entry<const char*(__stdcall*)()>(HostServicesModule, 304);
  return f ? f() : nullptr;
}

bool PathExists(const char* path) {
  auto f = Entry<int32_t(__stdcall*)(const char*, Word)>(HostServicesModule, 344);
  return f && f(path, kModuleSelector) != -1;
}

void LoadModule(ModuleSlot* slot) {
  if (auto f = Entry<Word(__stdcall*)(ModuleSlot*, const char*, Word)>(HostServicesModule, 620))
    f(slot, slot->path, kModuleSelector);
}

void UnloadModule(ModuleSlot* slot) {
  if (auto f = Entry<Word(__stdcall*)(ModuleSlot*)>(HostServicesModule, 624)) f(slot);
}

bool RegisterCallback(uint32_t kind, Callback callback) {
  auto f = Entry<Word(__stdcall*)(Word, Callback)>(HostServicesModule, 1080);
  return f && f(kind, callback) != 0;
}

void UnregisterCallback(uint32_t kind, Callback callback) {
  if (auto f = Entry<Word(__stdcall*)(Word, Callback)>(HostServicesModule, 1084)) f(kind, callback);
}

int32_t ReadSettingInt(const char* path, const char* section, const char* key, int32_t preset) {
  int32_t value = preset;
  if (auto f = Entry<Word(__stdcall*)(const char*, Word, const char*, const char*, int32_t*)>(
          HostServicesModule, 208))
    f(path, kProfileSelector, section, key, &value);
  return value;
}

void WriteSettingInt(const char* path, const char* section, const char* key, int32_t value) {
  if (auto f = Entry<Word(__stdcall*)(const char*, Word, const char*, const char*, int32_t)>(
          HostServicesModule, 212))
    f(path, kProfileSelector, section, key, value);
}

void ReadSettingText(const char* path, const char* section, const char* key, char* buffer,
                     uint32_t size) {
  if (auto f = Entry<Word(__stdcall*)(const char*, Word, const char*, const char*, char*, Word)>(
          HostServicesModule, 240))
    f(path, kProfileSelector, section, key, buffer, size);
}

void WriteSettingText(const char* path, const char* section, const char* key, const char* text) {
  if (auto f = Entry<Word(__stdcall*)(const char*, Word, const char*, const char*, const char*)>(
          HostServicesModule, 244))
    f(path, kProfileSelector, section, key, text);
}

void DeleteSettingSection(const char* path, const char* section) {
  if (auto f = Entry<Word(__stdcall*)(const char*, Word, const char*)>(HostServicesModule, 252))
    f(path, kProfileSelector, section);
}

void* ListAppend(HostList* list, const void* element) {
  auto f = Entry<void*(__stdcall*)(HostList*, const void*)>(HostServicesModule, 728);
  return f ? f(list, element) : nullptr;
}

void ListRemove(HostList* list, void* element) {
  if (auto f = Entry<Word(__stdcall*)(HostList*, void*)>(HostServicesModule, 736)) f(list, element);
}

void ListRelease(HostList* list) {
  if (auto f = Entry<Word(__stdcall*)(HostList*)>(HostServicesModule, 740)) f(list);
}

void* ListFind(HostList* list, const void* key, uint32_t keySize) {
  auto f = Entry<void*(__stdcall*)(HostList*, Word, const void*, Word, Word)>(HostServicesModule,
                                                                           752);
  return f ? f(list, 0, key, keySize, 0) : nullptr;
}

uint8_t* StateBlock() {
  return reinterpret_cast<uint8_t*>(const_cast<Linkage*>(Module(SimStateModule)));
}

void SineCosine(uint32_t heading16, int16_t* sine, int16_t* cosine) {
  if (auto f = Entry<Word(__stdcall*)(Word, int16_t*, int16_t*)>(GeoMathModule, 40))
    f(heading16, sine, cosine);
}

int64_t EastToLongitude(int64_t east, const void* atPosition) {
  int64_t longitude = 0;
  if (auto f = Entry<Word(__stdcall*)(const int64_t*, const void*, int64_t*)>(GeoMathModule, 64))
    f(&east, atPosition, &longitude);
  return longitude;
}

void DistanceBearing(const void* from, const void* to, double* distance, double* bearing) {
  if (auto f = Entry<Word(__stdcall*)(const void*, const void*, double*, double*)>(GeoMathModule,
                                                                                96))
    f(from, to, distance, bearing);
}

void TimedText(const char* text, uint32_t style, uint32_t ticks, uint32_t option) {
  if (auto f = Entry<Word(__stdcall*)(const char*, Word, Word, Word)>(TextWindowModule, 200))
    f(text, style, ticks, option);
}

}  // namespace neskcore::sim

namespace neskcore::sim {

void* Allocate(uint32_t size) {
  void* block = nullptr;
  auto f = Entry<int32_t(__stdcall*)(Word, Word, void**, Word)>(HostServicesModule, 524);
  if (!f || f(1, size, &block, 0) != 0) return nullptr;
  return block;
}

void Free(void* block) {
  if (auto f = Entry<Word(__stdcall*)(void*)>(HostServicesModule, 532)) f(block);
}

int32_t GeoValue(uint32_t a, uint32_t x) {
  auto f = Entry<int32_t(__stdcall*)(Word, Word)>(GeoMathModule, 380);
  return f ? f(a, x) : 0;
}

}  // namespace neskcore::sim
