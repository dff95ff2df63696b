// Services and routines of the core's other parts that are not built yet: each does nothing
// and returns 0 (a window routine passes every message on to the kept one). Every block
// belongs to one part; it goes when that part defines its routines.
#include "core_parts.h"
#include "core_state.h"

namespace nscx {

// fsxmenus:
int32_t __cdecl ShowMessageBox(uint32_t , const char*, const char*, int32_t, int32_t, ...) { return 0; }
int32_t CreateCoreMenu() { return 0; }
void LoadCoreHotKey() {}
void RemoveCoreMenu() {}
void PrepareUiSink() {}
void ReleaseUserInterface() {}
// Returning 0 here instead would swallow the window's messages, painting and closing included.
// `Core.PreviousWindowProc` must hold the kept routine before this one receives its first message.
// `CallWindowProcA` is used because a kept window routine may be a handle that cannot be called
// directly.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(Core.PreviousWindowProc, window, message, wParam, lParam);
}
int32_t ChooseInterfaceLine(uint32_t, uint32_t) { return 0; }
void CycleInterfaceWindows() {}
// Writes through neither pointer, so a caller's two values stay as they were before the call.
void GetInterfaceStatus(int32_t*, int32_t*) {}
// `AddMenuEntries` takes item id 0 as a failure. A package whose table has one entry therefore
// fails to activate with `added` still false, its body is freed and its record removed, yet
// `LoadPackageFile` returns 1.
int32_t __stdcall AddMenuItem(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall SetMenuItem(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall ShellOpen(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall RunModalDialog(uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall SetDialogLayout(uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall SetDialogColors(uint32_t, uint32_t, uint32_t) { return 0; }
// Under `__stdcall` the routine itself clears its arguments, here seven words or 28 bytes, so even
// unnamed parameters must match the caller's count or the stack is left unbalanced.
int32_t __stdcall CreateInterfaceWindow(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall DestroyInterfaceWindow(uint32_t) { return 0; }
int32_t __stdcall MarkInterfaceWindow(uint32_t) { return 0; }
int32_t __stdcall SetInterfaceTexts(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall ShowInterfaceWindow(uint32_t, uint32_t) { return 0; }
int32_t __stdcall ClearInterfaceWindow(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall AddInterfaceLine(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall IsInterfaceWindowShown(uint32_t) { return 0; }
int32_t __stdcall AddKeyListener(uint32_t, uint32_t) { return 0; }
int32_t __stdcall RemoveKeyListener(uint32_t, uint32_t) { return 0; }
int32_t __stdcall ReadKeySet(uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall WriteKeySet(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
// Nothing is stored in the caller's position, and the 0 does not reveal that: the routine in
// positions.cpp returns 0 after storing one too.
int32_t __stdcall OffsetPosition(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall OffsetFromUser(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall SetInterfaceTextsEx(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
int32_t __stdcall AddInterfaceLineEx(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }

// fsxscripts:
int32_t LoadLinkFiles() { return 0; }
void UnloadLinkFiles() {}
void StopScriptRunner() {}
int32_t __stdcall RunScriptNow(uint32_t) { return 0; }
int32_t __stdcall StartScript(uint32_t) { return 0; }
int32_t __stdcall StopScript(uint32_t) { return 0; }

}  // namespace nscx
