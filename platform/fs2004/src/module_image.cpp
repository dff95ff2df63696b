// Memory images of simulator modules (see module_image.h).
#include "fs2004/module_image.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace rgw::fs9 {

ModuleImage::ModuleImage(uint32_t module_id, uint32_t above, uint32_t below)
    : above_(above < sizeof(Linkage) ? sizeof(Linkage) : above), below_(below) {
  // VirtualAlloc gives zeroed pages; executable so that code slots can hold real code.
  base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, above_ + below_, MEM_COMMIT | MEM_RESERVE,
                                             PAGE_EXECUTE_READWRITE));
  if (!base_) throw std::bad_alloc();
  Linkage* head = linkage();
  head->ModuleId = module_id;
  head->Version = kLinkageVersion;
}

ModuleImage::~ModuleImage() {
  if (base_) VirtualFree(base_, 0, MEM_RELEASE);
}

uint8_t* ModuleImage::At(int32_t offset) const {
  if (!Contains(offset, 1)) std::abort();  // a layout fault of the stand-in itself
  return base_ + below_ + offset;
}

bool ModuleImage::Contains(int32_t offset, uint32_t size) const {
  int64_t start = static_cast<int64_t>(below_) + offset;
  return start >= 0 && start + size <= static_cast<int64_t>(below_) + above_;
}

void ModuleImage::SetJump(int32_t offset, const void* target) {
  if (!Contains(offset, 5)) std::abort();
  uint8_t* code = At(offset);
  int32_t rel = static_cast<int32_t>(reinterpret_cast<uintptr_t>(target) -
                                     reinterpret_cast<uintptr_t>(code + 5));
  code[0] = 0xE9;
  std::memcpy(code + 1, &rel, 4);
  FlushInstructionCache(GetCurrentProcess(), code, 5);
}

}  // namespace rgw::fs9
