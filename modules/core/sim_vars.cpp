// Simulator variables by address: below 0x1000000 the 16-bit word at that byte of the
// simulation-state block, 0x1000000 to 0x1FFFFFF the 32-bit word at (address & 0xFFFFFF).
#include "sim_vars.h"

#include <cstring>

#include "sim_imports.h"

namespace neskcore {
namespace {
constexpr uint32_t kWordSpace = 0x1000000;
constexpr uint32_t kLongSpaceEnd = 0x2000000;
}  // namespace

uint32_t __stdcall ReadSimVar(uint32_t address) {
  uint8_t* block = sim::StateBlock();
  if (!block) return 0;
  if (address < kWordSpace) {
    uint16_t word;
    std::memcpy(&word, block + address, sizeof word);
    return word;
  }
  if (address < kLongSpaceEnd) {
    uint32_t word;
    std::memcpy(&word, block + (address & 0xFFFFFF), sizeof word);
    return word;
  }
  return 0;
}

int32_t __stdcall WriteSimVar(uint32_t address, int32_t value) {
  uint8_t* block = sim::StateBlock();
  if (!block) return 0;
  if (address < kWordSpace) {
    const uint16_t word = static_cast<uint16_t>(value);
    std::memcpy(block + address, &word, sizeof word);
  } else if (address < kLongSpaceEnd) {
    std::memcpy(block + (address & 0xFFFFFF), &value, sizeof value);
  }
  return 0;
}

}  // namespace neskcore
