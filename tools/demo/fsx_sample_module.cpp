// RGWSampleX.dll: the sample module of the session's FSX step, named by a link file of the
// core's K_AP folder. Its init asks the core where a point 30 units ahead of the user aircraft
// lies and shows its display object there (a model of its own, drawn by the core while the
// viewer is in range); its deinit takes the object away again.
#include <cstdint>
#include <cstring>

#include "fsx/module_header.h"
#include "display_objects.h"

extern "C" uint32_t RGWSampleHeader[10];

namespace {

using OffsetFromUserFn = int32_t(__stdcall*)(int32_t distance, uint32_t heading, int32_t altitude, void* out,
                                            uint32_t flags);
using AddDisplayObjectFn = int32_t(__stdcall*)(nscx::DisplayObjectBlock* block, uint32_t ignored);
using RemoveDisplayObjectFn = int32_t(__stdcall*)(nscx::DisplayObjectBlock* block);

constexpr int32_t kAhead = 30;      // units ahead of the aircraft
constexpr int32_t kRange = 5000;    // drawn while the viewer is this close

// The display object: its block, then the model the block refers to by offset.
struct SampleObject {
  nscx::DisplayObjectBlock block;
  uint8_t model[16];
};
SampleObject g_object = {};

const nscx::CoreServiceTable* Services() {
  return reinterpret_cast<const nscx::ModuleHeader*>(RGWSampleHeader)->Services;
}

int32_t __stdcall SampleInit() {
  const nscx::CoreServiceTable* table = Services();
  if (!table) return 1;
  std::memcpy(g_object.model, "RGW sample stand", 16);
  g_object.block.mainModel = offsetof(SampleObject, model);
  g_object.block.range = kRange;
  nscx::ServiceAt<OffsetFromUserFn>(table, nscx::kOffsetFromUser)(kAhead, 0, 0, g_object.block.placement, 0);
  return nscx::ServiceAt<AddDisplayObjectFn>(table, nscx::kAddDisplayObject)(&g_object.block, 0) == 1 ? 0 : 2;
}

int32_t __stdcall SampleDeinit() {
  if (const nscx::CoreServiceTable* table = Services())
    nscx::ServiceAt<RemoveDisplayObjectFn>(table, nscx::kRemoveDisplayObject)(&g_object.block);
  return 0;
}

}  // namespace

uint32_t RGWSampleHeader[10] = {
    0,
    0,
    nscx::kInterfaceVersionLowest,
    0x00010000,
    reinterpret_cast<uint32_t>("RGW Sample Module"),
    1,
    reinterpret_cast<uint32_t>(&SampleInit),
    reinterpret_cast<uint32_t>(&SampleDeinit),
    0,
    0,
};
