// The routines of the core's other parts that the life cycle (`Init`, `DeferredInit`,
// `Deinit`), the module loader, the core window and the service table call, grouped by the
// part that owns them. Each part defines its routines in its own files; until it does, the
// routine stands in services_pending.cpp.
#pragma once

#include <windows.h>

#include <cstdint>

#include "aircraft_watch.h"
#include "display_objects.h"
#include "sounds.h"

namespace nscx {
// fsxmenus: menus, hot keys, main-window subclass; interface windows, dialogs, message box, About.
int32_t __cdecl ShowMessageBox(uint32_t instance, const char* caption, const char* text, int32_t a, int32_t b, ...);
int32_t CreateCoreMenu();  // 0 done, nonzero failed
void LoadCoreHotKey();
void RemoveCoreMenu();
void PrepareUiSink();
void ReleaseUserInterface();
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int32_t ChooseInterfaceLine(uint32_t index, uint32_t modifiers);
void CycleInterfaceWindows();
void GetInterfaceStatus(int32_t* count, int32_t* items);
int32_t __stdcall AddMenuItem(uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall SetMenuItem(uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall ShellOpen(uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall RunModalDialog(uint32_t, uint32_t, uint32_t);
int32_t __stdcall SetDialogLayout(uint32_t, uint32_t, uint32_t);
int32_t __stdcall SetDialogColors(uint32_t, uint32_t, uint32_t);
int32_t __stdcall CreateInterfaceWindow(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall DestroyInterfaceWindow(uint32_t);
int32_t __stdcall MarkInterfaceWindow(uint32_t);
int32_t __stdcall SetInterfaceTexts(uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall ShowInterfaceWindow(uint32_t, uint32_t);
int32_t __stdcall ClearInterfaceWindow(uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall AddInterfaceLine(uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall IsInterfaceWindowShown(uint32_t);
int32_t __stdcall AddKeyListener(uint32_t, uint32_t);
int32_t __stdcall RemoveKeyListener(uint32_t, uint32_t);
int32_t __stdcall ReadKeySet(uint32_t, uint32_t, uint32_t);
int32_t __stdcall WriteKeySet(uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall OffsetPosition(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall OffsetFromUser(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall SetInterfaceTextsEx(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall AddInterfaceLineEx(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);

// fsxscripts: link files, packages and scripts.
int32_t LoadLinkFiles();  // 1 done, 0 a package record not stored, -1 a module not listed
void UnloadLinkFiles();
void StopScriptRunner();
int32_t __stdcall RunScriptNow(uint32_t);
int32_t __stdcall StartScript(uint32_t);
int32_t __stdcall StopScript(uint32_t);

// fsxsound: sounds, aircraft watch and display objects (sounds.h, aircraft_watch.h,
// display_objects.h).

}  // namespace nscx
