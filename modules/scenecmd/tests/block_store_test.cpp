// The data block store: creation, lookup, instance mode, release.
#include "block_store.h"

#include <gtest/gtest.h>

#include "fake_sim.h"

namespace chor {
namespace {

using test::GuardedAllocator;

TEST(BlockStore, CreatesZeroedBlockAndKeepsItsFirstSizeAndCount) {
  GuardedAllocator alloc;
  BlockStore store(alloc.Get());
  // The values are the two key numbers, the element size, the element count and the offset of the
  // index word in the object.
  BlockKey key{7, 8, 10, 3, 0};
  int32_t remaining = 0;
  uint8_t* first = store.FindOrCreateBlock(&key, false, &remaining, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(remaining, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(first[i], 0) << i;
  first[0] = 0x42;

  // The same two key numbers find the old block; the larger size and count are ignored, so the
  // caller still gets 10 bytes.
  BlockKey bigger{7, 8, 200, 9, 0};
  uint8_t* again = store.FindOrCreateBlock(&bigger, true, &remaining, nullptr);
  EXPECT_EQ(again, nullptr);  // instance mode without a current object
  again = store.FindOrCreateBlock(&bigger, false, &remaining, nullptr);
  EXPECT_EQ(again, first);
  EXPECT_EQ(remaining, 10);
  EXPECT_EQ(again[0], 0x42);
  DataBlock* block = store.Find(7, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->elementSize, 10);
  // The key asked for 3 elements, but outside instance mode a block is created with one.
  EXPECT_EQ(block->elementCount, 1);
  EXPECT_EQ(alloc.live.size(), 1u);
}

// Each new block goes to the front of the list, so the walk from Head runs from newest to oldest.
TEST(BlockStore, NewestBlockComesFirst) {
  GuardedAllocator alloc;
  BlockStore store(alloc.Get());
  BlockKey a{1, 0, 4, 0, 0}, b{2, 0, 4, 0, 0};
  store.FindOrCreateBlock(&a, false, nullptr, nullptr);
  store.FindOrCreateBlock(&b, false, nullptr, nullptr);
  ASSERT_NE(store.Head(), nullptr);
  EXPECT_EQ(store.Head()->key0, 2);
  EXPECT_EQ(store.Head()->next->key0, 1);
  EXPECT_EQ(store.Head()->next->next, nullptr);
}

TEST(BlockStore, InstanceModeChoosesTheElementByTheCurrentObjectsIndex) {
  GuardedAllocator alloc;
  BlockStore store(alloc.Get());
  uint8_t object[8] = {};
  BlockKey key{5, 5, 6, 4, 2};   // index word at byte 2 of the object
  struct Case { uint16_t index; bool found; int32_t remaining; };
  // The remaining bytes run from the chosen element to the end of the block: index 0 leaves 4 x 6
  // = 24, index 3 leaves 6. Index 4 equals the count and is refused, and 0xFFFF must not pass as
  // -1.
  for (const Case c : {Case{0, true, 24}, Case{3, true, 6}, Case{4, false, 0}, Case{0xFFFF, false, 0}}) {
    std::memcpy(object + 2, &c.index, 2);
    int32_t remaining = -1;
    uint8_t* p = store.FindOrCreateBlock(&key, true, &remaining, object);
    EXPECT_EQ(p != nullptr, c.found) << c.index;
    if (c.found) {
      EXPECT_EQ(remaining, c.remaining);
      EXPECT_EQ(p, store.Find(5, 5)->data() + 6 * c.index);
    }
  }
  // In instance mode the count comes from the key, so the block holds all 4 elements although each
  // call returns one.
  EXPECT_EQ(store.Find(5, 5)->elementCount, 4);
}

TEST(BlockStore, FindBlockElementNeverCreatesAndChecksTheIndex) {
  GuardedAllocator alloc;
  BlockStore store(alloc.Get());
  EXPECT_EQ(store.FindBlockElement(3, 3, 0), nullptr);
  // The failed lookup must not have left a block behind.
  EXPECT_EQ(store.Head(), nullptr);
  uint8_t object[2] = {0, 0};
  BlockKey key{3, 3, 8, 2, 0};
  ASSERT_NE(store.FindOrCreateBlock(&key, true, nullptr, object), nullptr);
  EXPECT_NE(store.FindBlockElement(3, 3, 0), nullptr);
  // Element 1 starts one element size, 8 bytes, after the data.
  EXPECT_EQ(store.FindBlockElement(3, 3, 1), store.Find(3, 3)->data() + 8);
  EXPECT_EQ(store.FindBlockElement(3, 3, 2), nullptr);
  EXPECT_EQ(store.FindBlockElement(3, 3, -1), nullptr);
}

TEST(BlockStore, AllocationFailureAndOversizedBlocksLeaveTheStoreUnchanged) {
  GuardedAllocator alloc;
  BlockStore store(alloc.Get());
  alloc.fail = true;
  BlockKey key{1, 1, 4, 0, 0};
  EXPECT_EQ(store.FindOrCreateBlock(&key, false, nullptr, nullptr), nullptr);
  EXPECT_EQ(store.Head(), nullptr);
  alloc.fail = false;
  uint8_t object[2] = {0, 0};
  // 65535 x 65535 is 4294836225 bytes, beyond a signed 32-bit size, so the product must not wrap
  // into a small request that succeeds.
  BlockKey huge{2, 2, 0xFFFF, 0xFFFF, 0};
  EXPECT_EQ(store.FindOrCreateBlock(&huge, true, nullptr, object), nullptr);
  EXPECT_EQ(store.Head(), nullptr);

  // All blocks together stay below the store's limit.
  int created = 0;
  for (int32_t k = 0; k < 8; ++k) {
    BlockKey big{100 + k, 0, 0x4000, 0x0400, 0};   // 16 MiB each
    if (store.FindOrCreateBlock(&big, true, nullptr, object)) ++created;
  }
  // Four blocks make 64 MiB and are accepted; a fifth would bring the total to 80 MiB and is
  // refused.
  EXPECT_EQ(created, 4);
  // Releasing the blocks must also give their bytes back to the limit, or the next creation would
  // be refused.
  store.FreeAll();
  BlockKey again{200, 0, 0x4000, 0x0400, 0};
  EXPECT_NE(store.FindOrCreateBlock(&again, true, nullptr, object), nullptr);
}

TEST(BlockStore, FreeAllReleasesEveryBlockThroughTheAllocator) {
  GuardedAllocator alloc;
  BlockStore store(alloc.Get());
  for (int32_t k = 0; k < 5; ++k) {
    // The blocks differ in size, from 4 to 8 bytes, and the second key number runs from 0 down to
    // -4.
    BlockKey key{k, -k, uint16_t(4 + k), 0, 0};
    store.FindOrCreateBlock(&key, false, nullptr, nullptr);
  }
  store.FreeAll();
  EXPECT_EQ(store.Head(), nullptr);
  EXPECT_EQ(alloc.freed, 5);
  EXPECT_TRUE(alloc.live.empty());
  EXPECT_EQ(alloc.corrupted, 0);
}

}  // namespace
}  // namespace chor

namespace chor {
namespace {

TEST(BlockStore, AnEmptyElementIsNoAddressButTheBlockExists) {
  test::GuardedAllocator alloc;
  BlockStore store(alloc.Get());
  BlockKey key{4, 4, 0, 0, 0};
  EXPECT_EQ(store.FindOrCreateBlock(&key, false, nullptr, nullptr), nullptr);
  // A null address therefore does not prove that creation failed; only Find tells whether the
  // block exists.
  ASSERT_NE(store.Find(4, 4), nullptr);
  EXPECT_EQ(store.FindBlockElement(4, 4, 0), nullptr);
  // Even with no data bytes, the address where the data would start still leads back to its block.
  EXPECT_EQ(store.Owning(store.Find(4, 4)->data()), store.Find(4, 4));
}

}  // namespace
}  // namespace chor
