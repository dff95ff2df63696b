// A text-window object of a stand-in simulator as the modules call it (layout and entries
// only; the objects themselves are in simcommon/text_windows.h). An object's first word points
// to its entry table; entry k is called __stdcall with the object first (entries listed in
// text_windows.h). Line times are in text ticks, 18 a second (0 = no limit).
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw::simcommon {

inline constexpr uint32_t kTextTicksPerSecond = 18;

// The window parameters passed at creation: 18 words the simulator keeps (style, colours and
// position are the simulator's business; the stand-in only records them).
inline constexpr uint32_t kParameterWords = 18;
struct WindowParameters {
  uint32_t words[kParameterWords];
};
static_assert(sizeof(WindowParameters) == 72);

// Line kinds: 1 to 6 timed texts (4 = the title), 7 the header (message), 8 an item.
inline constexpr uint32_t kKindTitle = 4;
inline constexpr uint32_t kKindHeader = 7;
inline constexpr uint32_t kKindItem = 8;
inline constexpr uint32_t kMaxKind = 8;

inline constexpr uint32_t kEntryShow = 0;
inline constexpr uint32_t kEntryIsShown = 1;
inline constexpr uint32_t kEntryClearKind = 2;
inline constexpr uint32_t kEntryAddLine = 4;
inline constexpr uint32_t kEntryReset = 8;
inline constexpr uint32_t kEntryCount = 9;

struct TextWindowObject {
  const void* const* Table;  // the entry table
};
static_assert(offsetof(TextWindowObject, Table) == 0);

using ShowFn = int32_t(__stdcall*)(TextWindowObject*, uint32_t hide);
using IsShownFn = int32_t(__stdcall*)(TextWindowObject*);
using ClearKindFn = int32_t(__stdcall*)(TextWindowObject*, uint32_t kind);
using AddLineFn = int32_t(__stdcall*)(TextWindowObject*, const char* text, uint32_t kind,
                                      uint32_t ticks, uint32_t option);
using ResetFn = int32_t(__stdcall*)(TextWindowObject*, uint32_t mode);

// Entry k of a window object, typed.
template <class Fn>
Fn WindowEntry(const TextWindowObject* object, uint32_t k) {
  return reinterpret_cast<Fn>(const_cast<void*>(object->Table[k]));
}

}  // namespace rgw::simcommon
