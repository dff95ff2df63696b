// The memory image of one simulator module: zeroed, executable memory with the module's
// `Linkage` at a chosen distance from its start, so that entries, data words and code can be
// put at any byte offset around the `Linkage` - above it (the entries our modules call by
// "+N") and below it (the code slots and data our modules reach at negative distances).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fs2004/module_records.h"

namespace rgw::fs9 {

class ModuleImage {
 public:
  // `above`: bytes from the `Linkage` on (at least the 24-byte head); `below`: bytes before it.
  ModuleImage(uint32_t module_id, uint32_t above, uint32_t below = 0);
  ~ModuleImage();
  ModuleImage(const ModuleImage&) = delete;
  ModuleImage& operator=(const ModuleImage&) = delete;

  Linkage* linkage() const { return reinterpret_cast<Linkage*>(base_ + below_); }
  uint32_t above() const { return above_; }
  uint32_t below() const { return below_; }

  // Address of byte `offset` relative to the `Linkage` (negative = below it).
  uint8_t* At(int32_t offset) const;
  template <class T>
  T& Field(int32_t offset) const {
    return *reinterpret_cast<T*>(At(offset));
  }
  // True when [offset, offset + size) lies inside the image.
  bool Contains(int32_t offset, uint32_t size) const;

  // A 32-bit word: an entry address, a data pointer or a value.
  void SetWord(int32_t offset, uint32_t value) { Field<uint32_t>(offset) = value; }
  template <class Fn>
  void SetEntry(int32_t offset, Fn* function) {
    SetWord(offset, reinterpret_cast<uint32_t>(function));
  }
  // Machine code at `offset` that jumps to `target` (5 bytes: jmp rel32), for a code address
  // that must lie at a fixed distance from the `Linkage` and do the work of `target`.
  void SetJump(int32_t offset, const void* target);

 private:
  uint8_t* base_ = nullptr;
  uint32_t above_;
  uint32_t below_;
};

}  // namespace rgw::fs9
