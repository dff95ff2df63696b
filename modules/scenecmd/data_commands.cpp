// Test, copy, fill and add over resolved variables.
// Copy runs in ascending address order, 4 bytes at a time and then the rest, as the scenery
// expects when it shifts data towards lower addresses; an overlapping copy towards higher
// addresses therefore repeats the leading bytes (the scenery's own choice, kept as it is).
#include "data_commands.h"

#include <algorithm>

#include "variables.h"

namespace chor {

namespace {

// The key offset word at the record's running length, present for block spaces only.
int16_t KeyOffsetAt(const uint8_t* record, int32_t length, uint32_t space) {
  // For other spaces the bytes at this point already belong to whatever follows the record, so
  // they are not read as a key.
  return IsBlockSpace(space) ? Load<int16_t>(record + length) : 0;
}

}  // namespace

bool Compare(uint8_t comparison, int16_t v, int16_t k1, int16_t k2) {
  switch (comparison) {
    case 1: return (v & k1) != 0;
    case 2: return v < k1;
    case 3: return v <= k1;
    case 4: return v == k1;
    case 5: return v != k1;
    case 6: return v >= k1;
    case 7: return v > k1;
    // Code 8 excludes both limits and takes k2 as the lower one, while code 9 includes both and
    // takes k1 as the lower: v = 5 with k1 = 10, k2 = 1 passes 8 and fails 9.
    case 8: return k2 < v && v < k1;
    case 9: return k1 <= v && v <= k2;
    default: return true;
  }
}

int32_t TestCommand(ChorState& state, uint8_t* record, bool* result, uint32_t flags) {
  const auto r = Load<TestRecord>(record);
  const uint32_t space = r.space & 0x0F;
  int32_t length = sizeof(TestRecord);
  const int16_t keyOffset = KeyOffsetAt(record, length, space);
  int32_t remaining = 0;
  uint8_t* v = ResolveVariable(state, space, r.offset, record, keyOffset,
                               flags | SystemVarsAllowed, &length, &remaining);
  // A variable that does not resolve, or has less than a word left, counts as a passed test, so
  // the dispatcher goes on to the next command instead of taking the jump.
  bool outcome = true;
  if (v && remaining >= 2) outcome = Compare(r.comparison, Load<int16_t>(v), r.k1, r.k2);
  if (result) *result = outcome;
  return length;
}

int32_t CopyCommand(ChorState& state, uint8_t* record, uint32_t flags) {
  const auto r = Load<CopyRecord>(record);
  const uint32_t destinationSpace = r.spaces & 0x0F;
  // For example, spaces 0x0306 copies from space 3 to space 6.
  const uint32_t sourceSpace = (r.spaces >> 8) & 0x0F;
  int32_t length = sizeof(CopyRecord);
  const int16_t sourceKey = KeyOffsetAt(record, length, sourceSpace);
  int32_t sourceRemaining = 0;
  uint8_t* source = ResolveVariable(state, sourceSpace, r.sourceOffset, record, sourceKey,
                                    flags | SystemVarsAllowed, &length, &sourceRemaining);
  // Read only after the source is resolved, because length then includes the source's key word:
  // with both operands in block spaces the keys stand at 8 and 10, and the record is 12 bytes
  // long.
  const int16_t destinationKey = KeyOffsetAt(record, length, destinationSpace);
  int32_t destinationRemaining = 0;
  uint8_t* destination = ResolveVariable(state, destinationSpace, r.destinationOffset, record,
                                         destinationKey, flags, &length, &destinationRemaining);
  // The full length is returned even when nothing is copied, since the byte form finds its next
  // command by it.
  if (!source || !destination || r.wordCount <= 0) return length;
  // The smallest limit wins: room for 12 and 7 bytes with wordCount 4 gives n = 7, one 4-byte step
  // and three single bytes.
  const int32_t n = std::min({sourceRemaining, destinationRemaining, 2 * int32_t(r.wordCount)});
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) Store<uint32_t>(destination + i, Load<uint32_t>(source + i));
  for (; i < n; ++i) destination[i] = source[i];
  return length;
}

int32_t FillCommand(ChorState& state, uint8_t* record, uint32_t flags) {
  const auto r = Load<FillRecord>(record);
  const uint32_t space = r.space & 0x0F;
  int32_t length = sizeof(FillRecord);
  const int16_t keyOffset = KeyOffsetAt(record, length, space);
  int32_t remaining = 0;
  uint8_t* target = ResolveVariable(state, space, r.offset, record, keyOffset, flags, &length,
                                    &remaining);
  if (!target || r.wordCount <= 0) return length;
  // Whole words only: 5 bytes of room hold 2 words, and the odd byte keeps its value.
  const int32_t words = std::min(remaining / 2, int32_t(r.wordCount));
  for (int32_t i = 0; i < words; ++i) Store<int16_t>(target + 2 * i, r.value);
  return length;
}

int32_t AddCommand(ChorState& state, uint8_t* record, uint32_t flags) {
  const auto r = Load<AddRecord>(record);
  const uint32_t space = r.space;
  int32_t length = sizeof(AddRecord);
  const int16_t keyOffset = KeyOffsetAt(record, length, space);
  int32_t remaining = 0;
  uint8_t* target = ResolveVariable(state, space, r.offset, record, keyOffset, flags, &length,
                                    &remaining);
  if (!target || remaining < 2) return length;
  const uint16_t value = Load<uint16_t>(target);
  const uint16_t amount = uint16_t(r.amount);
  // The sum wraps at 16 bits without saturating: 32767 plus 1 reads back as -32768, and adding -1
  // to 5 gives 4.
  Store<uint16_t>(target, r.operation == 0 ? uint16_t(value + amount) : uint16_t(value - amount));
  return length;
}

}  // namespace chor
