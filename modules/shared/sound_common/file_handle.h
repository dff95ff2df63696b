// An open file for reading, closed when it goes, with exact reads: the file reader the core's
// file formats (script container files, sound files) share.
#pragma once

#include <windows.h>

#include <cstdint>

namespace neskcore {

// An open file, closed when it goes.
class FileHandle {
 public:
  explicit FileHandle(const char* path)
      : handle_(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~FileHandle() {
    if (ok()) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE h = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return h;
  }
  uint64_t size() const {
    LARGE_INTEGER size;
    return GetFileSizeEx(handle_, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
  }
  bool Rewind() {
    LARGE_INTEGER zero = {};
    return SetFilePointerEx(handle_, zero, nullptr, FILE_BEGIN) != FALSE;
  }
  // Moves the read position by `distance` bytes (either way).
  bool Skip(int64_t distance) {
    LARGE_INTEGER by;
    by.QuadPart = distance;
    return SetFilePointerEx(handle_, by, nullptr, FILE_CURRENT) != FALSE;
  }
  uint64_t position() const {
    LARGE_INTEGER zero = {}, at = {};
    return SetFilePointerEx(handle_, zero, &at, FILE_CURRENT) ? static_cast<uint64_t>(at.QuadPart)
                                                              : 0;
  }
  // Reads exactly `count` bytes at `offset`.
  bool ReadAt(uint64_t offset, void* buffer, uint32_t count) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN)) return false;
    return ReadAll(buffer, count);
  }
  bool ReadAll(void* buffer, uint32_t count) {
    uint8_t* to = static_cast<uint8_t*>(buffer);
    while (count > 0) {
      DWORD got = 0;
      if (!ReadFile(handle_, to, count, &got, nullptr) || got == 0) return false;
      to += got;
      count -= got;
    }
    return true;
  }

 private:
  HANDLE handle_;
};

}  // namespace neskcore
