// A scripted simulator view and a guarded block allocator for NeskChor's unit tests.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chor_state.h"
#include "variables.h"

namespace chor::test {

// Allocates with guard bytes on both sides and checks them when the memory is freed.
struct GuardedAllocator {
  static constexpr uint32_t Guard = 32;
  // Not zero, so that a stray zero written past either end is noticed.
  static constexpr uint8_t Pattern = 0xA5;
  // base is the start of the whole allocation, while size counts only the caller's bytes, which
  // begin at base + Guard.
  struct Allocation { uint8_t* base; uint32_t size; };
  std::vector<Allocation> live;
  // Counts releases that found a damaged guard or an unknown pointer.
  int corrupted = 0;
  int freed = 0;
  bool fail = false;
  uint32_t maxSize = 0xFFFFFFFF;

  static void* Allocate(void* self, uint32_t size) {
    auto* a = static_cast<GuardedAllocator*>(self);
    // fail refuses every request, maxSize only the larger ones. Both let a test reach the
    // out-of-memory paths.
    if (a->fail || size > a->maxSize) return nullptr;
    auto* base = static_cast<uint8_t*>(std::malloc(size + 2 * Guard));
    // The caller's bytes get the pattern too, so code that expects zeroed memory has to clear it.
    // A request for 8 bytes takes 72, with guards at 0 to 31 and 40 to 71.
    std::memset(base, Pattern, size + 2 * Guard);
    a->live.push_back({base, size});
    return base + Guard;
  }
  static bool Intact(const Allocation& x) {
    for (uint32_t i = 0; i < Guard; ++i)
      if (x.base[i] != Pattern || x.base[Guard + x.size + i] != Pattern) return false;
    return true;
  }
  static void Release(void* self, void* memory) {
    auto* a = static_cast<GuardedAllocator*>(self);
    for (size_t i = 0; i < a->live.size(); ++i) {
      if (a->live[i].base + Guard == memory) {
        if (!Intact(a->live[i])) ++a->corrupted;
        std::free(a->live[i].base);
        // With the entry gone, a second release of the same pointer finds no match and is counted
        // below.
        a->live.erase(a->live.begin() + i);
        ++a->freed;
        return;
      }
    }
    ++a->corrupted;   // not ours
  }
  // Adds the damaged blocks still in use to those counted at release. It changes nothing, so it
  // can be called repeatedly.
  int CorruptedNow() const {
    int n = corrupted;
    for (const auto& x : live) n += Intact(x) ? 0 : 1;
    return n;
  }
  // The result holds a raw pointer to this object, which must stay in place and outlive its user.
  BlockAllocator Get() { return {&Allocate, &Release, this}; }
  // Frees leftovers without looking at their guards, so a test has to ask CorruptedNow() before
  // this runs.
  ~GuardedAllocator() { for (auto& x : live) std::free(x.base); }
};

class FakeSim : public SimView {
 public:
  // The simulation state, followed by guard bytes that nothing may write.
  static constexpr size_t GuardBytes = 64;
  // The parentheses select the size-and-value constructor; braces would mean a list of two
  // elements.
  std::vector<uint8_t> state = std::vector<uint8_t>(SimStateSize + GuardBytes, 0);
  uint8_t* user = nullptr;
  std::vector<float> engines;
  bool aircraft = true;
  uint32_t geo100 = 0;
  int32_t lastGeoA = 0, lastGeoB = 0;
  bool havePosition = true;
  uint8_t position[24] = {};
  const uint8_t* environment = nullptr;
  const uint8_t* groundEnvironment = nullptr;
  std::vector<uint32_t> masks;
  std::vector<uint8_t> lastAltitude;
  int32_t utc[4] = {2026, 12, 19, 6};
  int registered = 0, unregistered = 0;

  template <typename T>
  void Set(int32_t offset, T value) { Store<T>(state.data() + offset, value); }

  uint8_t* SimState() override { return state.data(); }
  uint8_t* CurrentUserObject() override { return user; }
  // Without an aircraft the count is 0 even if engines is filled.
  int32_t EngineCount() override { return aircraft ? int32_t(engines.size()) : 0; }
  bool EngineFraction(int32_t i, float* f) override {
    if (!aircraft || i < 0 || i >= int32_t(engines.size())) return false;
    *f = engines[i];
    return true;
  }
  uint32_t GeoValue100() override { return geo100; }
  int32_t GeoFunction380(int32_t a, int32_t b) override {
    lastGeoA = a;
    lastGeoB = b;
    // Weights the arguments differently so that swapped ones show: (1, 2) gives 5 and (2, 1) gives
    // 7.
    return a * 3 + b;
  }
  bool UserPosition(uint8_t out[24]) override {
    // On failure the output is left untouched, so a caller that ignores the result keeps its old
    // bytes.
    if (havePosition) std::memcpy(out, position, 24);
    return havePosition;
  }
  const uint8_t* Environment(const uint8_t pos[24], uint32_t mask) override {
    masks.push_back(mask);
    // Keeps bytes 16 to 23 of the position from the latest call, while masks grows with each call.
    lastAltitude.assign(pos + 16, pos + 24);
    // Mask 0x10 selects the ground answer, any other the general one. Both are null until a test
    // sets them.
    return mask == 0x10 ? groundEnvironment : environment;
  }
  void UtcDate(int32_t* y, int32_t* m, int32_t* d, int32_t* w) override {
    *y = utc[0]; *m = utc[1]; *d = utc[2]; *w = utc[3];
  }
  void RegisterSystemCallbacks() override { ++registered; }
  void UnregisterSystemCallbacks() override { ++unregistered; }
};

// A ChorState over a FakeSim and a guarded allocator, with the scenery's current-object
// pointer pair as two local words.
struct Fixture {
  // Declared before state so that it is destroyed after it; the blocks in state are released
  // through this allocator.
  GuardedAllocator allocator;
  FakeSim sim;
  ChorState state;
  uint8_t* objectPointer = nullptr;
  uint8_t* objectPointerCopy = nullptr;
  Fixture() {
    state.blocks.SetAllocator(allocator.Get());
    state.sim = &sim;
    // Stores the address of the local pointer, not its value, so a test can change objectPointer
    // later and the state sees it. Null in it means no current object.
    state.currentObject = reinterpret_cast<uint8_t*>(&objectPointer);
    state.currentObjectCopy = reinterpret_cast<uint8_t*>(&objectPointerCopy);
  }
  ~Fixture() { state.blocks.FreeAll(); }
};

// Builds little-endian byte records.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) { b.push_back(v); return *this; }
  // Low byte first: 0x1234 is appended as 34 12. The wider writers build on this one.
  Bytes& u16(uint16_t v) { u8(uint8_t(v)); return u8(uint8_t(v >> 8)); }
  Bytes& i16(int16_t v) { return u16(uint16_t(v)); }
  Bytes& i32(int32_t v) { u16(uint16_t(v)); return u16(uint16_t(uint32_t(v) >> 16)); }
  Bytes& f32(float v) { uint32_t u; std::memcpy(&u, &v, 4); return i32(int32_t(u)); }
  // Appends the closing zero as well, so "AB" takes three bytes.
  Bytes& text(const char* s) { while (*s) u8(uint8_t(*s++)); return u8(0); }
  Bytes& pad(size_t n) { b.resize(b.size() + n, 0); return *this; }
  uint8_t* data() { return b.data(); }
  size_t size() const { return b.size(); }
};

}  // namespace chor::test
