// Seeded random scenery code through both dispatchers: nothing may crash, and nothing may write
// outside the data blocks (guard bytes around each) or past the simulation state.
#include <gtest/gtest.h>

#include <random>

#include "dispatcher.h"
#include "system_refresh.h"
#include "fake_sim.h"

namespace chor {
namespace {

using test::Fixture;

// Small byte values keep random block keys small, so that blocks stay few and cheap.
uint8_t SmallByte(std::mt19937& rng) {
  static constexpr uint8_t alphabet[] = {0, 0, 0, 1, 2, 3, 4, 6, 8, 13, 34, 136, 137, 0xFF};
  return alphabet[rng() % sizeof alphabet];
}

TEST(CommandFuzz, RandomStreamsStayInsideTheirAreas) {
  // Scenery code in the middle of a large arena: every unsized operand (spaces 2, 3, 5 and
  // the record-relative targets) stays inside the arena whatever its 16-bit offsets say.
  constexpr size_t ArenaSize = 1 << 20;
  constexpr size_t StreamAt = ArenaSize / 2;
  constexpr size_t StreamSize = 1024;
  std::vector<uint8_t> arena(ArenaSize);
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    std::mt19937 rng(seed);
    Fixture f;
    f.allocator.maxSize = 4096;
    f.state.vars.userAircraftFlag = 1;
    f.sim.Set<uint16_t>(simstate::RateWord, 256);
    f.sim.Set<uint16_t>(simstate::DeltaWord, uint16_t(rng()));
    std::fill(f.sim.state.begin() + SimStateSize, f.sim.state.end(), 0xA5);
    for (auto& b : arena) b = SmallByte(rng);
    uint8_t* stream = arena.data() + StreamAt;
    for (size_t i = 0; i < StreamSize; ++i) stream[i] = uint8_t(rng() & 1 ? rng() : SmallByte(rng));

    for (int round = 0; round < 600; ++round) {
      uint8_t* at = stream + (rng() % (StreamSize - 64));
      if (rng() % 2) {
        uint16_t sub = uint16_t(rng() % 30);
        if (sub == 25 || sub == 26) sub = 7;   // file commands have their own tests
        Store<uint16_t>(at + 2, ChorCommandTag);
        Store<uint16_t>(at + 4, sub);
        Store<int16_t>(at + 6, int16_t(int32_t(rng() % 96) - 32));
        uint8_t* p = at;
        DispatchSceneCommand(f.state, &p);
      } else {
        static constexpr uint16_t subs[] = {6, 7, 8, 9, 15, 17, 3};
        Store<uint16_t>(at + 1, ChorCommandTag);
        Store<uint16_t>(at + 3, subs[rng() % 7]);
        uint8_t* next = nullptr;
        DispatchByteCommand(f.state, at, &next);
      }
      if (rng() % 8 == 0) UpdateSystemVars(f.state);
    }
    EXPECT_EQ(f.allocator.CorruptedNow(), 0) << "seed " << seed;
    for (size_t i = SimStateSize; i < f.sim.state.size(); ++i)
      ASSERT_EQ(f.sim.state[i], 0xA5) << "seed " << seed << " byte " << i;
  }
}

}  // namespace
}  // namespace chor
