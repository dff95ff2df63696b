// api.dll of the stand-in FSX: every entry hands its argument words to the host in the
// loading program (facade_forward.h). Generated from entries.txt.
#include "facade_forward.h"
#include "fsx/fsx_entries.h"
#include "fsx/fsx_interface.h"

using rgw::fsx::Forward;

// Packs each call's argument words into a local array, in the order they were passed, and hands it
// to Forward with the library number, the entry's ordinal and the word count. Nothing is decoded
// here, so addresses go through as plain words and the result comes back unchanged. The array
// lives only for the call, so a host that needs a word later must copy it. In each entry the
// number in the name equals the ordinal passed, and the parameter count equals both the array
// length and the last argument, so change them together.
extern "C" uint32_t __stdcall Api13(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kApi, 13, a, 2);
}
extern "C" uint32_t __stdcall Api49(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4) {
  const uint32_t a[] = {a0, a1, a2, a3, a4};
  return Forward(rgw::fsx::kApi, 49, a, 5);
}
extern "C" uint32_t __stdcall Api50(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4) {
  const uint32_t a[] = {a0, a1, a2, a3, a4};
  return Forward(rgw::fsx::kApi, 50, a, 5);
}
// Being __stdcall, the entry removes its own arguments: six words, so 24 bytes. A caller that
// declared another count would come back with its stack pointer off, so the parameter list is part
// of the binary interface.
extern "C" uint32_t __stdcall Api57(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5) {
  const uint32_t a[] = {a0, a1, a2, a3, a4, a5};
  return Forward(rgw::fsx::kApi, 57, a, 6);
}
extern "C" uint32_t __stdcall Api58(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4) {
  const uint32_t a[] = {a0, a1, a2, a3, a4};
  return Forward(rgw::fsx::kApi, 58, a, 5);
}
extern "C" uint32_t __stdcall Api60(uint32_t a0, uint32_t a1, uint32_t a2) {
  const uint32_t a[] = {a0, a1, a2};
  return Forward(rgw::fsx::kApi, 60, a, 3);
}
extern "C" uint32_t __stdcall Api67(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kApi, 67, a, 2);
}
extern "C" uint32_t __stdcall Api106(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  const uint32_t a[] = {a0, a1, a2, a3};
  return Forward(rgw::fsx::kApi, 106, a, 4);
}
// The word is the address of the caller's pointer, not of the memory itself, which is how the host
// can set that pointer to 0.
extern "C" uint32_t __stdcall Api108(uint32_t a0) {
  const uint32_t a[] = {a0};
  return Forward(rgw::fsx::kApi, 108, a, 1);
}
extern "C" uint32_t __stdcall Api110(uint32_t a0, uint32_t a1, uint32_t a2) {
  const uint32_t a[] = {a0, a1, a2};
  return Forward(rgw::fsx::kApi, 110, a, 3);
}
// 0 means done for this ordinal and is also what Forward returns without a host, so the result
// alone does not prove that a menu was made.
extern "C" uint32_t __stdcall Api122(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  const uint32_t a[] = {a0, a1, a2, a3};
  return Forward(rgw::fsx::kApi, 122, a, 4);
}
extern "C" uint32_t __stdcall Api126(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kApi, 126, a, 2);
}
extern "C" uint32_t __stdcall Api128(uint32_t a0) {
  const uint32_t a[] = {a0};
  return Forward(rgw::fsx::kApi, 128, a, 1);
}
extern "C" uint32_t __stdcall Api129(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kApi, 129, a, 2);
}
extern "C" uint32_t __stdcall Api130(uint32_t a0) {
  const uint32_t a[] = {a0};
  return Forward(rgw::fsx::kApi, 130, a, 1);
}
extern "C" uint32_t __stdcall Api131(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  const uint32_t a[] = {a0, a1, a2, a3};
  return Forward(rgw::fsx::kApi, 131, a, 4);
}
extern "C" uint32_t __stdcall Api132(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  const uint32_t a[] = {a0, a1, a2, a3};
  return Forward(rgw::fsx::kApi, 132, a, 4);
}
extern "C" uint32_t __stdcall Api159(uint32_t a0) {
  const uint32_t a[] = {a0};
  return Forward(rgw::fsx::kApi, 159, a, 1);
}
// 0 means equal, so without a host two different texts also compare as equal.
extern "C" uint32_t __stdcall Api160(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kApi, 160, a, 2);
}
extern "C" uint32_t __stdcall Api162(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kApi, 162, a, 2);
}
// The new element's address comes back as a 32-bit word, which holds a whole pointer only in a
// 32-bit process.
extern "C" uint32_t __stdcall Api165(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kApi, 165, a, 2);
}
extern "C" uint32_t __stdcall Api166(uint32_t a0) {
  const uint32_t a[] = {a0};
  return Forward(rgw::fsx::kApi, 166, a, 1);
}
extern "C" uint32_t __stdcall Api167(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kApi, 167, a, 2);
}
extern "C" uint32_t __stdcall Api168(uint32_t a0) {
  const uint32_t a[] = {a0};
  return Forward(rgw::fsx::kApi, 168, a, 1);
}
extern "C" uint32_t __stdcall Api171(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4) {
  const uint32_t a[] = {a0, a1, a2, a3, a4};
  return Forward(rgw::fsx::kApi, 171, a, 5);
}
extern "C" uint32_t __stdcall Api231(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kApi, 231, a, 2);
}
extern "C" uint32_t __stdcall Api232(uint32_t a0, uint32_t a1) {
  const uint32_t a[] = {a0, a1};
  return Forward(rgw::fsx::kApi, 232, a, 2);
}
