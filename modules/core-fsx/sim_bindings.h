// FSX's own libraries as the core reaches them: api.dll, g3d.dll, sim1.dll, simscheduler.dll,
// util.dll and window.dll by ordinal, and SimConnect.dll by name. They are bound at run time
// from the libraries the simulator has already loaded (GetModuleHandle, GetProcAddress by
// ordinal), so NSCX_AP.dll imports nothing but Windows itself. Every entry takes 32-bit
// argument words (fsx_interface.h says what each word is) and is __stdcall.
//
// Beside the raw entries: the settings file on `Core.SettingsPath`, the `HostList` routines
// and the callback registration, which every part of the core uses.
#pragma once

#include <cstdint>

#include "fsx/fsx_interface.h"

namespace nscx::sim {

using Entry0 = uint32_t(__stdcall*)();
using Entry1 = uint32_t(__stdcall*)(uint32_t);
using Entry2 = uint32_t(__stdcall*)(uint32_t, uint32_t);
using Entry3 = uint32_t(__stdcall*)(uint32_t, uint32_t, uint32_t);
using Entry4 = uint32_t(__stdcall*)(uint32_t, uint32_t, uint32_t, uint32_t);
using Entry5 = uint32_t(__stdcall*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
using Entry6 = uint32_t(__stdcall*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);

// api.dll
extern Entry2 Api13;                                     // main window
extern Entry5 Api49, Api50, Api58;                       // settings: read int, write int/text
extern Entry6 Api57;                                     // settings: read text
extern Entry3 Api60;                                     // settings: delete section
extern Entry2 Api67;                                     // simulator folder
extern Entry4 Api106;                                    // allocate
extern Entry1 Api108;                                    // free
extern Entry3 Api110;                                    // move bytes
extern Entry1 Api159;                                    // text length
extern Entry2 Api160, Api162;                            // compare texts
extern Entry4 Api122;                                    // create menu
extern Entry2 Api126, Api129;                            // item state / text
extern Entry1 Api128, Api130;                            // remove / exists
extern Entry4 Api131, Api132;                            // append / insert item
extern Entry2 Api165, Api167;                            // list append / remove
extern Entry1 Api166, Api168;                            // list release / empty
extern Entry5 Api171;                                    // list find
extern Entry2 Api231, Api232;                            // (un)register callback
// g3d.dll, sim1.dll, simscheduler.dll, util.dll, window.dll
extern Entry3 G3d3;
extern Entry2 G3d14;
extern Entry0 Sim1_9;
extern Entry0 Sched7;
extern Entry3 Util72, Util77, Util78;
extern Entry3 Window28;
extern Entry1 Window29;

// Binds every entry above. False (and nothing bound) when a library or an entry is missing.
bool BindSimLibraries();
bool SimLibrariesBound();
rgw::fsx::SimState* State();          // api.dll's data export 304
const uint8_t* G3dImage();            // g3d.dll's export 3 (the eye record lies behind it)

// SimConnect.dll, bound by name when first opened.
int32_t SimConnectOpen(uint32_t* handle, const char* name);
int32_t SimConnectCallDispatch(uint32_t handle, rgw::fsx::DispatchFn routine, void* context);
int32_t SimConnectSetSystemState(uint32_t handle, const char* state, uint32_t value);
int32_t SimConnectClose(uint32_t handle);
void ReleaseSimConnect();  // frees the library once the handle is closed

// The settings file (`Core.SettingsPath` + ".CFG").
int32_t ReadSettingInt(const char* section, const char* key, int32_t fallback);
// Reads into text (room bytes with the NUL); the text stays when the key is missing.
void ReadSettingText(const char* section, const char* key, char* text, uint32_t room);
bool WriteSettingInt(const char* section, const char* key, int32_t value);
bool WriteSettingText(const char* section, const char* key, const char* text);
bool DeleteSettingSection(const char* section);

// HostList: append (a copy of element, or a zeroed one) -> the new element or nullptr;
// remove an element (later ones move down); first element from start whose bytes at
// key_offset equal the key, or nullptr; empty; release.
void* ListAppend(rgw::fsx::HostList* list, const void* element);
bool ListRemove(rgw::fsx::HostList* list, void* element);
void* ListFind(rgw::fsx::HostList* list, uint32_t start, const void* key, uint32_t key_length,
               uint32_t key_offset);
void ListEmpty(rgw::fsx::HostList* list);
void ListRelease(rgw::fsx::HostList* list);

// Callbacks of the given kind (rgw::fsx::CallbackKind): routine(a, b).
bool RegisterCallback(uint32_t kind, rgw::fsx::CallbackFn routine);
bool UnregisterCallback(uint32_t kind, rgw::fsx::CallbackFn routine);

template <class T>
uint32_t Word(T* p) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace nscx::sim
