// The FSX core's interface windows: the shared window set over window.dll's objects.
#pragma once

#include <cstdint>

#include "core/interface_window_set.h"

namespace nscx {

using rgw::coreui::InterfaceCallback;

void* __stdcall CreateInterfaceWindow(const void* parameters, const char* name,
                                      const char* title, const char* block, int32_t seconds,
                                      InterfaceCallback callback, uint32_t flags);
int32_t __stdcall DestroyInterfaceWindow(void* window);
// Destruction is left to the steady timer's routine, which runs the count-down step first and then
// destroys the marked windows.
int32_t __stdcall MarkInterfaceWindow(void* window);
// Same path as SetInterfaceTextsEx with showMode fixed at 3, so a change to what mode 3 does also
// reaches callers of this form.
int32_t __stdcall SetInterfaceTexts(void* window, const char* title, const char* block,
                                    int32_t seconds);
int32_t __stdcall SetInterfaceTextsEx(void* window, const char* title, const char* block,
                                      int32_t seconds, int32_t showMode);
int32_t __stdcall ShowInterfaceWindow(void* window, int32_t hide);
int32_t __stdcall ClearInterfaceWindow(void* window, int32_t title, int32_t message,
                                       int32_t items);
// Goes through the same AddLine call as AddInterfaceLineEx, with showMode fixed at 3.
int32_t __stdcall AddInterfaceLine(void* window, uint32_t kind, const char* text,
                                   int32_t seconds);
int32_t __stdcall AddInterfaceLineEx(void* window, uint32_t kind, const char* text,
                                     int32_t seconds, int32_t showMode);
int32_t __stdcall IsInterfaceWindowShown(void* window);

void GetInterfaceStatus(int32_t* count, int32_t* items);
// The index counts from zero: the main window passes key - VK_F1, so F1 gives 0 and F10 gives 9.
// Only a result of 0 consumes the key; otherwise a plain key press goes on to the hot key test and
// the key listeners.
int32_t ChooseInterfaceLine(uint32_t index, uint32_t modifiers);  // 1 = not handled
void CycleInterfaceWindows();
void ReleaseInterfaceWindows();

}  // namespace nscx
