// The FS2004 simulator's side of the module interface, as our modules call it: the entries of
// the host-services module (ID 1) at their byte offsets below its `Linkage`, their argument
// lists, the callback kinds, and the fields of the simulation-state block (module ID 2) with
// their units. Our modules and the stand-in simulator both include this header, so that the
// argument orders and units that the simulator leaves unstated are defined once, here.
#pragma once

#include <windows.h>

#include <cstdint>

#include "fs2004/module_records.h"

namespace rgw::fs9 {

// ---------------------------------------------------------------------------------------------
// Path selectors: the extension the simulator appends to a path given without one.
inline constexpr uint32_t kModuleFileSelector = 21;   // ".DLL"
inline constexpr uint32_t kProfileFileSelector = 36;  // ".CFG"

// Callback kinds of the callback service (host +1080/+1084).
enum CallbackKind : uint32_t {
  kCallbackTick = 1,            // every simulator tick, args (0, 0)
  kCallbackPeriodic = 3,        // once a simulated second, args (0, 0) or the two data words
  kCallbackFrame = 5,           // every frame (after the periodic ones), args (0, 0)
  kCallbackSceneryProcess = 13, // the scenery processing of a frame, args (0, 0)
  kCallbackSceneryObject = 15,  // once per processed scenery object, args (object, 0)
};

// ---------------------------------------------------------------------------------------------
// Module 1 `HostServicesModule`: byte offsets below its `Linkage` and what sits there.
// Paths given to the host are relative to the simulator folder unless they are absolute
// ("X:\..." or "\\..."), and carry no extension: the selector supplies it.
namespace host {

// Data word: the simulator's main window handle (HWND).
inline constexpr uint32_t kMainWindow = 84;
// Data word: pointer to the simulator folder text, NUL-terminated, with its trailing backslash.
inline constexpr uint32_t kSimFolder = 304;
// int PathTest(const char* path, uint32_t selector) -> 0 when path + extension exists, -1 if not.
inline constexpr uint32_t kPathTest = 344;
using PathTestFn = int32_t(RGW_FS9_ENTRY*)(const char* path, uint32_t selector);

// Settings on the profile file `path` + ".CFG" (selector 36). Sections and keys match without
// regard to case; a missing key (or an unreadable value) leaves the caller's preset untouched.
// Numbers are written and read with "." as the decimal separator; arrays are comma-separated.
//   read integer     (path, selector, section, key, int32_t* value)            -> 1 found, 0 not
//   write integer    (path, selector, section, key, int32_t value)             -> 1 ok, 0 failed
//   read int array   (path, selector, section, key, int32_t* values, count)    -> values read
//   write int array  (path, selector, section, key, const int32_t* v, count)   -> 1 ok, 0 failed
//   read dbl array   (path, selector, section, key, double* values, count)     -> values read
//   write dbl array  (path, selector, section, key, const double* v, count)    -> 1 ok, 0 failed
//   read text        (path, selector, section, key, char* buffer, size)        -> 1 found, 0 not
//                    (the text is cut to size - 1 bytes and always NUL-terminated)
//   write text       (path, selector, section, key, const char* text)          -> 1 ok, 0 failed
//   delete section   (path, selector, section)                                 -> 1 existed, 0 not
inline constexpr uint32_t kReadInt = 208;
inline constexpr uint32_t kWriteInt = 212;
inline constexpr uint32_t kReadIntArray = 216;
inline constexpr uint32_t kWriteIntArray = 220;
inline constexpr uint32_t kReadDoubleArray = 232;
inline constexpr uint32_t kWriteDoubleArray = 236;
inline constexpr uint32_t kReadText = 240;
inline constexpr uint32_t kWriteText = 244;
inline constexpr uint32_t kDeleteSection = 252;
using ReadIntFn = int32_t(RGW_FS9_ENTRY*)(const char*, uint32_t, const char*, const char*,
                                          int32_t*);
using WriteIntFn = int32_t(RGW_FS9_ENTRY*)(const char*, uint32_t, const char*, const char*,
                                           int32_t);
using ReadIntArrayFn = int32_t(RGW_FS9_ENTRY*)(const char*, uint32_t, const char*, const char*,
                                               int32_t*, int32_t);
using WriteIntArrayFn = int32_t(RGW_FS9_ENTRY*)(const char*, uint32_t, const char*,
                                                const char*, const int32_t*, int32_t);
using ReadDoubleArrayFn = int32_t(RGW_FS9_ENTRY*)(const char*, uint32_t, const char*,
                                                  const char*, double*, int32_t);
using WriteDoubleArrayFn = int32_t(RGW_FS9_ENTRY*)(const char*, uint32_t, const char*,
                                                   const char*, const double*, int32_t);
using ReadTextFn = int32_t(RGW_FS9_ENTRY*)(const char*, uint32_t, const char*, const char*,
                                           char*, int32_t);
using WriteTextFn = int32_t(RGW_FS9_ENTRY*)(const char*, uint32_t, const char*, const char*,
                                            const char*);
using DeleteSectionFn = int32_t(RGW_FS9_ENTRY*)(const char*, uint32_t, const char*);

// Memory. allocate(1, size, void** out, flag) -> 0 ok (*out = zeroed block), -1 failed (*out=0);
// the first word must be 1 and the flag (0 or 1) is accepted either way; free(block) -> 0;
// fill(dest, byte value, count) -> dest; copy(dest, source, count) -> dest.
inline constexpr uint32_t kAllocate = 524;
inline constexpr uint32_t kFree = 532;
inline constexpr uint32_t kFill = 536;
inline constexpr uint32_t kCopy = 540;
using AllocateFn = int32_t(RGW_FS9_ENTRY*)(uint32_t, uint32_t size, void** out, uint32_t flag);
using FreeFn = int32_t(RGW_FS9_ENTRY*)(void* block);
using FillFn = void*(RGW_FS9_ENTRY*)(void* dest, uint32_t value, uint32_t count);
using CopyFn = void*(RGW_FS9_ENTRY*)(void* dest, const void* source, uint32_t count);

// Text functions (8-bit ANSI texts).
inline constexpr uint32_t kTextLength = 680;      // (text) -> length
inline constexpr uint32_t kTextCopy = 684;        // (dest, source) -> dest
inline constexpr uint32_t kTextAppend = 688;      // (dest, source) -> dest
inline constexpr uint32_t kTextCompareNoCase = 692;  // (a, b) -> <0, 0, >0, case-insensitive
inline constexpr uint32_t kTextCopyBounded = 696; // (dest, source, size) -> dest, NUL-terminated
inline constexpr uint32_t kTextFindChar = 700;    // (text, char) -> first place or 0
inline constexpr uint32_t kTextUpper = 704;       // (text) -> text, upper-cased in place
inline constexpr uint32_t kTextCompare = 708;     // (a, b) -> <0, 0, >0, case-sensitive
using TextLengthFn = int32_t(RGW_FS9_ENTRY*)(const char*);
using TextCopyFn = char*(RGW_FS9_ENTRY*)(char*, const char*);
using TextCompareFn = int32_t(RGW_FS9_ENTRY*)(const char*, const char*);
using TextCopyBoundedFn = char*(RGW_FS9_ENTRY*)(char*, const char*, int32_t);
using TextFindCharFn = char*(RGW_FS9_ENTRY*)(const char*, int32_t);
using TextUpperFn = char*(RGW_FS9_ENTRY*)(char*);

// Growable lists. The caller owns the list record and sets ElementSize before first use; the
// host owns Data. append(list, element or 0) -> the new element (a copy of element, zeroed when
// element is 0) or 0; remove(list, element) -> 1 when it was one of the list's elements
// (later elements move down), else 0; release(list) -> 0: frees Data, Count = 0 (both entries
// do the same); find(list, 0, key, key size, 0) -> first element whose leading key-size bytes
// equal the key, or 0.
struct HostList {
  uint32_t Count;
  uint32_t ElementSize;
  void* Data;
};
static_assert(offsetof(HostList, Count) == 0);
static_assert(offsetof(HostList, ElementSize) == 4);
static_assert(offsetof(HostList, Data) == 8);
static_assert(sizeof(HostList) == 12);
inline constexpr uint32_t kListAppend = 728;
inline constexpr uint32_t kListRelease = 732;
inline constexpr uint32_t kListRemove = 736;
inline constexpr uint32_t kListReleaseToo = 740;
inline constexpr uint32_t kListFind = 752;
using ListAppendFn = void*(RGW_FS9_ENTRY*)(HostList*, const void* element);
using ListRemoveFn = int32_t(RGW_FS9_ENTRY*)(HostList*, void* element);
using ListReleaseFn = int32_t(RGW_FS9_ENTRY*)(HostList*);
using ListFindFn = void*(RGW_FS9_ENTRY*)(HostList*, uint32_t, const void* key, uint32_t key_size,
                                         uint32_t);

// Module loading: load(slot, path, selector 21) -> the `Linkage` (also stored in the slot) or 0;
// a slot that holds a module already gets it back without a second load. The module is bound
// (its `ImportTable` filled) and its `InitEntry` called before the call returns.
// unload(slot) -> 0: `DeinitEntry`, free the library, slot `Linkage` = 0.
inline constexpr uint32_t kLoadModule = 620;
inline constexpr uint32_t kUnloadModule = 624;
using LoadModuleFn = const Linkage*(RGW_FS9_ENTRY*)(ModuleSlot*, const char* path,
                                                   uint32_t selector);
using UnloadModuleFn = int32_t(RGW_FS9_ENTRY*)(ModuleSlot*);

// Callbacks. register(kind, fn) -> 1 (a second registration of the same pair is ignored);
// unregister(kind, fn) -> 1 when it was registered, else 0. The data form is kind 3 only:
// register(fn, data1, data2) -> 1, called as fn(data1, data2); unregister(fn, data1, data2).
// All four may be called from inside a callback (a callback added during a dispatch is first
// called at the next dispatch of its kind; one removed is not called again) and from any
// thread.
inline constexpr uint32_t kRegisterCallback = 1080;
inline constexpr uint32_t kUnregisterCallback = 1084;
inline constexpr uint32_t kRegisterDataCallback = 1092;
inline constexpr uint32_t kUnregisterDataCallback = 1096;
using RegisterCallbackFn = int32_t(RGW_FS9_ENTRY*)(uint32_t kind, SimCallbackFn fn);
using DataCallbackFn = int32_t(RGW_FS9_ENTRY*)(SimCallbackFn fn, uint32_t data1, uint32_t data2);

// The host-services `Linkage` is at least this long.
inline constexpr uint32_t kHostServicesSize = 1100;

inline HWND MainWindow(const Linkage* host) {
  return reinterpret_cast<HWND>(LinkageWord(host, kMainWindow));
}
inline const char* SimFolder(const Linkage* host) {
  return reinterpret_cast<const char*>(LinkageWord(host, kSimFolder));
}

}  // namespace host

// ---------------------------------------------------------------------------------------------
// Module 2 `SimStateModule`: its `Linkage` address is the simulation-state block itself. Byte
// offsets of the fields our modules read (the block is at least 16 MiB + 4 bytes long).
namespace simstate {

inline constexpr uint32_t kBlockSize = 0x1000000 + 4;

inline constexpr uint32_t kGroundElevation = 0x20;  // i32, ground elevation x 256
inline constexpr uint32_t kPause = 0x26C;           // u16, nonzero while paused
inline constexpr uint32_t kRate = 0x2AA;            // u16, simulation rate (units below)
inline constexpr uint32_t kViewNumber = 0x336;      // u16, the view number scripts compare
inline constexpr uint32_t kUserLatitude = 0x560;    // i64, 32.32 fixed point
inline constexpr uint32_t kUserLongitude = 0x568;   // i64
inline constexpr uint32_t kUserAltitude = 0x570;    // i64
inline constexpr uint32_t kUserPitch = 0x578;       // i32 turn angle (2^32 = one turn)
inline constexpr uint32_t kUserBank = 0x57C;        // i32 turn angle
inline constexpr uint32_t kUserHeading = 0x580;     // u32 turn angle (u16 high word at 0x582)
inline constexpr uint32_t kUserPose = kUserLatitude;  // the 36-byte position + attitude block
inline constexpr uint32_t kEyeLatitude = 0x5B0;     // i64, integer half at 0x5B4
inline constexpr uint32_t kEyeLongitude = 0x5B8;    // i64, integer half at 0x5BC
inline constexpr uint32_t kEyeAltitude = 0x5C0;     // i64, integer half at 0x5C4
inline constexpr uint32_t kSimStateWord = 0x83C;    // u16, the simulator's state word
inline constexpr uint32_t kSimWord3016 = 0xBC8;     // u16
inline constexpr uint32_t kFrameTime = 0xC12;       // u16, duration of the last frame (below)
inline constexpr uint32_t kTickCounter = 0xC14;     // u32, +1 every tick
inline constexpr uint32_t kViewerDistance = 0xD4D;  // u32 (unaligned)
inline constexpr uint32_t kViewRecord = 0x1190;     // pointer to the view record, or 0
inline constexpr uint32_t kViewRecordViewNumber = 0x20;  // u16 inside the view record

// Units of the frame-time and rate words, chosen so that every stated use holds at rate 1:
// - script waits count the frame-time word down in 1/1536 seconds, so the frame-time word is
//   the real duration of the frame in 1/1536 seconds;
// - the interpolation step (frame time x rate x 2^-23 seconds) and the tow clock
//   (frame time x rate / 256, in 1/32768 seconds) then give simulated seconds when the rate
//   word is 2^23 / 1536 = 5461.33 per unit of simulation rate; rate 1 is stored as 5461.
inline constexpr uint32_t kFrameTimeUnitsPerSecond = 1536;
inline constexpr uint32_t kRateOne = 5461;

}  // namespace simstate

}  // namespace rgw::fs9

// The interfaces of the simulator's other modules, each in its own header.
#include "fs2004/aircraft_interface.h"
#include "fs2004/environment_interface.h"
#include "fs2004/geo_math_interface.h"
#include "fs2004/scenery_interface.h"
#include "fs2004/text_window_interface.h"
