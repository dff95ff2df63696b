// Display objects of the FSX core. This file owns the display list (one `DisplayObject` per
// registered `DisplayObjectBlock`, in a host list) and the three drawing callbacks: the set-up
// of each drawn frame (kind 17: viewer position, longitude scale, draw target), the main pass
// (kind 13), which draws main models and carries out pending removals, and the second pass
// (kind 12), which draws second models while the simulation state allows it. An object is
// drawn only while the viewer is within its range. The blocks belong to the modules and
// packages that registered them and are checked before every use: a block whose memory has
// gone is removed without another read or write.
#include "display_objects.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "core/memory_guard.h"
#include "core_state.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

constexpr uint32_t kHidden = 1u << 0;
constexpr uint32_t kRemoved = 1u << 1;
constexpr uint32_t kFrameObjectWord = 160;
constexpr int kDrawTargetRoutine = 9;

struct DisplayObject {
  DisplayObjectBlock* block;
  uint32_t flags;  // kHidden, kRemoved
};
static_assert(offsetof(DisplayObject, block) == 0);
static_assert(offsetof(DisplayObject, flags) == 4);
static_assert(sizeof(DisplayObject) == 8);

HostList displayList = {0, 0, 4, sizeof(DisplayObject), 0, 0, nullptr};
bool drawRegistered = false;
bool removalPending = false;
int32_t viewerLatitude = 0;
int32_t viewerLongitude = 0;
int32_t longitudeScale = 0;  // 16.16: east-west distance per longitude unit at the viewer
uint32_t drawTarget = 0;

DisplayObject* Objects() { return reinterpret_cast<DisplayObject*>(displayList.data); }

int32_t UpperHalfAt(const DisplayObjectBlock* block, size_t placementByte) {
  int32_t value;
  std::memcpy(&value, block->placement + placementByte + 4, sizeof value);
  return value;
}

// The first record of the block that is not removed, or null.
DisplayObject* Find(const DisplayObjectBlock* block) {
  for (uint32_t i = 0; i < displayList.count; ++i)
    if (Objects()[i].block == block && !(Objects()[i].flags & kRemoved)) return &Objects()[i];
  return nullptr;
}

int32_t Distance(int32_t a, int32_t b) {
  return std::abs(static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)));
}

bool InRange(const DisplayObjectBlock* block) {
  const int32_t r = block->range;
  return MulDiv(Distance(viewerLongitude, UpperHalfAt(block, 8)), longitudeScale, 65536) < r &&
         Distance(viewerLatitude, UpperHalfAt(block, 0)) < r;
}

void Draw(uint32_t model, DisplayObjectBlock* block) {
  sim::G3d3(model, sim::Word(block->placement), drawTarget);
}

bool Drawable(const DisplayObject& object) { return !(object.flags & (kHidden | kRemoved)); }

// Whether the object's block can still be used; one that has gone is removed at the end of
// the next main pass, as `RemoveDisplayObject` would.
bool BlockLive(DisplayObject& object) {
  if (rgw::MemoryWritable(object.block, sizeof(DisplayObjectBlock))) return true;
  object.flags |= kRemoved;
  removalPending = true;
  return false;
}

using DrawTargetFn = uint32_t(__stdcall*)();

void __stdcall DrawSetup(uint32_t, uint32_t frame) {
  const rgw::fsx::SimState* state = sim::State();
  viewerLatitude = static_cast<int32_t>(state->viewer_latitude >> 32);
  viewerLongitude = static_cast<int32_t>(state->viewer_longitude >> 32);
  int64_t one = int64_t{1} << 32;
  int64_t latitude = state->viewer_latitude;
  int64_t east = 0;
  sim::Util78(sim::Word(&one), sim::Word(&latitude), sim::Word(&east));
  longitudeScale = static_cast<int32_t>(static_cast<uint32_t>(east)) >> 16;

  drawTarget = 0;
  if (!frame) return;
  uint32_t objectWord;
  std::memcpy(&objectWord, reinterpret_cast<const uint8_t*>(frame) + kFrameObjectWord,
              sizeof objectWord);
  const auto* object = reinterpret_cast<void* const*>(objectWord);
  if (!object) return;
  const auto* routines = static_cast<const DrawTargetFn*>(*object);
  if (!routines || !routines[kDrawTargetRoutine]) return;
  drawTarget = routines[kDrawTargetRoutine]();
}

void __stdcall DrawMainModels(uint32_t, uint32_t);
void __stdcall DrawSecondModels(uint32_t, uint32_t);

void SetDrawCallbacks(bool on) {
  if (on == drawRegistered) return;
  if (on) {
    sim::RegisterCallback(rgw::fsx::kDrawnFrame17, &DrawSetup);
    sim::RegisterCallback(rgw::fsx::kDrawnFrame13, &DrawMainModels);
    sim::RegisterCallback(rgw::fsx::kDrawnFrame12, &DrawSecondModels);
  } else {
    sim::UnregisterCallback(rgw::fsx::kDrawnFrame17, &DrawSetup);
    sim::UnregisterCallback(rgw::fsx::kDrawnFrame13, &DrawMainModels);
    sim::UnregisterCallback(rgw::fsx::kDrawnFrame12, &DrawSecondModels);
  }
  drawRegistered = on;
}

void __stdcall DrawMainModels(uint32_t, uint32_t) {
  if (drawTarget != 0) {
    for (uint32_t i = 0; i < displayList.count; ++i) {
      DisplayObject& object = Objects()[i];
      DisplayObjectBlock* block = object.block;
      if (!Drawable(object) || !BlockLive(object) || block->mainModel == 0) continue;
      block->flags &= ~kDrawnLastFrame;
      if (!InRange(block)) continue;
      block->flags |= kDrawnLastFrame;
      Draw(block->mainModel, block);
    }
  }
  if (removalPending) {
    // The list closes up: the record that moves into the place is looked at next.
    for (uint32_t i = 0; i < displayList.count;) {
      if (Objects()[i].flags & kRemoved)
        sim::ListRemove(&displayList, &Objects()[i]);
      else
        ++i;
    }
    removalPending = false;
    if (displayList.count == 0) SetDrawCallbacks(false);
  }
}

void __stdcall DrawSecondModels(uint32_t, uint32_t) {
  if (sim::State()->second_models == 0 || drawTarget == 0) return;
  for (uint32_t i = 0; i < displayList.count; ++i) {
    DisplayObject& object = Objects()[i];
    DisplayObjectBlock* block = object.block;
    if (!Drawable(object) || !BlockLive(object) || block->secondModel == 0 || !InRange(block))
      continue;
    Draw(block->secondModel, block);
  }
}

}  // namespace

int32_t __stdcall AddDisplayObject(DisplayObjectBlock* block, uint32_t) {
  if (!block) return 0;
  if (Find(block)) return 1;
  const DisplayObject made = {block, 0};
  if (!sim::ListAppend(&displayList, &made)) return 0;
  if (!(block->flags & kModelsAreAddresses)) {
    const uint32_t base = sim::Word(block);
    if (block->mainModel) block->mainModel += base;
    if (block->secondModel) block->secondModel += base;
    block->flags |= kModelsAreAddresses;
  }
  SetDrawCallbacks(true);
  return 1;
}

int32_t __stdcall RemoveDisplayObject(DisplayObjectBlock* block) {
  DisplayObject* object = block ? Find(block) : nullptr;
  if (!object) return 0;
  object->flags |= kRemoved;
  removalPending = true;
  return 1;
}

int32_t __stdcall ShowDisplayObject(DisplayObjectBlock* block, uint32_t show) {
  DisplayObject* object = block ? Find(block) : nullptr;
  if (!object) return 0;
  object->flags |= kHidden;
  if (show & 0xFF) object->flags &= ~kHidden;
  return 1;
}

void StopDisplayObjects() {
  SetDrawCallbacks(false);
  sim::ListRelease(&displayList);
  removalPending = false;
}

}  // namespace nscx
