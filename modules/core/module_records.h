// Module records shared by the FS2004 modules: `ModuleId` values, `ImportEntry`/`ImportTable`,
// the `Linkage` header and `ModuleSlot`. (Stand-in copy until the shared header lands.)
#pragma once

#include <cstddef>
#include <cstdint>

enum ModuleId : uint32_t {
  HostServicesModule = 1,
  SimStateModule = 2,
  SimEventModule = 3,
  CommandStreamModule = 6,
  TextWindowModule = 0x0A,
  SceneryModule = 0x0E,
  GeoMathModule = 0x14,
  AircraftListModule = 0x17,
  UserAircraftModule = 0x19,
  FacilityModule = 0x1C,
  NeskCoreModuleId = 0x1954,
  NeskChorModuleId = 0x1955,
};

struct Linkage {
  uint32_t ModuleId;
  void(__stdcall* InitEntry)();
  void(__stdcall* DeinitEntry)();
  uint32_t Reserved1;
  uint32_t Reserved2;
  uint32_t Version;
  // Services follow at byte 24.
};
static_assert(sizeof(Linkage) == 24);

struct ImportEntry {
  uint32_t ModuleId;
  const Linkage* Target;
};
static_assert(offsetof(ImportEntry, Target) == 4);
static_assert(sizeof(ImportEntry) == 8);

struct ModuleSlot {
  const Linkage* linkage;
  const char* path;
  uint32_t flags;
};
static_assert(offsetof(ModuleSlot, linkage) == 0);
static_assert(offsetof(ModuleSlot, path) == 4);
static_assert(offsetof(ModuleSlot, flags) == 8);
static_assert(sizeof(ModuleSlot) == 12);
