// Module records of the FS2004 module interface: the exported `Linkage` and `ImportTable` by
// which every FS2004 module (ours and the simulator's own) is bound, the module IDs, the
// `ModuleSlot` of a module loaded on demand, and the calling convention of entries and
// callbacks. Both sides include this header: our modules to describe themselves, and whoever
// loads and binds them.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 4, "FS2004 modules are 32-bit code");

namespace rgw::fs9 {

// Every module entry, service and callback with a fixed argument list is __stdcall; one with a
// variable argument list is __cdecl.
#define RGW_FS9_ENTRY __stdcall
#define RGW_FS9_VARARGS __cdecl

using InitEntryFn = void(RGW_FS9_ENTRY*)();
using DeinitEntryFn = void(RGW_FS9_ENTRY*)();
// A callback handed to the simulator's callback service: two 32-bit words in, one out.
using SimCallbackFn = uint32_t(RGW_FS9_ENTRY*)(uint32_t, uint32_t);

// Module IDs (the `ModuleId` word of a `Linkage`, and what an `ImportEntry` names).
enum ModuleId : uint32_t {
  kNoModuleId = 0,  // a module that is not a simulator module (loaded by another module)
  kHostServicesModule = 0x01,
  kSimStateModule = 0x02,
  kSimEventModule = 0x03,
  kCommandStreamModule = 0x06,
  kTextWindowModule = 0x0A,
  kSceneryModule = 0x0E,
  kModule0F = 0x0F,  // imported by NeskChor, never called
  kGeoMathModule = 0x14,
  kAircraftListModule = 0x17,
  kUserAircraftModule = 0x19,
  kFacilityModule = 0x1C,
  kNeskCoreModuleId = 0x1954,
  kNeskChorModuleId = 0x1955,
};

// The version word every module of this interface carries.
inline constexpr uint32_t kLinkageVersion = 0x900;

// Head of a module's `Linkage`; the `Services` words follow it at byte 24 + 4k.
struct Linkage {
  uint32_t ModuleId;
  InitEntryFn InitEntry;
  DeinitEntryFn DeinitEntry;
  uint32_t Reserved1;
  uint32_t Reserved2;
  uint32_t Version;
  // Services[k] at byte kServicesOffset + 4k; how many depends on the module.
};
static_assert(offsetof(Linkage, ModuleId) == 0);
static_assert(offsetof(Linkage, InitEntry) == 4);
static_assert(offsetof(Linkage, DeinitEntry) == 8);
static_assert(offsetof(Linkage, Reserved1) == 12);
static_assert(offsetof(Linkage, Reserved2) == 16);
static_assert(offsetof(Linkage, Version) == 20);
static_assert(sizeof(Linkage) == 24);

inline constexpr uint32_t kServicesOffset = sizeof(Linkage);

// Byte offset of service k below a `Linkage`.
constexpr uint32_t ServiceOffset(uint32_t k) { return kServicesOffset + 4 * k; }

// A module's exported `Linkage` with its N service words (and whatever it ends with).
template <std::size_t N>
struct LinkageRecord {
  Linkage Head;
  const void* Services[N];
};
static_assert(offsetof(LinkageRecord<1>, Services) == kServicesOffset);

// The word at byte `offset` of a `Linkage` (an entry address or a data word).
inline uint32_t LinkageWord(const Linkage* linkage, uint32_t offset) {
  return *reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(linkage) + offset);
}

// The entry at byte `offset` of a module's `Linkage`, as a function pointer of type Fn.
template <class Fn>
Fn LinkageEntry(const Linkage* linkage, uint32_t offset) {
  return reinterpret_cast<Fn>(LinkageWord(linkage, offset));
}

// One word pair of an `ImportTable`: `Target` is 0 in the file and receives the `Linkage`
// address of the module `ModuleId` names when the module is bound.
struct ImportEntry {
  uint32_t ModuleId;
  const Linkage* Target;
};
static_assert(offsetof(ImportEntry, ModuleId) == 0);
static_assert(offsetof(ImportEntry, Target) == 4);
static_assert(sizeof(ImportEntry) == 8);

// An `ImportTable` is an array of `ImportEntry` ended by an entry whose `ModuleId` is 0.
template <std::size_t N>
struct ImportTable {
  ImportEntry Entries[N + 1];  // the last one is the {0, 0} terminator
};
static_assert(sizeof(ImportTable<1>) == 16);

// A module loaded on first use through the simulator's module-loading service.
struct ModuleSlot {
  const fs9::Linkage* Linkage;  // 0 while not loaded; written by the load service
  const char* Path;        // relative to the simulator folder, without extension
  uint32_t Flags;          // bit 31: found and accepted at the probe; other bits: the module's
};
static_assert(offsetof(ModuleSlot, Linkage) == 0);
static_assert(offsetof(ModuleSlot, Path) == 4);
static_assert(offsetof(ModuleSlot, Flags) == 8);
static_assert(sizeof(ModuleSlot) == 12);

inline constexpr uint32_t kSlotAccepted = 0x80000000u;

}  // namespace rgw::fs9
