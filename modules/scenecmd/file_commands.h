// The file sub-commands (25 read a file into a variable, 26 write a variable to a file) and the
// environment expansion of their file names.
#pragma once
#include <cstddef>
#include <cstdint>

#include "chor_state.h"

namespace chor {

namespace filestatus {
constexpr int16_t Done = 0;
constexpr int16_t VariableNotFound = -1;
constexpr int16_t NotOpened = -3;
constexpr int16_t IoFailed = -5;
}  // namespace filestatus

#pragma pack(push, 1)
struct FileCommandRecord {
  int16_t FileStatus;
  int32_t position;      // 0 = from the start
  int32_t count;         // read: <= 0 the whole file; write: <= 0 nothing
  uint16_t space;
  int16_t offset;
  int16_t keyOffset;
  char name[1];          // NUL-terminated, may hold %NAME% references
};
#pragma pack(pop)
static_assert(offsetof(FileCommandRecord, FileStatus) == 0);
static_assert(offsetof(FileCommandRecord, position) == 2);
static_assert(offsetof(FileCommandRecord, count) == 6);
static_assert(offsetof(FileCommandRecord, space) == 10);
static_assert(offsetof(FileCommandRecord, offset) == 12);
static_assert(offsetof(FileCommandRecord, keyOffset) == 14);
static_assert(offsetof(FileCommandRecord, name) == 16);

constexpr uint32_t FilePathSize = 520;

// Expands %NAME% references (or copies the name) into destination; false when the result,
// with its NUL, does not fit into `size` bytes.
bool ExpandPath(const char* source, char* destination, uint32_t size);

// Both return the status they write into the record.
int16_t ReadFileCommand(ChorState& state, uint8_t* record, uint32_t flags);
int16_t WriteFileCommand(ChorState& state, uint8_t* record, uint32_t flags);

}  // namespace chor
