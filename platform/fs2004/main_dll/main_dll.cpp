// Stand-in for the simulator's main library Modules\Main.DLL: it only carries the version
// resource (product version 9.1) from which our core reads the simulator version.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
