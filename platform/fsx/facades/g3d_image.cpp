// g3d.dll's image: export 3 is the start of a block whose first bytes jump to the drawing
// entry, and which holds the eye record and the viewer distance at the distances from export
// 3 that FSX build 61637 has them (kEyeRecordOffset, kViewerDistanceOffset). The block is made
// executable when the library is loaded.
#include <windows.h>

#include <cstring>

#include "fsx/fsx_entries.h"
#include "fsx/fsx_interface.h"

using namespace rgw::fsx;

extern "C" {
alignas(4096) uint8_t G3dImage[kG3dImageSize]{};
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DWORD old = 0;
    if (!VirtualProtect(G3dImage, 16, PAGE_EXECUTE_READWRITE, &old)) return FALSE;
    // jmp rel32 to the entry that hands the call to the host.
    const auto target = reinterpret_cast<uint32_t>(&G3d3);
    const int32_t rel = static_cast<int32_t>(target - (reinterpret_cast<uint32_t>(G3dImage) + 5));
    G3dImage[0] = 0xE9;
    memcpy(G3dImage + 1, &rel, 4);
    FlushInstructionCache(GetCurrentProcess(), G3dImage, 16);
  }
  return TRUE;
}
