// Interface windows: the window list, the active window, the hot-key cycle and the hide
// count-down.
// For now no window can be created: creation fails, the services find no window, and the
// line choice reports "not handled" so that F1-F10 go on to the key listeners.
#include "interface_windows.h"

namespace neskcore {

void* __stdcall CreateInterfaceWindow(const void*, const char*, const char*, const char*, int32_t,
                                      InterfaceCallback, uint32_t) {
  return nullptr;
}
int32_t __stdcall DestroyInterfaceWindow(void*) { return 0; }
int32_t __stdcall SetInterfaceTexts(void* window, const char* title, const char* block,
                                    int32_t seconds) {
  return SetInterfaceTextsEx(window, title, block, seconds, 3);
}
int32_t __stdcall SetInterfaceTextsEx(void*, const char*, const char*, int32_t, int32_t) {
  return 0;
}
int32_t __stdcall ShowInterfaceWindow(void*, int32_t) { return 0; }
int32_t __stdcall ClearInterfaceWindow(void*, int32_t, int32_t, int32_t) { return 0; }
int32_t __stdcall AddInterfaceLine(void* window, uint32_t kind, const char* text,
                                   int32_t seconds) {
  return AddInterfaceLineEx(window, kind, text, seconds, 3);
}
int32_t __stdcall AddInterfaceLineEx(void*, uint32_t, const char*, int32_t, int32_t) { return 0; }
int32_t __stdcall IsInterfaceWindowShown(void*) { return 0; }
int32_t __stdcall GetInterfaceStatus(int32_t* count, int32_t* items) {
  if (count) *count = 0;
  if (items) *items = -1;
  return 0;
}

int32_t ChooseInterfaceLine(uint32_t, uint32_t) { return 1; }
void CycleInterfaceWindows() {}
void ReleaseInterfaceWindows() {}

}  // namespace neskcore
