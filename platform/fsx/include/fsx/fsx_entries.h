// Prototypes of the FSX library entries called by ordinal (generated from facades/entries.txt:
// library, name prefix, ordinal:argument words). Every argument is a 32-bit word; see
// fsx_interface.h for what each one is. Our test modules import these by ordinal.
#pragma once

#include <cstdint>

extern "C" {
// Declares the ordinal entries once for the facades that define them and the modules that import
// them. With extern "C" a name cannot be overloaded, so a definition whose parameter list differs
// from its prototype here fails to compile in a facade that includes this header. Values wider
// than a word, and results beyond the returned one, go by address.
uint32_t __stdcall Api13(uint32_t, uint32_t);
uint32_t __stdcall Api49(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api50(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api57(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api58(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api60(uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api67(uint32_t, uint32_t);
uint32_t __stdcall Api106(uint32_t, uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api108(uint32_t);
uint32_t __stdcall Api110(uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api122(uint32_t, uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api126(uint32_t, uint32_t);
uint32_t __stdcall Api128(uint32_t);
uint32_t __stdcall Api129(uint32_t, uint32_t);
uint32_t __stdcall Api130(uint32_t);
uint32_t __stdcall Api131(uint32_t, uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api132(uint32_t, uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api159(uint32_t);
uint32_t __stdcall Api160(uint32_t, uint32_t);
uint32_t __stdcall Api162(uint32_t, uint32_t);
uint32_t __stdcall Api165(uint32_t, uint32_t);
uint32_t __stdcall Api166(uint32_t);
uint32_t __stdcall Api167(uint32_t, uint32_t);
uint32_t __stdcall Api168(uint32_t);
uint32_t __stdcall Api171(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Api231(uint32_t, uint32_t);
uint32_t __stdcall Api232(uint32_t, uint32_t);
// The DllMain in g3d_image.cpp uses this function's address as the target of the jump at the start
// of G3dImage. A jump leaves the stack as it was, so the three words and the return address arrive
// intact.
uint32_t __stdcall G3d3(uint32_t, uint32_t, uint32_t);
uint32_t __stdcall G3d14(uint32_t, uint32_t);
uint32_t __stdcall Sim1_9(void);
uint32_t __stdcall Sched7(void);
// For example, heading 0x4000 is a quarter turn and gives sine 32767 and cosine 0.
uint32_t __stdcall Util72(uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Util77(uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Util78(uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Window28(uint32_t, uint32_t, uint32_t);
uint32_t __stdcall Window29(uint32_t);
}
