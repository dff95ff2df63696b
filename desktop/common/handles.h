// Thin owners of the Windows handles that the utility modules open: each closes its handle
// when it goes out of scope, so no early return leaks one.
#pragma once

#include <windows.h>

namespace rgw {

// Owner of one handle; Traits says what "none" is and how to close.
template <typename Traits>
class UniqueHandle {
 public:
  using H = typename Traits::Handle;
  UniqueHandle() = default;
  explicit UniqueHandle(H h) : h_(h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& o) noexcept : h_(o.h_) { o.h_ = Traits::None(); }
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) { reset(); h_ = o.h_; o.h_ = Traits::None(); }
    return *this;
  }
  ~UniqueHandle() { reset(); }
  void reset(H h = Traits::None()) {
    if (h_ != Traits::None()) Traits::Close(h_);
    h_ = h;
  }
  H get() const { return h_; }
  explicit operator bool() const { return h_ != Traits::None(); }

 private:
  H h_ = Traits::None();
};

struct KernelTraits {  // processes, events, threads: none is null
  using Handle = HANDLE;
  static HANDLE None() { return nullptr; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct FileTraits {  // CreateFile: none is INVALID_HANDLE_VALUE
  using Handle = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct FindTraits {
  using Handle = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { FindClose(h); }
};
struct ServiceTraits {
  using Handle = SC_HANDLE;
  static SC_HANDLE None() { return nullptr; }
  static void Close(SC_HANDLE h) { CloseServiceHandle(h); }
};
struct RegKeyTraits {
  using Handle = HKEY;
  static HKEY None() { return nullptr; }
  static void Close(HKEY h) { RegCloseKey(h); }
};

using KernelHandle = UniqueHandle<KernelTraits>;
using FileHandle = UniqueHandle<FileTraits>;
using FindHandle = UniqueHandle<FindTraits>;
using ServiceHandle = UniqueHandle<ServiceTraits>;
using RegKey = UniqueHandle<RegKeyTraits>;

}  // namespace rgw
