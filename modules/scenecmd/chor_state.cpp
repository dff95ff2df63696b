// Bounds of the current object: when the scenery selected SystemVars or a data block element
// as its current object, words addressed relative to it stay inside that area.
#include "chor_state.h"

#include <cstring>

namespace chor {

int32_t ChorState::ObjectRoom(const uint8_t* object, int32_t offset) const {
  const auto at = reinterpret_cast<uintptr_t>(object);
  uintptr_t start = 0;
  uint32_t size = 0;
  const auto varsStart = reinterpret_cast<uintptr_t>(&vars);
  if (at >= varsStart && at - varsStart < sizeof vars) {
    start = varsStart;
    size = sizeof vars;
  } else if (DataBlock* block = blocks.Owning(object)) {
    start = reinterpret_cast<uintptr_t>(block->data());
    size = uint32_t(block->elementCount) * block->elementSize;
  } else {
    return Unbounded;
  }
  const int64_t position = int64_t(at - start) + offset;
  if (position < 0 || position >= int64_t(size)) return -1;
  return int32_t(int64_t(size) - position);
}

uint8_t* ChorState::FindOrCreateBlock(const BlockKey* key, bool instanceMode, int32_t* remaining) {
  const uint8_t* object = CurrentObject();
  if (instanceMode && object) {
    int16_t indexOffset;
    std::memcpy(&indexOffset, reinterpret_cast<const uint8_t*>(key) + offsetof(BlockKey, indexOffset),
                sizeof indexOffset);
    if (ObjectRoom(object, indexOffset) < 2) object = nullptr;
  }
  return blocks.FindOrCreateBlock(key, instanceMode, remaining, object);
}

}  // namespace chor
