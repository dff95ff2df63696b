// The scenery engine (module 0x0E), the command stream (module 6) and the scenery command
// driver: a real test module hooks both slots the way the scenery-command module does and gets
// its commands from driven streams; the build's own handlers are real code at their fixed
// distances; the driver's record lengths, its guards, the current-object and running-pose
// fields, draw and the ground-height providers.
#include <cstring>

#include "fs2004/command_stream_module.h"
#include "fs2004/scenery_driver.h"
#include "fs2004/scenery_module.h"
#include "fs2004/sim_state_module.h"
#include "modules/scenery_hook_state.h"
#include "sim_test_support.h"
#include "fs2004/stream_assembler.h"

namespace rgw::fs9::testing {
namespace {
using namespace scenery;

class SceneryTest : public SimTest {
 protected:
  SceneryModule& engine() { return *sim().Module<SceneryModule>(kSceneryModule); }
  CommandStreamModule& stream() { return *sim().Module<CommandStreamModule>(kCommandStreamModule); }
  SceneryHookState* Hook() {
    const LoadedModule* m = Loaded("hook.dll");
    if (!m) return nullptr;
    auto fn = reinterpret_cast<SceneryHookState* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(m->handle, "TestState")));
    return fn ? fn() : nullptr;
  }
};

// A handler of another program, put into the slot before the module's first tick.
uint32_t g_foreign_calls = 0;
uint32_t RGW_FS9_ENTRY ForeignHandler(void*, uint8_t** command) {
  ++g_foreign_calls;
  *command += kCustomCommandSize;
  return 0;
}

// A custom-command handler that moves the pointer as the test says.
int32_t g_move_by = 8;
uint32_t RGW_FS9_ENTRY MovingHandler(void*, uint8_t** command) {
  *command += g_move_by;
  return 0;
}

// Rewrites the command it gets into a skip of 12 bytes, as a presence marker does.
uint32_t g_marker_calls = 0;
uint32_t RGW_FS9_ENTRY MarkerHandler(void*, uint8_t** command) {
  ++g_marker_calls;
  uint16_t skip[2] = {kOpSkip, 12};
  std::memcpy(*command, skip, 4);
  *command += 12;
  return 0;
}

// Keeps what the engine shows a handler while an object runs.
PoseBlock g_seen_pose;
uint32_t g_seen_current = 0;
uint32_t g_seen_copy = 0;
uint32_t g_seen_context = 0;
uint32_t RGW_FS9_ENTRY WatchingHandler(void* context, uint8_t** command) {
  auto* self = SimHost::Current()->Module<SceneryModule>(kSceneryModule);
  g_seen_pose = self->running_pose();
  g_seen_current = self->current_object();
  g_seen_copy = self->current_object_copy();
  g_seen_context = static_cast<SceneryContext*>(context)->magic;
  *command += 8;
  return 0;
}

TEST_F(SceneryTest, OwnHandlersAreRealCodeAtTheBuildsDistances) {
  SimHost& s = Start();
  const auto* scenery_base = reinterpret_cast<const uint8_t*>(s.SimModuleLinkage(kSceneryModule));
  const auto* stream_base =
      reinterpret_cast<const uint8_t*>(s.SimModuleLinkage(kCommandStreamModule));
  uint32_t slot;
  std::memcpy(&slot, scenery_base - kCustomCommandSlotBelow, 4);
  EXPECT_EQ(slot, reinterpret_cast<uint32_t>(scenery_base - kOwnCommandHandlerBelow));
  std::memcpy(&slot, stream_base - kByteHandlerSlotBelow, 4);
  EXPECT_EQ(slot, reinterpret_cast<uint32_t>(stream_base - kOwnByteHandlerBelow));

  // Calling the slot words directly runs the simulator's work.
  uint8_t command[8] = {0x40, 0, 0x34, 0x12, 3, 0, 0, 0};
  uint8_t* p = command;
  EXPECT_EQ(engine().command_slot()(nullptr, &p), 0u);
  EXPECT_EQ(p, command + 8);
  ASSERT_EQ(engine().own_commands().size(), 1u);
  EXPECT_EQ(engine().own_commands()[0].command.tag, 0x1234);
  uint32_t not_handled = 0;
  EXPECT_EQ(stream().byte_slot()(command, &not_handled), command);
  EXPECT_EQ(not_handled, 1u);
  EXPECT_EQ(stream().own_calls(), 1u);
}

TEST_F(SceneryTest, HookedModuleGetsItsCommandsAndPassesTheRestOn) {
  AddModule("test_module_scenery.dll", "hook.dll");
  SimHost& s = Start();
  s.RunTicks(1);
  SceneryHookState* h = Hook();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->scenery_hooked, 1u);
  EXPECT_EQ(h->byte_hooked, 1u);

  StreamAssembler a;
  a.Custom(0x1954, 5, "r1").CustomAt(0x1234, 7).Op34().Custom(0x1954, 9, "r2").Op136(1, 2);
  a.Op137(3, 4).Skip(6).End();
  a.Label("r1").I16(111).Label("r2").I16(-222);
  std::vector<uint8_t> bytes = a.Build();
  StreamRun run = SceneryDriver(s).RunScenery(bytes.data(), bytes.size());
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(run.end_offset, a.Offset("r1") - 2);
  EXPECT_EQ(run.steps, 7u);
  ASSERT_EQ(h->received, 2u);
  EXPECT_EQ(h->subs[0], 5);
  EXPECT_EQ(h->values[0], 111);
  EXPECT_EQ(h->subs[1], 9);
  EXPECT_EQ(h->values[1], -222);
  EXPECT_EQ(h->passed_on, 1u);
  ASSERT_EQ(engine().own_commands().size(), 1u);  // the foreign one reached the simulator
  EXPECT_EQ(engine().own_commands()[0].command.sub, 7);
  EXPECT_EQ(engine().own_commands()[0].stream_offset, 8u);
  EXPECT_TRUE(s.trace().Has("scenery", "op=34 at=16"));
  EXPECT_TRUE(s.trace().Has("scenery", "op=136 at=26 a=1 b=2"));
  EXPECT_TRUE(s.trace().Has("scenery", "op=137 at=32 a=3 b=4"));

  StreamAssembler b;
  b.ByteExtension(0x1954, 3).I16(42).ByteNop().ByteMark(7).ByteExtension(0x1954, 4).I16(-5);
  b.ByteEnd();
  std::vector<uint8_t> codes = b.Build();
  run = SceneryDriver(s).RunByteCode(codes.data(), codes.size());
  ASSERT_TRUE(run.ok) << run.error;
  ASSERT_EQ(h->byte_received, 2u);
  EXPECT_EQ(h->byte_subs[0], 3);
  EXPECT_EQ(h->byte_values[0], 42);
  EXPECT_EQ(h->byte_subs[1], 4);
  EXPECT_EQ(h->byte_values[1], -5);
  EXPECT_EQ(h->byte_not_handled, 2u);  // the nop and the mark went back to the interpreter
  EXPECT_TRUE(s.trace().Has("bytecode", "mark at=8 value=7"));

  // An extension of another tag is handled by nobody: the run stops there, safely.
  StreamAssembler c;
  c.ByteMark(1).ByteExtension(0x4321, 1).I16(0).ByteMark(2).ByteEnd();
  std::vector<uint8_t> foreign = c.Build();
  run = SceneryDriver(s).RunByteCode(foreign.data(), foreign.size());
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.end_offset, 3u);
  EXPECT_FALSE(s.trace().Has("bytecode", "value=2"));

  // Deinit restores both slots.
  s.loader().UnloadAll();
  EXPECT_EQ(engine().command_slot(), engine().own_command_handler());
  EXPECT_EQ(stream().byte_slot(), stream().own_byte_handler());
}

TEST_F(SceneryTest, SlotsOfAModuleUnloadedWhileHookedGetTheOwnHandlersBack) {
  AddModule("test_module_scenery.dll", "hook.dll");
  SimHost& s = Start();
  s.RunTicks(1);
  SceneryHookState* h = Hook();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->scenery_hooked, 1u);
  ASSERT_EQ(h->byte_hooked, 1u);
  h->leave_hooked = 1;
  s.loader().UnloadAll();
  EXPECT_EQ(engine().command_slot(), engine().own_command_handler());
  EXPECT_EQ(stream().byte_slot(), stream().own_byte_handler());
  EXPECT_TRUE(s.trace().Has("error", "custom-command slot still held a handler"));
  EXPECT_TRUE(s.trace().Has("error", "byte-code slot still held a handler"));
  StreamAssembler a;
  a.CustomAt(0x1954, 1).End();
  std::vector<uint8_t> bytes = a.Build();
  EXPECT_TRUE(SceneryDriver(s).RunScenery(bytes.data(), bytes.size()).ok);  // no dangling call
}

TEST_F(SceneryTest, AnotherHandlerInTheSlotIsNotHooked) {
  AddModule("test_module_scenery.dll", "hook.dll");
  SimHost& s = Start();
  g_foreign_calls = 0;
  engine().SetCommandSlot(&ForeignHandler);
  s.RunTicks(1);
  SceneryHookState* h = Hook();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->scenery_refused, 1u);
  EXPECT_EQ(h->scenery_hooked, 0u);
  EXPECT_EQ(h->byte_hooked, 1u);  // the other slot is tested on its own
  EXPECT_EQ(engine().command_slot(), &ForeignHandler);

  StreamAssembler a;
  a.Custom(0x1954, 5, "r").End().Label("r").I16(1);
  std::vector<uint8_t> bytes = a.Build();
  ASSERT_TRUE(SceneryDriver(s).RunScenery(bytes.data(), bytes.size()).ok);
  EXPECT_EQ(g_foreign_calls, 1u);
  EXPECT_EQ(h->received, 0u);
  s.loader().UnloadAll();
  EXPECT_EQ(engine().command_slot(), &ForeignHandler);  // left alone at deinit too
}

TEST_F(SceneryTest, SkipRecordsAndARewrittenMarker) {
  SimHost& s = Start();
  g_marker_calls = 0;
  engine().SetCommandSlot(&MarkerHandler);
  StreamAssembler a;
  a.CustomAt(0x1954, 1).U16(kOpSkip).U16(4).Op34().End();  // marker, a 4-byte skip, op 34
  std::vector<uint8_t> bytes = a.Build();
  for (int run = 0; run < 2; ++run) {
    StreamRun r = SceneryDriver(s).RunScenery(bytes.data(), bytes.size());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.steps, 2u);  // the marker (then the skip it became), and op 34
  }
  EXPECT_EQ(g_marker_calls, 1u);  // the second run passed over it as a skip
  EXPECT_EQ(s.trace().Count("scenery", "op=34 at=12"), 2u);
}

TEST_F(SceneryTest, TheDriverNeverLeavesTheStream) {
  SimHost& s = Start();
  engine().SetCommandSlot(&MovingHandler);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t move_by;
    const char* error;
  };
  StreamAssembler custom;
  custom.CustomAt(0x1954, 1).End();
  StreamAssembler loop;
  loop.CustomAt(0x1954, 1).End();
  StreamAssembler skip0;
  skip0.U16(kOpSkip).U16(0).End();
  StreamAssembler unknown;
  unknown.U16(99).End();
  StreamAssembler truncated;
  truncated.Op136(1, 2);
  std::vector<uint8_t> cut = truncated.Build();
  cut.resize(4);
  const Case cases[] = {
      {"pointer moved past the end", custom.Build(), 64, "outside the stream"},
      {"pointer moved before the start", custom.Build(), -2, "outside the stream"},
      {"handler that never moves on", loop.Build(), 0, "step limit"},
      {"skip of length 0", skip0.Build(), 8, "skip length below 4"},
      {"unknown opcode", unknown.Build(), 8, "unknown opcode 99"},
      {"no end record", cut, 8, "truncated record"},
  };
  for (const Case& c : cases) {
    g_move_by = c.move_by;
    std::vector<uint8_t> bytes = c.bytes;
    StreamRun r = SceneryDriver(s).RunScenery(bytes.data(), bytes.size());
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
  }
}

TEST_F(SceneryTest, RunningObjectAndCurrentObjectComeFromTheObject) {
  SimHost& s = Start();
  uint8_t data[16] = {};
  SceneryObject object{};
  object.kind = 2;
  object.pose = {{FixedFromUnits(1000), FixedFromUnits(-2000), FixedFromUnits(30)},
                 {0x10000000, -0x20000000, 0xC0000000u}};
  object.data = data;
  engine().SetCommandSlot(&WatchingHandler);
  StreamAssembler a;
  a.CustomAt(0x1954, 1).End();
  std::vector<uint8_t> bytes = a.Build();
  ASSERT_TRUE(SceneryDriver(s).RunScenery(bytes.data(), bytes.size(), &object).ok);
  EXPECT_EQ(g_seen_context, kSceneryContextMagic);
  EXPECT_EQ(std::memcmp(&g_seen_pose, &object.pose, sizeof g_seen_pose), 0);
  EXPECT_EQ(g_seen_current, reinterpret_cast<uint32_t>(data));
  EXPECT_EQ(g_seen_copy, reinterpret_cast<uint32_t>(data));
  // The heading's high half sits 17724 below the `Linkage`.
  uint16_t high;
  std::memcpy(&high, reinterpret_cast<const uint8_t*>(engine().linkage()) - kRunningHeadingHighBelow, 2);
  EXPECT_EQ(high, 0xC000);

  // Streams added to the engine run on every tick.
  engine().AddStream(bytes.data(), bytes.size(), nullptr);
  s.RunTicks(3);
  EXPECT_EQ(g_seen_current, 0u);  // no object: no current object
  EXPECT_EQ(s.trace().Count("scenery", "run end=8"), 4u);
}

int32_t RGW_FS9_ENTRY BoxProvider(const WorldPosition* position, GroundResult* result,
                                  uint32_t flags, uint32_t user) {
  if (!(flags & kGroundWanted) || (position->latitude >> 32) > 100) return 0;
  result->height = user;
  result->valid = 1;
  return 1;
}

int32_t RGW_FS9_ENTRY EverywhereProvider(const WorldPosition*, GroundResult* result, uint32_t,
                                         uint32_t) {
  result->height = -1;
  return 1;
}

TEST_F(SceneryTest, DrawAndGroundProvidersThroughTheEntries) {
  SimHost& s = Start();
  const Linkage* l = s.SimModuleLinkage(kSceneryModule);
  PoseBlock pose{{FixedFromUnits(5), FixedFromUnits(6), FixedFromUnits(7)}, {0, 0, 0x40000000}};
  static const char kDrawData[] = "jetway";
  LinkageEntry<DrawFn>(l, kDraw)(kDrawData, &pose);
  ASSERT_EQ(engine().drawn().size(), 1u);
  EXPECT_EQ(engine().drawn()[0].data, kDrawData);
  EXPECT_EQ(engine().drawn()[0].pose.attitude.heading, 0x40000000u);
  EXPECT_TRUE(s.trace().Has("draw", "lat=5 lon=6 alt=7 heading=40000000"));

  s.state().SetGroundElevation(12 * 256);
  auto add = LinkageEntry<AddGroundProviderFn>(l, kAddGroundProvider);
  auto remove = LinkageEntry<RemoveGroundProviderFn>(l, kRemoveGroundProvider);
  EXPECT_EQ(add(nullptr, 0), 0u);
  uint32_t box = add(&BoxProvider, 40);
  ASSERT_NE(box, 0u);
  WorldPosition inside{FixedFromUnits(50), 0, 0}, outside{FixedFromUnits(500), 0, 0};
  EXPECT_DOUBLE_EQ(engine().QueryGround(inside, kGroundWanted).height, 40);
  EXPECT_DOUBLE_EQ(engine().QueryGround(outside, kGroundWanted).height, 12);  // the engine's
  EXPECT_DOUBLE_EQ(engine().QueryGround(inside, 0).height, 12);

  // The newest provider is asked first; removing it gives the older one back.
  uint32_t all = add(&EverywhereProvider, 0);
  EXPECT_DOUBLE_EQ(engine().QueryGround(inside, kGroundWanted).height, -1);
  EXPECT_EQ(remove(all), 1);
  EXPECT_EQ(remove(all), 0);
  s.state().SetUserPosition(FixedFromUnits(10), 0, 0);
  s.RunTicks(1);
  EXPECT_DOUBLE_EQ(engine().user_ground().height, 40);  // the tick's query under the aircraft
  EXPECT_EQ(engine().user_ground().valid, 1u);
  EXPECT_EQ(remove(box), 1);
  s.RunTicks(1);
  EXPECT_DOUBLE_EQ(engine().user_ground().height, 12);
}

}  // namespace
}  // namespace rgw::fs9::testing
