// NeskCore's service table as the modules that import it see it: the slot layout of the 67
// `Services` words behind NeskCore's `Linkage`, the signatures of the services, the records
// they take, and the outside text sink contract of `ShowUiMessage`.
//
// Every service takes 32-bit arguments and returns a 32-bit result, __stdcall; only
// `ShowUiMessage` (slot 48) takes a variable argument list and is __cdecl. A text argument
// below 0x10000 is a string id of the module instance passed beside it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "core/key_sets.h"
#include "fs2004/module_records.h"
#include "fs2004/world_position.h"

namespace neskcore {

using rgw::fs9::ModuleSlot;

// Fixes the binary contract between NeskCore and its importers: an importer holds the address of a
// `CoreLinkage`, `CoreServices` turns it into the table behind the head, and a call goes through
// the pointer in the wanted slot. Both sides must agree on slot order, argument lists and calling
// conventions, since nothing is looked up by name at run time. The static asserts pin the 32-bit
// layout of the table and the records, so a change that moves a checked slot stops the build.
constexpr uint32_t kCoreVersion = 0x02001A00;   // 2.0.26
// Stands for 9.0, as 9 << 16 | 0, and is used until `CoreModuleInit` has run and whenever the
// version of the simulator's main module can't be read.
constexpr uint32_t kDefaultSimVersion = 0x90000;
// What `GetServiceLevel` answers, whatever its argument is.
constexpr int32_t kServiceLevel = 4;
// Has to grow together with `CoreServiceTable`; the size asserts below compare the two.
constexpr uint32_t kCoreServiceCount = 67;

// World position: 32.32 fixed point latitude, longitude, altitude (the simulator's record).
using rgw::fs9::WorldPosition;

// One key of an application's key set: code = (modifiers << 8) | virtual key.
using KeySet = rgw::coreui::KeySet;

// One value that `ReadRegistryValues` reads.
struct RegistryValueRequest {
  // `ReadRegistryValues` takes an array of these records and their count, so the size of one
  // record is also the array stride.
  const char* name;
  void* buffer;
  uint32_t size;
  uint32_t unused;
};
// The offsets 4, 8 and 12 hold only with 4-byte pointers, so a 64-bit build fails here instead of
// passing records of another shape.
static_assert(offsetof(RegistryValueRequest, name) == 0);
static_assert(offsetof(RegistryValueRequest, buffer) == 4);
static_assert(offsetof(RegistryValueRequest, size) == 8);
static_assert(offsetof(RegistryValueRequest, unused) == 12);
// With a stride of 16, the third request of an array starts at byte 32.
static_assert(sizeof(RegistryValueRequest) == 16);

// Key listener: (virtual key, modifiers 1 Shift + 2 Ctrl) -> 0 consumes the key.
using KeyListener = int32_t(__stdcall*)(uint32_t key, uint32_t modifiers);
// Interface window owner: (window, event, 0) -> i32.
using InterfaceCallback = int32_t(__stdcall*)(void* window, int32_t event, uint32_t zero);
// User aircraft listener: (event 1..3, user data) and per-frame hook handler (a, b, c).
using AircraftListener = int32_t(__stdcall*)(int32_t event, uint32_t user);
using AircraftHook = uint32_t(__stdcall*)(uint32_t a, uint32_t b, uint32_t c);

// The outside text sink of `ShowUiMessage`. It is found once, at the deferred set-up on the
// first simulator tick: NeskCore looks up the export named kUiTextSinkExport in the
// simulator's main program (the process's executable). When the program has no such export,
// there is no sink and the formatted texts are dropped. The sink gets (text, a, b) and its
// result is the result of `ShowUiMessage`; the text lives only for the call.
constexpr char kUiTextSinkExport[] = "NeskUiTextSink";
using UiTextSink = int32_t(__stdcall*)(const char* text, uint32_t a, uint32_t b);

// The 67 `Services` words, in slot order (byte 24 + 4k of the `Linkage`).
struct CoreServiceTable {
  // Slot 0 lies at byte 24 of the `Linkage`, right behind the six-word head. Slot 44, for example,
  // lies at 24 + 4 * 44 = 200.
  int32_t(__stdcall* ShellOpen)(const char* document);                                    // 0
  int32_t(__stdcall* ShowHtmlHelp)(const char* file, uint32_t data);                      // 1
  int32_t(__stdcall* RunModalDialog)(HINSTANCE instance, uint32_t templateId, DLGPROC proc);  // 2
  int32_t(__stdcall* ShowMessageBox)(HINSTANCE instance, const char* caption, const char* text,
                                     uint32_t insert, uint32_t type);                    // 3
  uint32_t(__stdcall* AddMenuItem)(uint32_t parent, const char* text, const void* callback,
                                   uint32_t flags);                                      // 4
  uint32_t(__stdcall* SetMenuItem)(void* record, const char* text, const void* callback,
                                   uint32_t flags);                                      // 5
  int32_t(__stdcall* AddKeyListener)(KeyListener down, KeyListener up);                   // 6
  int32_t(__stdcall* RemoveKeyListener)(KeyListener down, KeyListener up);                // 7
  // `count` is the number of records at `requests`, not a size in bytes.
  int32_t(__stdcall* ReadRegistryValues)(HKEY root, const char* subkey, int32_t count,
                                         RegistryValueRequest* requests);                // 8
  // Keeps slot 9 occupied, so that `RunScriptNow` stays at slot 10 and those after it keep their
  // places. `ReservedService` in core_module.cpp has this signature and returns 0.
  int32_t(__cdecl* Reserved9)();                                                         // 9
  int32_t(__stdcall* RunScriptNow)(const void* script);                                   // 10
  int32_t(__stdcall* StartScript)(const void* script);                                    // 11
  int32_t(__stdcall* StopScript)(const void* script);                                     // 12
  int32_t(__stdcall* AddMotionObject)(void* record, const void* script);                  // 13
  int32_t(__stdcall* RemoveMotionObject)(void* record);                                   // 14
  int32_t(__stdcall* ScaleByLatitude)(int32_t x, int32_t latitude);                       // 15
  int32_t(__stdcall* UnscaleByLatitude)(int32_t x, int32_t latitude);                     // 16
  int32_t(__stdcall* ShowTimedText)(const char* text, int32_t seconds, uint32_t style,
                                    uint32_t option);                                    // 17
  int32_t(__stdcall* PlaySoundFile)(const char* name);                                    // 18
  // `LoadCoreHotKey` asks for one entry and takes a result of 1 or more as found; on a smaller
  // result it falls back to its default.
  int32_t(__stdcall* ReadKeySet)(const char* application, KeySet* entries, int32_t count);  // 19
  // `entries` is read only here, and `count` is the number of key sets behind it; the core writes
  // its single hot key with a count of 1.
  int32_t(__stdcall* WriteKeySet)(const char* application, const char* modulePath,
                                  const KeySet* entries, int32_t count);                 // 20
  int32_t(__stdcall* OffsetPosition)(int32_t distance, uint32_t heading, int32_t altitude,
                                     const WorldPosition* base, WorldPosition* out,
                                     uint32_t flags);                                    // 21
  int32_t(__stdcall* OffsetFromUser)(int32_t distance, uint32_t heading, int32_t altitude,
                                     WorldPosition* out, uint32_t flags);                // 22
  uint32_t(__stdcall* ReadSimVar)(uint32_t address);                                      // 23
  int32_t(__stdcall* WriteSimVar)(uint32_t address, int32_t value);                       // 24
  int32_t(__stdcall* SuspendScript)(const void* key);                                     // 25
  int32_t(__stdcall* ResumeScript)(const void* key, uint32_t unused);                     // 26
  // The major number sits in the top byte, so plain comparison orders versions: 0x02001A00 has the
  // bytes 2, 0, 26 and 0, and a later 2.1 would compare higher.
  uint32_t(__stdcall* GetCoreVersion)();                                                 // 27
  int32_t(__stdcall* ShellOpenInSim)(const char* file, const char* parameters,
                                     const char* folder, uint32_t flags);                // 28
  int32_t(__stdcall* SetObjectPosition)(void* record, const void* pose);                  // 29
  int32_t(__stdcall* SetObjectWait)(void* record, int32_t seconds);                       // 30
  int32_t(__stdcall* SetScriptWait)(const void* key, int32_t seconds);                    // 31
  int32_t(__stdcall* CheckScriptFile)(const char* name, const char* folder, void* header,
                                      int32_t headerSize, uint32_t type, uint32_t version,
                                      uint32_t flags);                                   // 32
  void*(__stdcall* LoadScriptEntry)(const char* name, const char* folder, int32_t index,
                                    int32_t extra, void* entry, uint32_t flags);         // 33
  void*(__stdcall* CreateSound)(const char* name, int32_t range, int32_t volume,
                                uint32_t flags);                                         // 34
  int32_t(__stdcall* DeleteSound)(void* sound);                                           // 35
  int32_t(__stdcall* PlaySound)(void* sound, int32_t repeat);                             // 36
  int32_t(__stdcall* StopSound)(void* sound);                                             // 37
  int32_t(__stdcall* MoveSoundToEye)(void* sound);                                        // 38
  int32_t(__stdcall* SetSoundRange)(void* sound, int32_t range, int32_t distance,
                                    int32_t volume);                                     // 39
  void*(__stdcall* CreateSoundAt)(const char* name, int32_t latitude, int32_t longitude,
                                  int32_t altitude, int32_t range, int32_t volume,
                                  uint32_t flags);                                       // 40
  void(__stdcall* DistanceAndBearing)(const WorldPosition* from, const WorldPosition* to,
                                      uint32_t flags, int32_t* distance,
                                      int32_t* bearing);                                 // 41
  const void*(__stdcall* GetPlayerModule)();                                             // 42
  // `style` goes unchanged to `CreateWindowExA`; the extended style, class, title and a 100 by 100
  // size are fixed by the core. The result is null when the class or the window can't be made. The
  // core remembers the latest window, and that is the one it shows again or destroys at shutdown.
  HWND(__stdcall* CreateFloatingWindow)(uint32_t style);                                  // 43
  // Loads the module of the slot when needed and passes the service `argument` and the address of
  // the slot's flags. If the flags word is zero after the service returns, the module is unloaded,
  // so addresses obtained from it must not be kept past such a call. A null slot, a negative `n`,
  // a failed load and a missing service all give 0, which a caller can't tell from a service that
  // answered 0.
  uint32_t(__stdcall* CallModule)(ModuleSlot* slot, int32_t n, uint32_t argument);        // 44
  int32_t(__stdcall* AttachSoundToObject)(void* sound, void* record);                     // 45
  // Slot 13 with one more argument. It needs its own slot because a __stdcall callee removes a
  // fixed number of argument bytes, so a longer list in slot 13 would break the stack of existing
  // callers.
  int32_t(__stdcall* AddMotionObjectEx)(void* record, const void* script,
                                        const void* soundRequest);                       // 46
  int32_t(__stdcall* PatchScriptBlock)(void* block, void* entry, uint32_t unused1,
                                       uint32_t value, uint32_t unused2);                // 47
  // The caller removes the arguments here, because only the caller knows how many it pushed.
  // Calling through a pointer of the wrong convention leaves the stack unbalanced.
  int32_t(__cdecl* ShowUiMessage)(HINSTANCE instance, const char* caption, const char* text,
                                  uint32_t a, uint32_t b, ...);                          // 48
  void*(__stdcall* CreateInterfaceWindow)(const void* parameters, const char* name,
                                          const char* title, const char* block,
                                          int32_t seconds, InterfaceCallback callback,
                                          uint32_t flags);                               // 49
  int32_t(__stdcall* DestroyInterfaceWindow)(void* window);                               // 50
  int32_t(__stdcall* SetInterfaceTexts)(void* window, const char* title, const char* block,
                                        int32_t seconds);                                // 51
  int32_t(__stdcall* ShowInterfaceWindow)(void* window, int32_t hide);                    // 52
  int32_t(__stdcall* ClearInterfaceWindow)(void* window, int32_t title, int32_t message,
                                           int32_t items);                               // 53
  int32_t(__stdcall* AddInterfaceLine)(void* window, uint32_t kind, const char* text,
                                       int32_t seconds);                                 // 54
  int32_t(__stdcall* IsInterfaceWindowShown)(void* window);                               // 55
  // Read once, in `CoreModuleInit`, from the product version of the simulator's main module; an
  // earlier call gets the default.
  uint32_t(__stdcall* GetSimVersion)();                                                  // 56
  // More than a getter: it creates the core window, loads NeskNET and tries to start its server
  // even when the settings say not to. It gives 0 and the module's `Linkage` in `*out`, or -1 and
  // null; `out` itself may be null. A 0 means that the module is loaded, not that its server is
  // listening.
  int32_t(__stdcall* GetNetModule)(const void** out);                                     // 57
  int32_t(__stdcall* AddAircraftListener)(AircraftListener callback, uint32_t user);      // 58
  // Takes the same pair of callback and user data as slot 58, so one callback can be registered
  // with different user data.
  int32_t(__stdcall* RemoveAircraftListener)(AircraftListener callback, uint32_t user);   // 59
  int32_t(__stdcall* AddAircraftHook)(AircraftHook handler);                              // 60
  int32_t(__stdcall* RemoveAircraftHook)(AircraftHook handler);                           // 61
  uint32_t(__stdcall* CallNextAircraftHook)(uint32_t a, uint32_t b, uint32_t c);          // 62
  // Slot 51 plus `showMode`, added under a new number so that slot 51 keeps its argument list.
  int32_t(__stdcall* SetInterfaceTextsEx)(void* window, const char* title, const char* block,
                                          int32_t seconds, int32_t showMode);            // 63
  // Extends slot 54 in the same way, with `showMode` as the last argument.
  int32_t(__stdcall* AddInterfaceLineEx)(void* window, uint32_t kind, const char* text,
                                         int32_t seconds, int32_t showMode);             // 64
  // Both results come back through the pointers. The core window uses this to answer desktop
  // clients, and reports a `count` of 0 to them as -2 instead of passing on `items`.
  int32_t(__stdcall* GetInterfaceStatus)(int32_t* count, int32_t* items);                 // 65
  int32_t(__stdcall* GetServiceLevel)(int32_t any);                                       // 66
};
// 67 pointers of 4 bytes make 268 bytes; adding or dropping a service without changing the count
// fails here.
static_assert(sizeof(CoreServiceTable) == 4 * kCoreServiceCount);
// These offsets are samples along the table. A service inserted at slot 20 would move
// `OffsetFromUser` from byte 88 to 92 and fail, but a swap of two unsampled neighbours, such as
// slots 10 and 11, compiles, so their order must be checked by eye.
static_assert(offsetof(CoreServiceTable, ShellOpen) == 4 * 0);
static_assert(offsetof(CoreServiceTable, ReadRegistryValues) == 4 * 8);
static_assert(offsetof(CoreServiceTable, Reserved9) == 4 * 9);
static_assert(offsetof(CoreServiceTable, ScaleByLatitude) == 4 * 15);
static_assert(offsetof(CoreServiceTable, ShowTimedText) == 4 * 17);
static_assert(offsetof(CoreServiceTable, OffsetFromUser) == 4 * 22);
static_assert(offsetof(CoreServiceTable, GetCoreVersion) == 4 * 27);
static_assert(offsetof(CoreServiceTable, CreateSound) == 4 * 34);
static_assert(offsetof(CoreServiceTable, PlaySound) == 4 * 36);
static_assert(offsetof(CoreServiceTable, MoveSoundToEye) == 4 * 38);
static_assert(offsetof(CoreServiceTable, DistanceAndBearing) == 4 * 41);
static_assert(offsetof(CoreServiceTable, CreateFloatingWindow) == 4 * 43);
static_assert(offsetof(CoreServiceTable, CallModule) == 4 * 44);
static_assert(offsetof(CoreServiceTable, ShowUiMessage) == 4 * 48);
static_assert(offsetof(CoreServiceTable, CreateInterfaceWindow) == 4 * 49);
static_assert(offsetof(CoreServiceTable, DestroyInterfaceWindow) == 4 * 50);
static_assert(offsetof(CoreServiceTable, SetInterfaceTexts) == 4 * 51);
static_assert(offsetof(CoreServiceTable, ShowInterfaceWindow) == 4 * 52);
static_assert(offsetof(CoreServiceTable, GetSimVersion) == 4 * 56);
static_assert(offsetof(CoreServiceTable, GetNetModule) == 4 * 57);
static_assert(offsetof(CoreServiceTable, SetInterfaceTextsEx) == 4 * 63);
static_assert(offsetof(CoreServiceTable, GetServiceLevel) == 4 * 66);

// NeskCore's `Linkage`: the shared six-word head, then the 67 services with no terminator.
struct CoreLinkage {
  // The head has the same form for each module, which lets `CallModule` find a service by number
  // without knowing this table.
  rgw::fs9::Linkage Head;
  // Nothing marks the end of the table, so an index of 67 or more reads past it; an importer has
  // to know the count.
  CoreServiceTable Services;
};
static_assert(offsetof(CoreLinkage, Head) == 0);
// Ties this structure to the offset that `ServiceOffset` and `LinkageEntry` work from; padding
// between head and table would make numbered calls land in the wrong slot.
static_assert(offsetof(CoreLinkage, Services) == rgw::fs9::kServicesOffset);
// 24 bytes of head and 268 of services give 292 in total.
static_assert(sizeof(CoreLinkage) == rgw::fs9::kServicesOffset + 4 * kCoreServiceCount);

// The services of a bound NeskCore, from the `Linkage` address an importer holds.
inline const CoreServiceTable& CoreServices(const void* linkage) {
  // A plain cast without checks: `linkage` must be non-null and belong to NeskCore, and the
  // returned reference is good only while that module stays loaded.
  return static_cast<const CoreLinkage*>(linkage)->Services;
}

}  // namespace neskcore
