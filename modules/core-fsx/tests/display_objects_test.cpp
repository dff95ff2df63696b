// The FSX core's display objects in the stand-in FSX: blocks registered once with their model
// offsets turned into addresses once, the range test of both passes, the second pass while
// the simulation state allows it, hiding, removal at the next main pass and the drawing
// callbacks that come and go with the objects. The stand-in's 3D library traces every draw
// and refuses any draw target but the frame's.
#include <cstring>

#include "sound_fixture.h"
#include "gone_memory.h"

namespace nscxtest {
namespace {

using nscx::DisplayObjectBlock;

// A module's display object: the block, then the two models it refers to by offset.
struct TestObject {
  DisplayObjectBlock block;
  uint8_t mainModel[16];
  uint8_t secondModel[16];
};

TestObject MakeObject(int32_t latitude, int32_t longitude, int32_t range) {
  TestObject o = {};
  o.block.mainModel = offsetof(TestObject, mainModel);
  o.block.secondModel = offsetof(TestObject, secondModel);
  o.block.range = range;
  const int64_t placement[3] = {Units(latitude), Units(longitude), Units(3)};
  std::memcpy(o.block.placement, placement, sizeof placement);
  return o;
}

void MoveTo(TestObject& o, int32_t latitude, int32_t longitude) {
  const int64_t placement[2] = {Units(latitude), Units(longitude)};
  std::memcpy(o.block.placement, placement, sizeof placement);
}

class DisplayObjects : public SoundCoreTest {
 protected:
  void SetUp() override {
    StartCore();
    // The viewer at the equator: one longitude unit is 610/65536 of a latitude unit east.
    state().viewer_latitude = 0;
    state().viewer_longitude = 0;
  }
  size_t Draws(const void* model) {
    return host().trace().Count("g3d", "draw model " + Hex(model) + " ");
  }
  size_t DrawCallbacks() {
    return host().callback_count(rgw::fsx::kDrawnFrame17) +
           host().callback_count(rgw::fsx::kDrawnFrame13) +
           host().callback_count(rgw::fsx::kDrawnFrame12);
  }
};

TEST_F(DisplayObjects, BlockIsRegisteredOnceAndItsOffsetsBecomeAddressesOnce) {
  TestObject o = MakeObject(10, 0, 100);
  EXPECT_EQ(DrawCallbacks(), 0u);
  ASSERT_EQ(s.AddDisplayObject(&o.block, 0), 1);
  ASSERT_EQ(s.AddDisplayObject(&o.block, 0), 1);
  EXPECT_EQ(o.block.mainModel, reinterpret_cast<uintptr_t>(o.mainModel));
  EXPECT_EQ(o.block.secondModel, reinterpret_cast<uintptr_t>(o.secondModel));
  EXPECT_EQ(o.block.flags & nscx::kModelsAreAddresses, nscx::kModelsAreAddresses);
  EXPECT_EQ(DrawCallbacks(), 3u);
  host().RunTicks(1);
  EXPECT_EQ(Draws(o.mainModel), 1u);
  EXPECT_TRUE(host().trace().Has("g3d", "draw model " + Hex(o.mainModel) + " at 10 0 3"));

  // Removed and added again before the next main pass: a new record beside the removed one,
  // the models stay addresses.
  ASSERT_EQ(s.RemoveDisplayObject(&o.block), 1);
  ASSERT_EQ(s.AddDisplayObject(&o.block, 0), 1);
  EXPECT_EQ(o.block.mainModel, reinterpret_cast<uintptr_t>(o.mainModel));
  host().RunTicks(2);
  EXPECT_EQ(Draws(o.mainModel), 3u);
  EXPECT_FALSE(host().trace().Has("error")) << host().trace().Dump();
}

// The module or package that holds a block goes: the object is removed at the next main pass
// without another read or write of the block, and the drawing callbacks go with it.
TEST_F(DisplayObjects, ABlockWhoseMemoryGoesIsRemovedQuietly) {
  auto* o = static_cast<TestObject*>(
      VirtualAlloc(nullptr, sizeof(TestObject), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(o, nullptr);
  *o = MakeObject(10, 0, 100);
  state().second_models = 1;
  ASSERT_EQ(s.AddDisplayObject(&o->block, 0), 1);
  host().RunTicks(1);
  const void* model = o->mainModel;
  EXPECT_EQ(Draws(model), 1u);
  ASSERT_TRUE(rgw::test::MakeGone(o));
  host().RunTicks(3);
  EXPECT_EQ(Draws(model), 1u);
  EXPECT_EQ(DrawCallbacks(), 0u);
  EXPECT_EQ(s.ShowDisplayObject(&o->block, 1), 0);  // no longer registered
  EXPECT_FALSE(host().trace().Has("error")) << host().trace().Dump();
  TestObject next = MakeObject(10, 0, 100);
  ASSERT_EQ(s.AddDisplayObject(&next.block, 0), 1);
  host().RunTicks(1);
  EXPECT_EQ(Draws(next.mainModel), 1u);
  rgw::test::ReleaseGone(o);
}

TEST_F(DisplayObjects, SecondModelsAreDrawnOnlyWhileTheStateAllowsIt) {
  TestObject o = MakeObject(10, 0, 100);
  ASSERT_EQ(s.AddDisplayObject(&o.block, 0), 1);
  host().RunTicks(2);
  EXPECT_EQ(Draws(o.mainModel), 2u);
  EXPECT_EQ(Draws(o.secondModel), 0u);
  state().second_models = 1;
  host().RunTicks(2);
  EXPECT_EQ(Draws(o.mainModel), 4u);
  EXPECT_EQ(Draws(o.secondModel), 2u);
}

TEST_F(DisplayObjects, OnlyObjectsWithinRangeAreDrawn) {
  state().second_models = 1;
  TestObject o = MakeObject(0, 0, 100);
  ASSERT_EQ(s.AddDisplayObject(&o.block, 0), 1);
  struct Case {
    int32_t latitude, longitude;
    bool drawn;
  } cases[] = {
      {99, 0, true},      {100, 0, false},     {-99, 0, true},  {-100, 0, false},
      {0, 10000, true},   {0, -10000, true},   // 93 east or west
      {99, 11000, false},  // one inside in latitude, 102 east in scaled longitude
      {0, 10600, true},   {0, 10700, false},   // 98.7 and 99.6, rounded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.longitude));
    MoveTo(o, c.latitude, c.longitude);
    const size_t main = Draws(o.mainModel), second = Draws(o.secondModel);
    host().RunTicks(1);
    EXPECT_EQ(Draws(o.mainModel) - main, c.drawn ? 1u : 0u);
    EXPECT_EQ(Draws(o.secondModel) - second, c.drawn ? 1u : 0u);
    EXPECT_EQ((o.block.flags & nscx::kDrawnLastFrame) != 0, c.drawn);
  }
}

TEST_F(DisplayObjects, HiddenObjectsAreNotDrawnAndOnlyTheLowByteOfShowCounts) {
  TestObject o = MakeObject(10, 0, 100);
  TestObject never = MakeObject(10, 0, 100);
  ASSERT_EQ(s.AddDisplayObject(&o.block, 0), 1);
  struct Case {
    uint32_t show;
    size_t draws;
  } cases[] = {{0x100, 0}, {1, 1}, {0, 0}, {0x201, 1}};
  for (const auto& c : cases) {
    const size_t before = Draws(o.mainModel);
    s.ShowDisplayObject(&o.block, c.show);
    host().RunTicks(1);
    EXPECT_EQ(Draws(o.mainModel) - before, c.draws) << c.show;
  }
  EXPECT_EQ(s.RemoveDisplayObject(&never.block), 0);
  s.ShowDisplayObject(&never.block, 1);
  EXPECT_EQ(never.block.flags, 0u);
}

TEST_F(DisplayObjects, LastRemovalUnregistersTheCallbacksAtTheNextMainPass) {
  TestObject a = MakeObject(10, 0, 100);
  TestObject b = MakeObject(20, 0, 100);
  ASSERT_EQ(s.AddDisplayObject(&a.block, 0), 1);
  ASSERT_EQ(s.AddDisplayObject(&b.block, 0), 1);
  ASSERT_EQ(s.RemoveDisplayObject(&a.block), 1);
  ASSERT_EQ(s.RemoveDisplayObject(&b.block), 1);
  EXPECT_EQ(s.RemoveDisplayObject(&b.block), 0);  // no longer registered
  EXPECT_EQ(DrawCallbacks(), 3u);
  host().RunTicks(1);
  EXPECT_EQ(Draws(a.mainModel) + Draws(b.mainModel), 0u);
  EXPECT_EQ(DrawCallbacks(), 0u);
  ASSERT_EQ(s.AddDisplayObject(&b.block, 0), 1);
  EXPECT_EQ(DrawCallbacks(), 3u);
  host().RunTicks(1);
  EXPECT_EQ(Draws(b.mainModel), 1u);
  sim().Stop();
  EXPECT_EQ(DrawCallbacks(), 0u);
}

}  // namespace
}  // namespace nscxtest
