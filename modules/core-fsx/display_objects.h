// Display objects of the FSX core: models of a module drawn near the viewer in the
// simulator's drawing passes while the viewer is within their range.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nscx {

// The module's own record of one display object, read and partly written by the core.
struct DisplayObjectBlock {
  uint32_t mainModel;    // 0 = none; an offset from the block until flag bit 0 is set
  uint32_t secondModel;  // 0 = none; likewise
  int32_t range;         // in the units of the position upper halves
  uint32_t flags;        // bit 0 words 0 and 1 are addresses, bit 29 drawn in the last frame
  uint32_t unused;
  uint8_t placement[24];  // 64-bit latitude, longitude and altitude, then what the module
                          // and the 3D library agree on
};
static_assert(offsetof(DisplayObjectBlock, mainModel) == 0);
static_assert(offsetof(DisplayObjectBlock, secondModel) == 4);
static_assert(offsetof(DisplayObjectBlock, range) == 8);
static_assert(offsetof(DisplayObjectBlock, flags) == 12);
static_assert(offsetof(DisplayObjectBlock, unused) == 16);
static_assert(offsetof(DisplayObjectBlock, placement) == 20);
static_assert(sizeof(DisplayObjectBlock) == 44);

constexpr uint32_t kModelsAreAddresses = 1u << 0;
constexpr uint32_t kDrawnLastFrame = 1u << 29;

int32_t __stdcall AddDisplayObject(DisplayObjectBlock* block, uint32_t ignored);
int32_t __stdcall RemoveDisplayObject(DisplayObjectBlock* block);
int32_t __stdcall ShowDisplayObject(DisplayObjectBlock* block, uint32_t show);

void StopDisplayObjects();

}  // namespace nscx
