// Stand-in of the outside FSX scene module NeskChorX_AP.dll: a module with the header the FSX
// core loads ("Neskora Choreo"), whose init and deinit are recorded. Its init answers what
// RGW_OUTSIDE_SCENE_INIT asks (0 by default). Function 0 returns the core version it reaches
// through the service table, so a test sees that the table was written before init.
#include <cstdint>

#include "fsx/module_header.h"
#include "outside_record.h"

namespace {

using namespace nscx;

int32_t __stdcall SceneInit();
int32_t __stdcall SceneDeinit();
int32_t __stdcall SceneCoreVersion(uint32_t, uint32_t*);

}  // namespace

// Words 0 to 9: the header, and function 0 (export ordinal 1).
extern "C" uint32_t SceneHeaderWords[10];

namespace {

const CoreServiceTable* servicesAtInit = nullptr;

int32_t __stdcall SceneInit() {
  auto* header = reinterpret_cast<ModuleHeader*>(SceneHeaderWords);
  servicesAtInit = header->Services;
  rgw::outside::Record("scene init handle %s services %s", header->ModuleHandle ? "set" : "0",
                       servicesAtInit ? "set" : "0");
  return static_cast<int32_t>(rgw::outside::Setting("RGW_OUTSIDE_SCENE_INIT", 0));
}

int32_t __stdcall SceneDeinit() {
  rgw::outside::Record("scene deinit");
  return 0;
}

int32_t __stdcall SceneCoreVersion(uint32_t, uint32_t*) {
  if (!servicesAtInit) return 0;
  return static_cast<int32_t>(ServiceAt<GetCoreVersionFn>(servicesAtInit, kGetCoreVersion)());
}

}  // namespace

uint32_t SceneHeaderWords[10] = {
    0,
    0,
    kInterfaceVersionLowest,
    0x00010002,
    reinterpret_cast<uint32_t>("Neskora Choreo"),
    1,
    reinterpret_cast<uint32_t>(&SceneInit),
    reinterpret_cast<uint32_t>(&SceneDeinit),
    0,
    reinterpret_cast<uint32_t>(&SceneCoreVersion),
};
