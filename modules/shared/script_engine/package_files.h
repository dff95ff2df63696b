// What both cores' package loaders share: the handle of a folder search, the package file open
// for reading and shared with nobody, exact reads, and the checks on a loaded body. Package
// files come from outside: every offset that a header or table holds must lie inside the
// package's own body before the loader turns it into an address.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace neskcore {

// A FindFirstFileA search, closed when it goes.
class FindHandle {
 public:
  FindHandle(const char* pattern, WIN32_FIND_DATAA* found)
      : handle_(FindFirstFileA(pattern, found)) {}
  ~FindHandle() {
    if (ok()) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// A package file open for reading, shared with nobody, closed when it goes.
class PackageFile {
 public:
  explicit PackageFile(const char* path)
      : handle_(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)) {}
  ~PackageFile() {
    if (ok()) CloseHandle(handle_);
  }
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Exactly `size` bytes from the current position.
  bool ReadAll(void* buffer, uint32_t size) {
    DWORD read = 0;
    return ReadFile(handle_, buffer, size, &read, nullptr) && read == size;
  }
  // The length of the body from `offset` to the end of the file, with the read position moved
  // there; false when the file is shorter than offset or the body would not fit 31 bits.
  bool SeekBody(uint32_t offset, uint32_t& length) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size) || size.QuadPart < offset) return false;
    const int64_t rest = size.QuadPart - offset;
    if (rest > 0x7FFFFFFF) return false;
    LARGE_INTEGER at;
    at.QuadPart = offset;
    if (!SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN)) return false;
    length = static_cast<uint32_t>(rest);
    return true;
  }

 private:
  HANDLE handle_;
};

// A loaded package body and the checks on what lies in it.
struct PackageBody {
  uint8_t* data;
  uint32_t length;
  // `size` bytes at `offset` lie wholly inside the body.
  bool Holds(uint32_t offset, uint32_t size) const {
    return offset < length && size <= length - offset;
  }
  // A text at `offset` whose NUL lies inside the body.
  bool HoldsText(uint32_t offset) const {
    return offset < length && std::memchr(data + offset, 0, length - offset) != nullptr;
  }
  // `parent` names an entry of the table at `table` (entries of `entrySize` bytes) that comes
  // before the entry at `at`: a menu entry's parent must already have its item id.
  static bool EarlierEntry(uint32_t parent, uint32_t table, uint32_t at, uint32_t entrySize) {
    return parent >= table && parent < at && (parent - table) % entrySize == 0;
  }
};

}  // namespace neskcore
