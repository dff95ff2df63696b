// What a module loaded by the FSX core NSCX_AP sees of it: the `ModuleHeader` that every such
// module exports as its export ordinal 1 (a data export), the `ModuleSlot` of a module that is
// loaded on first use, and the `CoreServiceTable` of 47 services that the core writes into
// word 1 of every header before it calls the module's init. Our outside stand-ins, the tests
// and the core itself include this header, so both sides agree on every word.
//
// Every service takes 32-bit argument words and is __stdcall, except `ShowMessageBox` (slot
// 11), whose argument list is variable and which is therefore __cdecl. A module function
// (header word 9 + n) is __stdcall function(argument, pointer to the slot's flags) -> i32.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nscx {

constexpr uint32_t kCoreVersion = 0x000A000E;          // shown as 10.14
constexpr uint32_t kInterfaceVersionLowest = 0x000A000A;
constexpr uint32_t kInterfaceVersionHighest = 0x000A000B;
constexpr int kModuleHeaderOrdinal = 1;

using ModuleRoutine = int32_t(__stdcall*)();
using ModuleFunction = int32_t(__stdcall*)(uint32_t argument, uint32_t* flags);

struct CoreServiceTable;

struct ModuleHeader {
  uint32_t ModuleHandle;                   // 0: written by the core; 0 = not loaded
  const CoreServiceTable* Services;        // 1: written by the core
  uint32_t InterfaceVersion;               // 2: 0x000A000A ... 0x000A000B
  uint32_t ModuleVersion;                  // 3: major << 16 | minor
  const char* Name;                        // 4: shown in the About box
  uint32_t BuildFlag;                      // 5: 0 refuses the module on this simulator build
  ModuleRoutine InitRoutine;               // 6: 0 = initialised, nonzero = failed; may be 0
  ModuleRoutine DeinitRoutine;             // 7: before the library is freed; may be 0
  uint32_t Unused;                         // 8
  uint32_t Functions[1];                   // 9...: function n is word 9 + n
};
static_assert(offsetof(ModuleHeader, ModuleHandle) == 0);
static_assert(offsetof(ModuleHeader, Services) == 4);
static_assert(offsetof(ModuleHeader, InterfaceVersion) == 8);
static_assert(offsetof(ModuleHeader, ModuleVersion) == 12);
static_assert(offsetof(ModuleHeader, Name) == 16);
static_assert(offsetof(ModuleHeader, BuildFlag) == 20);
static_assert(offsetof(ModuleHeader, InitRoutine) == 24);
static_assert(offsetof(ModuleHeader, DeinitRoutine) == 28);
static_assert(offsetof(ModuleHeader, Unused) == 32);
static_assert(offsetof(ModuleHeader, Functions) == 36);
static_assert(sizeof(ModuleHeader) == 40);

// Word 9 + n of a header, as the core and script instruction 19 call it.
inline uint32_t* HeaderWord(ModuleHeader* header, uint32_t word) {
  return reinterpret_cast<uint32_t*>(header) + word;
}

// A module loaded on first use: {header (0 = not loaded), path, flags}. The path may begin
// with "$", which stands for a root folder given beside it.
struct ModuleSlot {
  ModuleHeader* Header;
  const char* Path;
  uint32_t Flags;
};
static_assert(offsetof(ModuleSlot, Header) == 0);
static_assert(offsetof(ModuleSlot, Path) == 4);
static_assert(offsetof(ModuleSlot, Flags) == 8);
static_assert(sizeof(ModuleSlot) == 12);

// Positions of the services in the table.
enum ServiceSlot : uint32_t {
  kGetCoreVersion = 0,
  kGetSimVersion = 1,
  kLoadModule = 2,
  kUnloadModule = 3,
  kCallModule = 4,
  kAddMenuItem = 5,
  kSetMenuItem = 6,
  kShellOpen = 7,
  kRunModalDialog = 8,
  kSetDialogLayout = 9,
  kSetDialogColors = 10,
  kShowMessageBox = 11,
  kCreateSound = 12,
  kCreateSoundAt = 13,
  kDeleteSound = 14,
  kPlaySound = 15,
  kStopSound = 16,
  kMoveSoundToEye = 17,
  kSetSoundRange = 18,
  kCreateInterfaceWindow = 19,
  kDestroyInterfaceWindow = 20,
  kMarkInterfaceWindow = 21,
  kSetInterfaceTexts = 22,
  kShowInterfaceWindow = 23,
  kClearInterfaceWindow = 24,
  kAddInterfaceLine = 25,
  kIsInterfaceWindowShown = 26,
  kGetNetModule = 27,
  kAddKeyListener = 28,
  kRemoveKeyListener = 29,
  kReadKeySet = 30,
  kWriteKeySet = 31,
  kOffsetPosition = 32,
  kOffsetFromUser = 33,
  kRunScriptNow = 34,
  kStartScript = 35,
  kStopScript = 36,
  kAddDisplayObject = 37,
  kRemoveDisplayObject = 38,
  kAddAircraftListener = 39,
  kRemoveAircraftListener = 40,
  kAddAircraftHook = 41,
  kRemoveAircraftHook = 42,
  kCallNextAircraftHook = 43,
  kShowDisplayObject = 44,
  kSetInterfaceTextsEx = 45,
  kAddInterfaceLineEx = 46,
  kServiceCount = 47,
};

// 47 routine pointers and a closing 0 word. Each entry is stored as an untyped address; a
// caller casts it to the service's signature (`ServiceAt`).
struct CoreServiceTable {
  const void* Entries[kServiceCount];
  const void* End;  // 0
};
static_assert(sizeof(CoreServiceTable) == 4 * (kServiceCount + 1));

template <class Fn>
Fn ServiceAt(const CoreServiceTable* table, ServiceSlot slot) {
  return reinterpret_cast<Fn>(const_cast<void*>(table->Entries[slot]));
}

// The signatures of the services of the core's own life cycle and module loader.
using GetCoreVersionFn = uint32_t(__stdcall*)();
using GetSimVersionFn = uint32_t(__stdcall*)(uint32_t* out);
using LoadModuleFn = int32_t(__stdcall*)(const char* path, ModuleHeader** header_out,
                                         const char* root);
using UnloadModuleFn = int32_t(__stdcall*)(ModuleHeader** header_slot);
using CallModuleFn = int32_t(__stdcall*)(ModuleSlot* slot, uint32_t n, uint32_t argument,
                                         const char* root);
using GetNetModuleFn = int32_t(__stdcall*)(ModuleHeader** out);
using ShowMessageBoxFn = int32_t(__cdecl*)(uint32_t instance, const char* caption,
                                           const char* text, int32_t a, int32_t b, ...);

}  // namespace nscx
