// The routines of the core's other parts that the life cycle (`Init`, `DeferredInit`,
// `Deinit`), the module loader, the core window and the service table call, grouped by the
// part that owns them. Each part defines its routines in its own files; until it does, the
// routine stands in services_pending.cpp.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui_parts.h"  // fsxmenus

namespace nscx {
// fsxmenus: menus, hot keys, main-window subclass; interface windows, dialogs, message box,
// About: declared in ui_parts.h.

// fsxscripts: link files, packages and scripts.
int32_t LoadLinkFiles();  // 1 done, 0 a package record not stored, -1 a module not listed
void UnloadLinkFiles();
void StopScriptRunner();
int32_t __stdcall RunScriptNow(uint32_t);
int32_t __stdcall StartScript(uint32_t);
int32_t __stdcall StopScript(uint32_t);

// fsxsound: sounds, aircraft watch and display objects.
void SoundReset();
void SetSoundPhase(uint32_t phase);
void SoundInit();
void SoundShutdown();
void StopAircraftWatch();
void StopDisplayObjects();
int32_t __stdcall CreateSound(uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall CreateSoundAt(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall DeleteSound(uint32_t);
int32_t __stdcall PlaySound(uint32_t, uint32_t);
int32_t __stdcall StopSound(uint32_t);
int32_t __stdcall MoveSoundToEye(uint32_t);
int32_t __stdcall SetSoundRange(uint32_t, uint32_t, uint32_t, uint32_t);
int32_t __stdcall AddDisplayObject(uint32_t, uint32_t);
int32_t __stdcall RemoveDisplayObject(uint32_t);
int32_t __stdcall AddAircraftListener(uint32_t, uint32_t);
int32_t __stdcall RemoveAircraftListener(uint32_t, uint32_t);
int32_t __stdcall AddAircraftHook(uint32_t);
int32_t __stdcall RemoveAircraftHook(uint32_t);
int32_t __stdcall CallNextAircraftHook(uint32_t, uint32_t, uint32_t);
int32_t __stdcall ShowDisplayObject(uint32_t, uint32_t);

}  // namespace nscx
