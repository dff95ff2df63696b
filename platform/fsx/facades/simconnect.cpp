// SimConnect.dll of the stand-in FSX: the four calls the FSX core makes, handed to the host
// (facade_forward.h) as ordinals 1 to 4 of the SimConnect library.
#include "facade_forward.h"
#include "fsx/fsx_interface.h"

using rgw::fsx::Forward;
using rgw::fsx::kSimConnect;

// Turns typed SimConnect calls into the same word arrays the other facades send, then casts the
// host's word back to a signed result. Pointers are passed as addresses and not followed here, so
// the host writes the handle straight into the caller's variable. The pointer casts rely on 32-bit
// addresses.
extern "C" int32_t __stdcall SimConnect_Open(uint32_t* handle, const char* name, uint32_t window,
                                             uint32_t user_message, uint32_t event,
                                             uint32_t config_index) {
  const uint32_t a[] = {reinterpret_cast<uint32_t>(handle), reinterpret_cast<uint32_t>(name),
                        window, user_message, event, config_index};
  return static_cast<int32_t>(Forward(kSimConnect, 1, a, 6));
}

extern "C" int32_t __stdcall SimConnect_CallDispatch(uint32_t handle, rgw::fsx::DispatchFn routine,
                                                     void* context) {
  const uint32_t a[] = {handle, reinterpret_cast<uint32_t>(routine),
                        reinterpret_cast<uint32_t>(context)};
  // The cast keeps the bits: a host result of 0x80004005 becomes the negative E_FAIL, so a
  // caller's "< 0" test works.
  return static_cast<int32_t>(Forward(kSimConnect, 2, a, 3));
}

extern "C" int32_t __stdcall SimConnect_SetSystemState(uint32_t handle, const char* state,
                                                       uint32_t integer, uint32_t float_bits,
                                                       const char* text) {
  // The float travels as its bit pattern, so 1.0f is 0x3F800000; converting by value would give
  // the word 1.
  const uint32_t a[] = {handle, reinterpret_cast<uint32_t>(state), integer, float_bits,
                        reinterpret_cast<uint32_t>(text)};
  return static_cast<int32_t>(Forward(kSimConnect, 3, a, 5));
}

extern "C" int32_t __stdcall SimConnect_Close(uint32_t handle) {
  const uint32_t a[] = {handle};
  return static_cast<int32_t>(Forward(kSimConnect, 4, a, 1));
}
