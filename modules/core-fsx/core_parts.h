// The routines of the core's other parts that the life cycle (`Init`, `DeferredInit`,
// `Deinit`), the module loader, the core window and the service table call, grouped by the
// part that owns them. Each part defines its routines in its own files.
#pragma once

#include <windows.h>

#include <cstdint>

#include "aircraft_watch.h"
#include "display_objects.h"
#include "sounds.h"
#include "ui_parts.h"

namespace nscx {
// Menus, hot keys, main-window subclass; interface windows, dialogs, message box, About:
// declared in ui_parts.h.

// Link files, packages and scripts.
int32_t LoadLinkFiles();  // 1 done, 0 a package record not stored, -1 a module not listed
void UnloadLinkFiles();
void StopScriptRunner();
int32_t __stdcall RunScriptNow(uint32_t);
int32_t __stdcall StartScript(uint32_t);
int32_t __stdcall StopScript(uint32_t);

// Sounds, aircraft watch and display objects: declared in sounds.h, aircraft_watch.h and
// display_objects.h.

}  // namespace nscx
