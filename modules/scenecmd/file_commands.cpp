// File read and write commands over resolved variables.
// A read is staged in a buffer and copied into the variable only when it succeeded, so a
// failed read leaves the variable as it was. A read of "the whole file" into a space without a
// size (2, 3 or 5) has no bound and is refused as an unresolved variable.
#include "file_commands.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "variables.h"

namespace chor {

namespace {

// Owns the handle from CreateFileA, so each early return in the commands closes the file without
// code of its own.
class FileHandle {
 public:
  explicit FileHandle(HANDLE h) : h_(h) {}
  ~FileHandle() { if (valid()) CloseHandle(h_); }
  // A copy would hold the same handle, and both destructors would close it; hence one owner and no
  // copying.
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  // CreateFileA reports failure as INVALID_HANDLE_VALUE, not null, so a null test would miss it.
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
 private:
  HANDLE h_;
};

// Position 0 needs no call, because a newly opened file already stands at its start. A negative
// position fails, and both commands report it as IoFailed.
bool SeekFromStart(HANDLE file, int32_t position) {
  if (position == 0) return true;
  LARGE_INTEGER to;
  to.QuadPart = position;
  return position > 0 && SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
}

int16_t Finish(uint8_t* record, int16_t status) {
  Store<int16_t>(record + offsetof(FileCommandRecord, FileStatus), status);
  return status;
}

}  // namespace

// A name without a percent sign is copied as it is; otherwise Windows expands it. With size 520,
// up to 519 characters fit beside the NUL.
bool ExpandPath(const char* source, char* destination, uint32_t size) {
  if (!source || !destination || size == 0) return false;
  constexpr size_t MaxName = 32767;   // the longest text the environment expansion takes
  const size_t length = strnlen(source, MaxName + 1);
  if (length > MaxName) return false;
  if (std::memchr(source, '%', length)) {
    const DWORD needed = ExpandEnvironmentStringsA(source, destination, size);
    // The returned length counts the NUL. A value above size means the text did not fit, so the
    // destination is emptied rather than left with a partial path.
    if (needed == 0 || needed > size) {
      destination[0] = '\0';
      return false;
    }
    return true;
  }
  if (length >= size) return false;
  std::memcpy(destination, source, length + 1);
  return true;
}

int16_t ReadFileCommand(ChorState& state, uint8_t* record, uint32_t flags) {
  char path[FilePathSize];
  if (!ExpandPath(reinterpret_cast<const char*>(record + offsetof(FileCommandRecord, name)),
                  path, sizeof path))
    return Finish(record, filestatus::NotOpened);
  FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Finish(record, filestatus::NotOpened);
  const auto r = Load<FileCommandRecord>(record);
  int32_t remaining = 0;
  uint8_t* variable = ResolveVariable(state, r.space, r.offset, record, r.keyOffset,
                                      flags | SystemVarsAllowed, nullptr, &remaining);
  if (!variable || (r.count <= 0 && remaining == Unlimited))
    return Finish(record, filestatus::VariableNotFound);
  if (!SeekFromStart(file.get(), r.position)) return Finish(record, filestatus::IoFailed);
  LARGE_INTEGER fileSize{};
  if (!GetFileSizeEx(file.get(), &fileSize)) return Finish(record, filestatus::IoFailed);
  // A position past the end gives a negative difference, which becomes 0: the command then copies
  // nothing and still ends with Done.
  const int64_t available = std::max<int64_t>(0, fileSize.QuadPart - r.position);
  int64_t n = remaining;
  if (r.count > 0) n = std::min<int64_t>(n, r.count);
  // The smallest limit wins: with 100 bytes left in the variable, a count of 40, and a 50-byte
  // file read from position 20, n is 30.
  n = std::min(n, available);
  std::vector<uint8_t> buffer(static_cast<size_t>(n));
  DWORD got = 0;
  if (n > 0 && !ReadFile(file.get(), buffer.data(), DWORD(n), &got, nullptr))
    return Finish(record, filestatus::IoFailed);
  // Copies got, not n, so a short read changes only the bytes that really arrived.
  std::memcpy(variable, buffer.data(), got);
  return Finish(record, filestatus::Done);
}

int16_t WriteFileCommand(ChorState& state, uint8_t* record, uint32_t flags) {
  char path[FilePathSize];
  if (!ExpandPath(reinterpret_cast<const char*>(record + offsetof(FileCommandRecord, name)),
                  path, sizeof path))
    return Finish(record, filestatus::NotOpened);
  // OPEN_ALWAYS creates a missing file but does not truncate an existing one: writing 4 bytes at
  // position 0 of a 10-byte file keeps the last 6.
  FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Finish(record, filestatus::NotOpened);
  const auto r = Load<FileCommandRecord>(record);
  int32_t remaining = 0;
  uint8_t* variable = ResolveVariable(state, r.space, r.offset, record, r.keyOffset,
                                      flags & ~SystemVarsAllowed, nullptr, &remaining);
  if (!variable) return Finish(record, filestatus::VariableNotFound);
  if (!SeekFromStart(file.get(), r.position)) return Finish(record, filestatus::IoFailed);
  if (r.count > 0) {
    // A count larger than the variable is cut, not refused: count 64 with 10 bytes remaining
    // writes 10 and returns Done.
    const DWORD n = DWORD(std::min(remaining, r.count));
    DWORD written = 0;
    if (!WriteFile(file.get(), variable, n, &written, nullptr) || written != n)
      return Finish(record, filestatus::IoFailed);
  }
  return Finish(record, filestatus::Done);
}

}  // namespace chor
