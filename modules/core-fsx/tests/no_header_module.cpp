// A library without a module header (no export ordinal 1): the FSX core must refuse it.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
