// The data block store: lookup, creation and release of named blocks.
// A new block is zeroed and filled in completely before it is published at the list head, so
// that the data channel's thread, which walks the list without a lock, never sees half a block.
#include "block_store.h"

#include <cstring>

namespace chor {

DataBlock* BlockStore::Find(int32_t key0, int32_t key1) const {
  for (DataBlock* b = Head(); b; b = b->next)
    if (b->key0 == key0 && b->key1 == key1) return b;
  return nullptr;
}

DataBlock* BlockStore::Owning(const uint8_t* p) const {
  const auto at = reinterpret_cast<uintptr_t>(p);
  for (DataBlock* b = Head(); b; b = b->next) {
    const auto start = reinterpret_cast<uintptr_t>(b->data());
    // The end counts too, so that an empty block still owns the address of its data.
    if (at >= start && at - start <= uint32_t(b->elementCount) * b->elementSize) return b;
  }
  return nullptr;
}

DataBlock* BlockStore::Create(const BlockKey& key, bool instanceMode) {
  if (!allocator_.allocate) return nullptr;
  const uint16_t count = instanceMode ? key.elementCount : 1;
  const uint64_t dataBytes = uint64_t(key.elementSize) * count;
  if (dataBytes > MaxBlockDataBytes || storeBytes_ + dataBytes > MaxStoreDataBytes) return nullptr;
  const uint32_t total = uint32_t(sizeof(DataBlock) + dataBytes);
  void* memory = allocator_.allocate(allocator_.context, total);
  if (!memory) return nullptr;
  storeBytes_ += dataBytes;
  std::memset(memory, 0, total);
  auto* block = static_cast<DataBlock*>(memory);
  block->key0 = key.key0;
  block->key1 = key.key1;
  block->elementSize = key.elementSize;
  block->elementCount = count;
  // Only this thread creates blocks; the data channel's thread only reads the head.
  block->next = head_.load(std::memory_order_relaxed);
  head_.store(block, std::memory_order_release);
  return block;
}

uint8_t* BlockStore::FindOrCreateBlock(const BlockKey* keyIn, bool instanceMode,
                                       int32_t* remaining, const uint8_t* currentObject) {
  if (!keyIn) return nullptr;
  BlockKey key;
  std::memcpy(&key, keyIn, sizeof key);   // scenery data: no alignment promised
  DataBlock* block = Find(key.key0, key.key1);
  if (!block) block = Create(key, instanceMode);
  // An element of 0 bytes holds nothing to address (the block still exists).
  if (!block || block->elementSize == 0) return nullptr;
  if (instanceMode) {
    if (!currentObject) return nullptr;
    uint16_t index;
    std::memcpy(&index, currentObject + key.indexOffset, sizeof index);
    if (index >= block->elementCount) return nullptr;
    if (remaining) *remaining = int32_t(block->elementCount - index) * block->elementSize;
    return block->data() + uint32_t(index) * block->elementSize;
  }
  // A block made in instance mode with a count of 0 has no element 0.
  if (block->elementCount == 0) return nullptr;
  if (remaining) *remaining = block->elementSize;
  return block->data();
}

uint8_t* BlockStore::FindBlockElement(int32_t key0, int32_t key1, int32_t index,
                                      int32_t* remaining) const {
  DataBlock* block = Find(key0, key1);
  if (!block || block->elementSize == 0 || index < 0 || index >= block->elementCount)
    return nullptr;
  if (remaining) *remaining = int32_t(block->elementCount - index) * block->elementSize;
  return block->data() + uint32_t(index) * block->elementSize;
}

void BlockStore::FreeAll() {
  DataBlock* block = head_.exchange(nullptr, std::memory_order_acq_rel);
  storeBytes_ = 0;
  while (block) {
    DataBlock* next = block->next;
    if (allocator_.release) allocator_.release(allocator_.context, block);
    block = next;
  }
}

}  // namespace chor
