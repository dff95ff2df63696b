// Module 0x0A `TextWindowModule`, the simulator's text windows, as our modules call it: timed
// texts, and text-window objects whose entry table shows, hides, clears and fills them.
//
// An object's first word points to its entry table; entry k is the word at table + 4k and is
// called __stdcall with the object as its first argument (then the arguments listed).
// Line times are in text ticks, 18 a second; 0 ticks means no time limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/module_records.h"

namespace rgw::fs9::textwin {

inline constexpr uint32_t kTextTicksPerSecond = 18;

// +200 TimedText(text, style, ticks, option) -> 0: shows a text on the simulator's screen for
// `ticks` text ticks; a later timed text replaces it. Style and option are kept as given.
inline constexpr uint32_t kTimedText = 200;
using TimedTextFn = int32_t(RGW_FS9_ENTRY*)(const char* text, uint32_t style, uint32_t ticks,
                                            uint32_t option);

// The window parameters passed at creation: 18 words the simulator keeps (style, colours and
// position are the simulator's business; the stand-in only records them).
inline constexpr uint32_t kParameterWords = 18;
struct WindowParameters {
  uint32_t words[kParameterWords];
};
static_assert(sizeof(WindowParameters) == 72);

struct TextWindowObject;

// +216 CreateWindow(name, parameters) -> object or 0 (null name or parameters);
// +220 DestroyWindow(object) -> 1 when it was a live window, else 0.
inline constexpr uint32_t kCreateWindow = 216;
inline constexpr uint32_t kDestroyWindow = 220;
using CreateWindowFn = TextWindowObject*(RGW_FS9_ENTRY*)(const char* name,
                                                         const WindowParameters* parameters);
using DestroyWindowFn = int32_t(RGW_FS9_ENTRY*)(TextWindowObject* object);

// Line kinds: 1 to 6 timed texts (4 = the title), 7 the header (message), 8 an item.
inline constexpr uint32_t kKindTitle = 4;
inline constexpr uint32_t kKindHeader = 7;
inline constexpr uint32_t kKindItem = 8;
inline constexpr uint32_t kMaxKind = 8;

// Entries of a window object (indices into its table):
//   0 Show(object, hide)                   hide 0 shows, nonzero hides -> 1 when it changed, else 0
//   1 IsShown(object)                      -> 1 while shown, else 0
//   2 ClearKind(object, kind)              -> the number of lines of that kind removed
//   4 AddLine(object, text, kind, ticks, option) -> 1 added, 0 refused (null text, kind 0 or
//                                          above 8); lines are kept in the order added
//   8 Reset(object, mode)                  -> 0: the window's display state starts over (the
//                                          stand-in records it; lines stay)
// Entries 3, 5, 6 and 7 are not offered: they record an error and return 0 (one argument).
// Every entry called on a destroyed window records an error and returns 0.
inline constexpr uint32_t kEntryShow = 0;
inline constexpr uint32_t kEntryIsShown = 1;
inline constexpr uint32_t kEntryClearKind = 2;
inline constexpr uint32_t kEntryAddLine = 4;
inline constexpr uint32_t kEntryReset = 8;
inline constexpr uint32_t kEntryCount = 9;
using ShowFn = int32_t(RGW_FS9_ENTRY*)(TextWindowObject*, uint32_t hide);
using IsShownFn = int32_t(RGW_FS9_ENTRY*)(TextWindowObject*);
using ClearKindFn = int32_t(RGW_FS9_ENTRY*)(TextWindowObject*, uint32_t kind);
using AddLineFn = int32_t(RGW_FS9_ENTRY*)(TextWindowObject*, const char* text, uint32_t kind,
                                          uint32_t ticks, uint32_t option);
using ResetFn = int32_t(RGW_FS9_ENTRY*)(TextWindowObject*, uint32_t mode);

struct TextWindowObject {
  const void* const* Table;  // the entry table
};
static_assert(offsetof(TextWindowObject, Table) == 0);

// Entry k of a window object, typed.
template <class Fn>
Fn WindowEntry(const TextWindowObject* object, uint32_t k) {
  return reinterpret_cast<Fn>(const_cast<void*>(object->Table[k]));
}

inline constexpr uint32_t kTextWindowSize = 256;  // bytes of the `Linkage` record

}  // namespace rgw::fs9::textwin
