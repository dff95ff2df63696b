// The data sub-commands of both command forms: test (7), copy (8), fill (9) and add (15).
// Each takes its record and the resolve flags and returns the record's length in bytes; a
// record grows by a 2-byte key offset word for each operand in a block space, in operand order.
#pragma once
#include <cstddef>
#include <cstdint>

#include "chor_state.h"

namespace chor {

#pragma pack(push, 1)
struct TestRecord {
  int16_t jump;         // relative to the record (byte form: to the command)
  uint8_t comparison;
  uint8_t space;        // low 4 bits
  int16_t offset;
  int16_t k1;
  int16_t k2;
};
struct CopyRecord {
  uint16_t spaces;      // bits 0..3 destination space, bits 8..11 source space
  int16_t sourceOffset;
  int16_t destinationOffset;
  int16_t wordCount;
};
struct FillRecord {
  uint8_t space;        // low 4 bits
  uint8_t unused;
  int16_t offset;
  int16_t value;
  int16_t wordCount;
};
struct AddRecord {
  uint8_t operation;    // 0 add, else subtract
  uint8_t space;
  int16_t offset;
  int16_t amount;
};
#pragma pack(pop)
static_assert(offsetof(TestRecord, jump) == 0);
static_assert(offsetof(TestRecord, comparison) == 2);
static_assert(offsetof(TestRecord, space) == 3);
static_assert(offsetof(TestRecord, offset) == 4);
static_assert(offsetof(TestRecord, k1) == 6);
static_assert(offsetof(TestRecord, k2) == 8);
static_assert(sizeof(TestRecord) == 10);
static_assert(offsetof(CopyRecord, spaces) == 0);
static_assert(offsetof(CopyRecord, sourceOffset) == 2);
static_assert(offsetof(CopyRecord, destinationOffset) == 4);
static_assert(offsetof(CopyRecord, wordCount) == 6);
static_assert(sizeof(CopyRecord) == 8);
static_assert(offsetof(FillRecord, space) == 0);
static_assert(offsetof(FillRecord, offset) == 2);
static_assert(offsetof(FillRecord, value) == 4);
static_assert(offsetof(FillRecord, wordCount) == 6);
static_assert(sizeof(FillRecord) == 8);
static_assert(offsetof(AddRecord, operation) == 0);
static_assert(offsetof(AddRecord, space) == 1);
static_assert(offsetof(AddRecord, offset) == 2);
static_assert(offsetof(AddRecord, amount) == 4);
static_assert(sizeof(AddRecord) == 6);

// The comparison of a test: v against k1 and k2; unknown codes are true.
bool Compare(uint8_t comparison, int16_t v, int16_t k1, int16_t k2);

int32_t TestCommand(ChorState& state, uint8_t* record, bool* result, uint32_t flags);
int32_t CopyCommand(ChorState& state, uint8_t* record, uint32_t flags);
int32_t FillCommand(ChorState& state, uint8_t* record, uint32_t flags);
int32_t AddCommand(ChorState& state, uint8_t* record, uint32_t flags);

}  // namespace chor
