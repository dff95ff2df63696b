// Variable references of scenery commands: a (space, offset, key offset) triple that
// ResolveVariable turns into an address and the number of bytes available from it.
//   0 SystemVars (when allowed), 1 a data block's element 0, 4 a data block in instance mode,
//   2 the current command, 3 the current object's data, 5 the base record,
//   6 the simulation state (bytes 32..8191).
#pragma once
#include <climits>
#include <cstdint>
#include <cstring>

#include "chor_state.h"

namespace chor {

// Remaining size of a space that carries no size of its own (2, 3 and 5).
constexpr int32_t Unlimited = INT32_MAX;

// Resolve flags: bit 0 = the 8-byte command form (key and space 3 relative to the base record),
// bit 1 = SystemVars may be used.
constexpr uint32_t OwnBase = 1;
constexpr uint32_t SystemVarsAllowed = 2;

inline bool IsBlockSpace(uint32_t space) { return space == 1 || space == 4; }

// The address of the operand and, in *remaining, the bytes available from it; 0 when the
// operand cannot be resolved. A block space adds 2 to *length (its key offset word). Offsets in
// the sized spaces 0, 1, 4 and 6 must lie inside the area; the caller checks that the width it
// reads or writes fits in *remaining.
uint8_t* ResolveVariable(ChorState& state, uint32_t space, int32_t offset, uint8_t* base,
                         int32_t keyOffset, uint32_t flags, int32_t* length, int32_t* remaining);

// Little-endian reads and writes of scenery data, which promises no alignment.
template <typename T>
inline T Load(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}
template <typename T>
inline void Store(uint8_t* p, T value) {
  std::memcpy(p, &value, sizeof value);
}

}  // namespace chor
