// The unit tests' simulator view for the expression, sound and menu commands: a FakeSim with
// the running scenery object's position, geodesy whose answers show their arguments, and a
// NeskCore service table (a FakeCore's when one is set).
#pragma once
#include <cstdint>

#include "fake_core.h"
#include "fake_sim.h"

namespace chor::test {

// A FakeSim with the scenery object's position, geodesy whose answers show which arguments it
// got, and NeskCore's table (the FakeCore when one is set).
class SceneSim : public FakeSim {
 public:
  uint8_t running[24] = {};
  bool haveRunning = true;
  bool geodesy = true;
  const neskcore::CoreServiceTable* core = nullptr;
  const uint8_t* lastAt = nullptr;
  int64_t lastEast = 0;

  static int64_t Component(const uint8_t* p, int i) { return Load<int64_t>(p + 8 * i); }

  uint8_t* RunningPosition() override { return haveRunning ? running : nullptr; }
  // position - origin per component in whole units, plus a thousandth of the origin's first
  // component (as a tangent plane depends on its origin), so that the order shows.
  bool VectorBetween(const uint8_t* position, const uint8_t* origin, double* v) override {
    if (!geodesy) return false;
    for (int i = 0; i < 3; ++i)
      v[i] = double(Component(position, i) - Component(origin, i)) / 4294967296.0 +
             double(Component(origin, 0)) / 4294967296.0 / 1000.0;
    return true;
  }
  // distance = sum of the component differences, bearing = the first difference.
  bool DistanceAndBearing(const uint8_t* from, const uint8_t* to, double* distance,
                          double* bearing) override {
    if (!geodesy) return false;
    *distance = 0;
    for (int i = 0; i < 3; ++i)
      *distance += double(Component(to, i) - Component(from, i)) / 4294967296.0;
    *bearing = double(Component(to, 0) - Component(from, 0)) / 4294967296.0 / 1000.0;
    return true;
  }
  // step = 3 x east.
  bool EastStep(int64_t east, const uint8_t* at, int64_t* step) override {
    if (!geodesy) return false;
    lastAt = at;
    lastEast = east;
    *step = 3 * east;
    return true;
  }
  const neskcore::CoreServiceTable* Core() override { return core; }
};

// The unit-test Fixture with a SceneSim as the simulator.
struct SceneFixture : Fixture {
  SceneSim scene;
  SceneFixture() { state.sim = &scene; }
};

}  // namespace chor::test
