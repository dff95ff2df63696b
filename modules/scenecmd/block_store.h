// The store of named data blocks that scenery commands, the data channel and NeskChor share.
// Blocks are keyed by (key0, key1), kept in a singly linked list with the newest first, and
// live until the module shuts down. A block keeps the size and count it was created with.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace chor {

#pragma pack(push, 1)
// A block key as the scenery data carries it (little-endian, 14 bytes).
struct BlockKey {
  int32_t key0;
  int32_t key1;
  uint16_t elementSize;
  uint16_t elementCount;   // instance mode only
  int16_t indexOffset;     // offset of the u16 instance index in the current object's data
};
#pragma pack(pop)
static_assert(offsetof(BlockKey, key0) == 0);
static_assert(offsetof(BlockKey, key1) == 4);
static_assert(offsetof(BlockKey, elementSize) == 8);
static_assert(offsetof(BlockKey, elementCount) == 10);
static_assert(offsetof(BlockKey, indexOffset) == 12);
static_assert(sizeof(BlockKey) == 14);

// One heap record per block; the data follows the header.
struct DataBlock {
  int32_t key0;
  int32_t key1;
  uint16_t elementSize;
  uint16_t elementCount;
  DataBlock* next;
  uint8_t* data() { return reinterpret_cast<uint8_t*>(this + 1); }
};
static_assert(offsetof(DataBlock, key0) == 0);
static_assert(offsetof(DataBlock, key1) == 4);
static_assert(offsetof(DataBlock, elementSize) == 8);
static_assert(offsetof(DataBlock, elementCount) == 10);
static_assert(offsetof(DataBlock, next) == 12);
static_assert(sizeof(DataBlock) == 16, "32-bit layout");

// Where block memory comes from: the host's allocation and free services in the module,
// plain heap memory in tests.
struct BlockAllocator {
  void* (*allocate)(void* context, uint32_t size) = nullptr;   // 0 on failure
  void (*release)(void* context, void* memory) = nullptr;
  void* context = nullptr;
};

// Largest data size of one block, and of all blocks together; a block beyond either fails like
// a failed allocation, so that scenery data cannot exhaust the simulator's address space.
constexpr uint32_t MaxBlockDataBytes = 16u * 1024u * 1024u;
constexpr uint32_t MaxStoreDataBytes = 64u * 1024u * 1024u;

class BlockStore {
 public:
  explicit BlockStore(BlockAllocator allocator = {}) : allocator_(allocator) {}
  ~BlockStore() { FreeAll(); }
  BlockStore(const BlockStore&) = delete;
  BlockStore& operator=(const BlockStore&) = delete;

  void SetAllocator(BlockAllocator allocator) { allocator_ = allocator; }

  // The block's data for the key, created (zeroed) when missing. In instance mode the element
  // is chosen by the u16 index at key->indexOffset in currentObject's data and remaining =
  // (count - index) x size; otherwise element 0 and remaining = the element size. 0 when the
  // block cannot be created, when its elements have 0 bytes, or in instance mode with no current
  // object or an index out of range.
  uint8_t* FindOrCreateBlock(const BlockKey* key, bool instanceMode, int32_t* remaining,
                             const uint8_t* currentObject);

  // Element `index` of an existing block, or 0. Never creates. Fills the element size and the
  // block's byte count from that element on when asked.
  uint8_t* FindBlockElement(int32_t key0, int32_t key1, int32_t index,
                            int32_t* remaining = nullptr) const;

  DataBlock* Find(int32_t key0, int32_t key1) const;
  // The block whose data holds the byte at p (or ends at p), or 0.
  DataBlock* Owning(const uint8_t* p) const;
  DataBlock* Head() const { return head_.load(std::memory_order_acquire); }

  // Frees every block and empties the store.
  void FreeAll();

 private:
  DataBlock* Create(const BlockKey& key, bool instanceMode);

  BlockAllocator allocator_;
  std::atomic<DataBlock*> head_{nullptr};
  uint64_t storeBytes_ = 0;
};

}  // namespace chor
